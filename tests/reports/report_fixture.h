/*
 * Builds the whole environment a report needs and takes it down again around a test. SetUp creates
 * the identity, application and window objects over a temporary program folder, then opens a
 * company-year file and points the shared report query at it. Tests fill the books with addAccount
 * and post, and pass contexto() to the runner so that its connection is this same file. The query
 * and the report outlive a test, so TearDown empties them before the database and the objects go
 * away.
 */
#pragma once

// A program folder with its identity object, the application module, the
// main window's working context and a company-year file copied from the
// installation's empty company template, on which the report query runs.
#include "core/app_module/tapp.h"
#include "core/charts/chart.h"
#include "core/id/tid.h"
#include "core/login/login_service.h"
#include "core/main_window/form1.h"
#include "ledger/balance_engine/balance_engine.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"
#include "support/scoped_env.h"
#include "support/scripted_interaction.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class ReportFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(dadosUtilizador.isValid());
        // Set before the identity object is built, so that a data folder looked up through the
        // environment falls in the temporary folder and not in the user's own.
        dataHome.emplace("XDG_DATA_HOME", dadosUtilizador.path().toLocal8Bit());
        id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), pasta.path());
        app = std::make_unique<TAPP>();
        form = std::make_unique<TForm1>();
        // Logged in: the window answers its options.
        RegistarSessao(*id, SessaoUtilizador{1, QStringLiteral("NORMAL"), false, false});
        form->NomeFirma = QStringLiteral("Sapataria O'Neill, Lda");
        form->ContribuinteFirma = QStringLiteral("500100200");
        form->FirmaActual = 7;
        form->AnoActual = 2024;
        form->MesActual = 3;

        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("UserDB/007")));
        ficheiroFirma = pasta.filePath(QStringLiteral("UserDB/007/SNC_Firma007_2024.abs"));
        ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("System/Data/Std_SNC_Firma000.abs")), ficheiroFirma));
        QFile(ficheiroFirma).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        firma.open(ficheiroFirma);
        // The shared query now points at a member of this fixture, so TearDown has to take it back
        // before the member dies.
        QueryMapas().setDatabase(&firma);
    }

    void TearDown() override
    {
        // The order matters: closing the report needs the open connection and the context of the
        // live window, so it goes first. The file is closed once the query has let go of it, and
        // the objects are released in the reverse order of their creation.
        MapasOnClose(contexto());
        QueryMapas().setSql(QString());
        QueryMapas().setDatabase(nullptr);
        frxReport1().clear();
        frxReport1().variables().clear();
        firma.close();
        form.reset();
        app.reset();
        id.reset();
    }

    // The program's context, its report query on this company-year
    // whatever connection it names.
    ContextoMapa contexto()
    {
        ContextoMapa c = ContextoMapaDoPrograma();
        // Captures the fixture, so the returned context must not be kept beyond the test.
        c.ligacao = [this](const QString &) -> db::Database & { return firma; };
        return c;
    }

    void addAccount(Chart chart, const QString &code, const QString &type, const QString &description)
    {
        // SQL cannot bind table or column names, so these are put into the text from the chart's
        // own description. The three values are bound, and may contain quotes.
        const ChartInfo &c = chartInfo(chart);
        firma.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (:t, :c, :d)")
                       .arg(QLatin1String(c.table), QLatin1String(c.typeField), QLatin1String(c.codeField),
                            QLatin1String(c.descField)),
                   {{QStringLiteral("t"), type}, {QStringLiteral("c"), code}, {QStringLiteral("d"), description}});
    }

    // Writes the line to the journal and posts it into the three charts.
    void post(const JournalLine &line, qint64 nint)
    {
        // The day is fixed at 1, and MovTipo follows the side: "1" for a debit, "2" for a credit.
        db::Statement insert(firma, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, "
                                                   "MovNint, MovDeb, MovValor, MovTipo) "
                                                   "VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?)"));
        insert.bind(1, line.MovCon).bind(2, line.MovAna).bind(3, line.MovCus).bind(4, line.MovMes);
        insert.bind(5, nint).bind(6, line.MovDeb).bind(7, line.MovValor);
        insert.bind(8, line.MovDeb ? QStringLiteral("1") : QStringLiteral("2")).exec();
        // Created at the first posting and reused by the later ones of the same test.
        if (!engine)
            engine = std::make_unique<BalanceEngine>(firma);
        const PostingResult r = engine->IntegrarMovimento(line, false, true, true, AutoOpenedDescription);
        // A failed assertion leaves just this helper; the calling test goes on with its next line.
        ASSERT_FALSE(r.hasFailure()) << r.lastText().toStdString();
    }

    TempProgramFolder pasta;
    QTemporaryDir dadosUtilizador;
    std::optional<ScopedEnv> dataHome;
    std::unique_ptr<TID> id;
    std::unique_ptr<TAPP> app;
    std::unique_ptr<TForm1> form;
    QString ficheiroFirma;
    db::Database firma;
    // Declared after the database it is built on, and therefore destroyed before it.
    std::unique_ptr<BalanceEngine> engine;
    ScriptedInteractionGuard respostas;
};
