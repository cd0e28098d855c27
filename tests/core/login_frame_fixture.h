#pragma once

// The main window with the real login frame on its first page and a
// recorder on the companies page (or the real one), the database module
// and the application module: what a login runs through.
#include "core/app_module/tapp.h"
#include "core/database/tdm.h"
#include "core/login/caixas_bloqueio.h"
#include "core/login/frame_login.h"
#include "core/main_window/form1.h"
#include "main_window_support.h"

#include <QLineEdit>
#include <QPushButton>

#include <memory>

class LoginFrameTest : public ProgramaTemporario
{
protected:
    void SetUp() override
    {
        ProgramaTemporario::SetUp();
        app = std::make_unique<TAPP>();
        dm = std::make_unique<TDM>();
        RegistarFrame(TForm1::TAB_LOGIN, [](QWidget *p) { return new TFrameLogin(p); });
        RegistarCaixasBloqueio([this](bool activas) { caixas << activas; });
        registarFirmas();
        form = std::make_unique<TForm1>();
        frame = FrameLogin;
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        form.reset();
        dm.reset();
        app.reset();
        RegistarFrame(TForm1::TAB_LOGIN, {});
        RegistarFrame(TForm1::TAB_FIRMAS, {});
        RegistarCaixasBloqueio({});
        ProgramaTemporario::TearDown();
    }

    // The companies page: a recorder of what it is asked.
    virtual void registarFirmas()
    {
        RegistarFrame(TForm1::TAB_FIRMAS, [this](QWidget *p) { return firmas = new FrameGravador(p); });
    }

    void entrar(const QString &nome, const QString &chave)
    {
        frame->RzEditUserName->setText(nome);
        frame->RzEditPassword->setText(chave);
        frame->ButtonLogin->click();
    }

    std::unique_ptr<TAPP> app;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TForm1> form;
    TFrameLogin *frame = nullptr;
    FrameGravador *firmas = nullptr;
    QList<bool> caixas;
};
