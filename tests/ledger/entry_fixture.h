#pragma once

// The journal-entry screen over an open company-year (the seed company's
// file as company 1 of 2024, period 3), shown offscreen in a window of
// its own so that the focus moves as it does for the user, with the two
// tax-number dialogs and the scripted responder.
#include "charts_fixture.h"
#include "core/companies/abertura_firma.h"
#include "ledger/entry/campo_dia.h"
#include "ledger/entry/dialogo_entrada.h"
#include "ledger/entry/form_lancamentos_sem_contrib.h"
#include "ledger/entry/form_tab_paises.h"
#include "ledger/entry/frame_lancamentos.h"
#include "platform/db/statement.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

class EntryTest : public ChartsTest
{
protected:
    void SetUp() override
    {
        ChartsTest::SetUp();
        if (HasFatalFailure())
            return;
        semContrib = std::make_unique<TFormLancamentosSemContrib>();
        paises = std::make_unique<TFormTabPaises>();
        janela = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(janela.get());
        frame = new TFrameLancamentos(janela.get());
        layout->addWidget(frame);
        janela->resize(1200, 700);
        janela->show();
        QApplication::setActiveWindow(janela.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        DM->PaginaDeLancamentosVisivel = [] { return true; };
        frame->FrameEnter();
        abrirPeriodo(3, false);
    }

    void TearDown() override
    {
        janela.reset();
        paises.reset();
        semContrib.reset();
        ChartsTest::TearDown();
    }

    // The year's file opened at `periodo`; with `ficheiroAberto` false,
    // only the period of the open year changed.
    void abrirPeriodo(int periodo, bool bloqueado, int ano = 2024, bool ficheiroAberto = true)
    {
        ContextoFirma contexto;
        contexto.FirmaActual = 1;
        contexto.AnoActual = ano;
        contexto.MesActual = periodo;
        frame->AplicarPeriodo(PrepararPeriodo(contexto, bloqueado, ficheiroAberto));
    }

    // Empties a field and types `texto` into it.
    static void digitar(QLineEdit *campo, const QString &texto)
    {
        campo->clear();
        QTest::keyClicks(campo, texto);
    }
    static void enter(QWidget *campo, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(campo, Qt::Key_Return, m);
    }
    static void teclado(QWidget *campo, Qt::Key tecla) { QTest::keyClick(campo, tecla, Qt::KeypadModifier); }

    // Types the general account and the value and finishes the line with a
    // keypad key on the value field.
    void linha(const QString &conta, const QString &valor, Qt::Key tecla)
    {
        digitar(frame->EditGer, conta);
        enter(frame->EditGer);
        ASSERT_EQ(QApplication::focusWidget(), frame->EditVal) << conta.toStdString();
        if (!valor.isEmpty())
            digitar(frame->EditVal, valor);
        teclado(frame->EditVal, tecla);
    }

    int linhasNoDiario() { return firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(); }

    std::unique_ptr<TFormLancamentosSemContrib> semContrib;
    std::unique_ptr<TFormTabPaises> paises;
    std::unique_ptr<QWidget> janela;
    TFrameLancamentos *frame = nullptr;
};
