/*
 * Gives each test its own files and live forms, so that nothing one test writes reaches the next.
 * SetUp goes from folder to files to module to forms, and TearDown releases the forms before the
 * module they work on. The helpers read and write the company file directly, with names taken from
 * chartInfo, and do not go through the module's cursors. A cursor that is already open may
 * therefore need refresh() before it shows a row added this way.
 */
#pragma once

// An open company-year for the chart screens: a temporary program folder
// seeded from the templates, the seed company's file (Angolan chart)
// copied as company 1 of 2024 and opened through the database module,
// the dialogs the chart screens use, and the scripted responder.
#include "core/charts/chart.h"
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/seed_files.h"
#include "core/database/tdm.h"
#include "core/dialogs/form_apagar_item.h"
#include "core/dialogs/form_aviso_red.h"
#include "ledger/charts/form_lancamentos_sel_conta.h"
#include "ledger/charts/form_plano_inserir.h"
#include "platform/db/database.h"
#include "support/scoped_current_folder.h"
#include "support/scripted_interaction.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class ChartsTest : public ::testing::Test
{
protected:
    // A failed ASSERT here makes Google Test skip the test body but still run TearDown, where
    // resetting a pointer that was never filled does nothing.
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        // Has to come before the databases are opened, because the company file is given to the
        // module as a path relative to the program folder.
        currentFolder.emplace(program.path());
        ASSERT_TRUE(SemearFicheirosIniciais(program.path()).ok());
        ASSERT_TRUE(QDir(program.path()).mkpath(QStringLiteral("UserDB/001")));
        const QString firma = QStringLiteral("UserDB/001/SNC_Firma001_2024.abs");
        // QFile::copy does not create folders, so UserDB/001 is made first.
        ASSERT_TRUE(
            QFile::copy(program.filePath(QStringLiteral("System/Data/Std_SNC_Firma999.abs")), program.filePath(firma)));
        module = std::make_unique<TDM>();
        module->DatabaseComum.setDatabaseFileName(QLatin1String(kFicheiroComum));
        module->DatabaseFirma.setDatabaseFileName(firma);
        module->DatabaseComum.Connect();
        ASSERT_TRUE(OpenFirmaTables(false));
        // The forms come last, when the module exists and its tables are open.
        ger = std::make_unique<TFormPlanoGerInserir>();
        ana = std::make_unique<TFormPlanoAnaInserir>();
        cus = std::make_unique<TFormPlanoCusInserir>();
        picker = std::make_unique<TFormLancamentosSelConta>();
        aviso = std::make_unique<TFormAvisoRed>();
        apagar = std::make_unique<TFormApagarItem>();
    }

    void TearDown() override
    {
        // Forms first, module last, while the scripted responder and the temporary folder still
        // exist.
        apagar.reset();
        aviso.reset();
        picker.reset();
        cus.reset();
        ana.reset();
        ger.reset();
        module.reset();
    }

    db::Database &firma() { return module->DatabaseFirma.database(); }

    // No structure check runs here, so a test can place accounts in combinations that the dialogs
    // might refuse.
    void addAccount(Chart chart, const QString &code, const QString &type, const QString &description = QString())
    {
        const ChartInfo &c = chartInfo(chart);
        firma().insert(QLatin1String(c.table), {{QLatin1String(c.typeField), type},
                                                {QLatin1String(c.codeField), code},
                                                {QLatin1String(c.descField), description}});
    }

    QString typeOf(Chart chart, const QString &code)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text,
        // while the code is bound as :c. A code that is not in the chart gives an empty string.
        const ChartInfo &c = chartInfo(chart);
        return firma()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :c")
                        .arg(QLatin1String(c.typeField), QLatin1String(c.table), QLatin1String(c.codeField)),
                    {{QStringLiteral("c"), code}})
            .toString();
    }

    bool exists(Chart chart, const QString &code)
    {
        const ChartInfo &c = chartInfo(chart);
        // Selects the constant 1 and not a column, so a null result can only mean that there is no
        // such row.
        return !firma()
                    .scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :c")
                                .arg(QLatin1String(c.table), QLatin1String(c.codeField)),
                            {{QStringLiteral("c"), code}})
                    .isNull();
    }

    db::Cursor &chartCursor(Chart chart)
    {
        return chart == Chart::Geral       ? module->tbPlaGer
               : chart == Chart::Analitico ? module->tbPlaAna
                                           : module->tbPlaCus;
    }

    // Members are destroyed in reverse order, so the forms and the module go before the responder,
    // and currentFolder before the folder it points to.
    TempProgramFolder program;
    std::optional<ScopedCurrentFolder> currentFolder;
    ScriptedInteractionGuard scripted;
    std::unique_ptr<TDM> module;
    std::unique_ptr<TFormPlanoGerInserir> ger;
    std::unique_ptr<TFormPlanoAnaInserir> ana;
    std::unique_ptr<TFormPlanoCusInserir> cus;
    std::unique_ptr<TFormLancamentosSelConta> picker;
    std::unique_ptr<TFormAvisoRed> aviso;
    std::unique_ptr<TFormApagarItem> apagar;
};
