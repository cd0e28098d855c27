#pragma once

// The tables page as the program runs it: a program folder with its
// identity object, the application module, the database module on the
// seeded common database and on company 1 of 2024 (the seed company's
// Angolan chart), the main window with the tables frame on its page, and
// the dialogs the frame opens; the scripted responder answers.
#include "core/app_module/tapp.h"
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/dialogs/form_apagar_item_seguro.h"
#include "core/id/tid.h"
#include "core/login/login_service.h"
#include "core/main_window/form1.h"
#include "ledger/charts/form_lancamentos_sel_conta.h"
#include "platform/db/database.h"
#include "reports/tables/form_tab_dia_inserir.h"
#include "reports/tables/form_tab_lan_auto_grupo.h"
#include "reports/tables/form_tab_lan_auto_linha.h"
#include "reports/tables/form_tab_mov_inserir.h"
#include "reports/tables/frame_tabelas.h"
#include "support/scoped_env.h"
#include "support/scripted_interaction.h"
#include "support/temp_program_folder.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

class TablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(dadosUtilizador.isValid());
        dataHome.emplace("XDG_DATA_HOME", dadosUtilizador.path().toLocal8Bit());
        id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), pasta.path());
        app = std::make_unique<TAPP>();
        module = std::make_unique<TDM>();
        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("UserDB/001")));
        const QString firma = QStringLiteral("UserDB/001/SNC_Firma001_2024.abs");
        ASSERT_TRUE(
            QFile::copy(pasta.filePath(QStringLiteral("System/Data/Std_SNC_Firma999.abs")), pasta.filePath(firma)));
        QFile(pasta.filePath(firma)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        RegistarFrameTabelas();
        form = std::make_unique<TForm1>();
        // Logged in: the window answers its options.
        RegistarSessao(*id, SessaoUtilizador{1, QStringLiteral("NORMAL"), false, false});
        RegistarFrame(TForm1::TAB_TABELAS, {});
        form->FirmaActual = 1;
        form->AnoActual = 2024;
        form->NomeFirma = QStringLiteral("Firma de Teste, Lda");
        // The main window points the connections at its last company; the
        // company opened here is company 1 of 2024.
        module->DatabaseComum.setDatabaseFileName(QLatin1String(kFicheiroComum));
        module->DatabaseFirma.setDatabaseFileName(firma);
        ASSERT_TRUE(OpenComunTables());
        ASSERT_TRUE(OpenFirmaTables(false));
        frame = FrameTabelas;
        ASSERT_NE(frame, nullptr);

        picker = std::make_unique<TFormLancamentosSelConta>();
        seguro = std::make_unique<TFormApagarItemSeguro>();
        mov = std::make_unique<TFormTabMovInserir>();
        dia = std::make_unique<TFormTabDiaInserir>();
        grupo = std::make_unique<TFormTabLanAutoGrupo>();
        linha = std::make_unique<TFormTabLanAutoLinha>();
    }

    void TearDown() override
    {
        linha.reset();
        grupo.reset();
        dia.reset();
        mov.reset();
        seguro.reset();
        picker.reset();
        form.reset();
        module.reset();
        app.reset();
        id.reset();
    }

    db::Database &comum() { return module->DatabaseComum.database(); }
    db::Database &firma() { return module->DatabaseFirma.database(); }

    QVariant valor(const QString &sql, const QVariantMap &params = {}) { return comum().scalar(sql, params); }
    qint64 contar(const QString &sql) { return comum().scalar(sql).toLongLong(); }

    // The frame on a tab, as the side bar shows it.
    void abrir(int tag) { form->ExecutarOpcao(tag); }

    // The next modal dialog is filled and answered by `f`.
    template <class Dialogo> void responder(std::function<int(Dialogo &)> f)
    {
        scripted->dialogs.push_back([f](QDialog &d) { return f(dynamic_cast<Dialogo &>(d)); });
    }
    // The next safe delete confirmation is confirmed.
    void confirmarApagar()
    {
        responder<TFormApagarItemSeguro>([](TFormApagarItemSeguro &s) {
            s.CheckBoxConfirmar->click();
            s.btnApagar->click();
            return s.result();
        });
    }

    TempProgramFolder pasta;
    QTemporaryDir dadosUtilizador;
    std::optional<ScopedEnv> dataHome;
    ScriptedInteractionGuard scripted;
    std::unique_ptr<TID> id;
    std::unique_ptr<TAPP> app;
    std::unique_ptr<TDM> module;
    std::unique_ptr<TForm1> form;
    TFrameTabelas *frame = nullptr;
    std::unique_ptr<TFormLancamentosSelConta> picker;
    std::unique_ptr<TFormApagarItemSeguro> seguro;
    std::unique_ptr<TFormTabMovInserir> mov;
    std::unique_ptr<TFormTabDiaInserir> dia;
    std::unique_ptr<TFormTabLanAutoGrupo> grupo;
    std::unique_ptr<TFormTabLanAutoLinha> linha;
};
