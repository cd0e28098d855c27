/*
 * Prints a trial balance through its dialog and checks the text that reaches the page. Two
 * postings go through the balance engine into a copy of the company template, and a hand-filled
 * context then hands that open database to the dialog. Clicking print leads to a modal window,
 * where a scripted handler exports the prepared pages before the dialog is closed. The last checks
 * look at what remains: the report's variables and a query without a database.
 */
#include "core/database/tdm.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "ledger/balance_engine/balance_engine.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/report/exports.h"
#include "reports/dialogs/form_mapa_balancetes.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"
#include "support/exported_bytes.h"
#include "support/scripted_interaction.h"
#include "support/temp_program_folder.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

namespace
{

// A report dialog printing with no main window, identity object or
// database module: everything the runner reads comes from the context.
TEST(ReportContext, ATrialBalancePrintsInAContextBuiltWithoutAMainWindow)
{
    // With any of these three alive, a value could come from it instead of the context and the
    // test would prove nothing.
    ASSERT_EQ(ID, nullptr);
    ASSERT_EQ(Form1, nullptr);
    ASSERT_EQ(DM, nullptr);
    TempProgramFolder pasta;
    const QString ficheiro = pasta.filePath(QStringLiteral("SNC_Firma042_2024.abs"));
    ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("System/Data/Std_SNC_Firma000.abs")), ficheiro));
    // QFile::copy carries the source's permissions over, so a read-only template would give a file
    // the postings cannot write.
    QFile(ficheiro).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db::Database firma;
    firma.open(ficheiro);
    QStringList contas;
    {
        db::Statement m(firma, QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon LIMIT 2"));
        while (m.step())
            contas << m.asString(0);
    }
    ASSERT_EQ(contas.size(), 2);
    BalanceEngine motor(firma);
    // The first pass debits the first account and the second credits the other, both with 123456
    // cents in month 3, which is why the totals line below shows 1234,56 on both sides.
    for (const bool debito : {true, false})
        ASSERT_TRUE(
            motor
                .IntegrarMovimento({contas[debito ? 0 : 1], QString(), QString(), 3, debito, Money::fromCents(123456)},
                                   false, false, false, AutoOpenedDescription)
                .isClean());

    ContextoMapa contexto;
    contexto.firma = 42;
    contexto.nomeFirma = QStringLiteral("Padaria Central, Lda");
    contexto.contribuinteFirma = QStringLiteral("500900800");
    contexto.ano = 2024;
    contexto.mes = 3;
    contexto.pastaPrograma = pasta.path();
    // Captured by reference: the database has to outlive the context and the dialog using it.
    contexto.ligacao = [&](const QString &) -> db::Database & { return firma; };

    ScriptedInteractionGuard respostas;
    QByteArray csv;
    {
        TFormMapaBalancetes dialogo;
        dialogo.DefinirContexto(contexto);
        dialogo.show();
        EXPECT_EQ(dialogo.ComboBoxMes->currentIndex(), 3);
        // Runs in place of the modal window, while the report is still prepared.
        respostas->dialogs.push_back([&](QDialog &) {
            csv = exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv);
            return 0;
        });
        dialogo.btnImprimir->click();
        dialogo.reject();
    }
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    ASSERT_EQ(respostas->shownDialogs.size(), 1u);
    const QString texto = QString::fromUtf8(csv);
    for (const QString &esperado :
         {QStringLiteral("42 - Padaria Central, Lda"), QStringLiteral("Contribuinte: 500900800"),
          QStringLiteral("Março / 2024"), QStringLiteral("Totais (contas de movimento);1234,56;1234,56")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString() << "\n" << texto.toStdString();
    EXPECT_EQ(frxReport1().variables().value(QStringLiteral("FirmaNumero")).asText(), QStringLiteral("42"));
    // Closed, the dialog leaves the report query on no database of its context.
    EXPECT_THROW(QueryMapas().database(), db::Error);

    // The report object is shared by the whole process, so pages and variables left here would
    // reach the next test.
    frxReport1().clear();
    frxReport1().variables().clear();
}

} // namespace
