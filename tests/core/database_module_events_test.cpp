/*
 * Moves the module's cursors and calls its hooks, then checks the totals, signals and open tables
 * that result. The journal test follows one module through a long chain of moves, in which a
 * counter of calculations shows when the document's totals were read again and when they were
 * kept. The other tests cover the period of a company or year, the sums of an account's periods,
 * the progress of maintenance, and the opening of the reference tables and the previous year.
 * Amounts in the tables are in ten-thousandths, so 1000000 is 100.00, or 10000 cents.
 */
#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"

#include "database_test_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

using DatabaseModuleEvents = DatabaseModuleTest;

// Runs one statement with values bound by position to :v0, :v1 and so on. The SQL is read as UTF-8
// because some statements hold accented text.
void executar(db::Database &base, const char *sql, const QVariantList &valores = {})
{
    QVariantMap params;
    for (int i = 0; i < valores.size(); ++i)
        params.insert(QStringLiteral(":v%1").arg(i), valores[i]);
    base.exec(QString::fromUtf8(sql), params);
}

// The steps build on each other: calculos is never reset, so each expected count is the one before
// it plus what the last step caused.
TEST_F(DatabaseModuleEvents, JournalMovesRefreshTheDocumentPanel)
{
    module->DatabaseComum.Connect();
    // The file name is set before Connect, which opens the file it names.
    module->DatabaseFirma.setDatabaseFileName(QStringLiteral("UserDB/999/SNC_Firma999_2010.abs"));
    module->DatabaseFirma.Connect();
    db::Database &firma = module->DatabaseFirma.database();
    executar(module->DatabaseComum.database(), "INSERT OR REPLACE INTO Tab_Diarios (DiaCod, DiaDes) VALUES (7, :v0)",
             {QStringLiteral("Diário de teste")});
    // The journal must hold only the four lines below, since the test addresses them by record
    // number.
    executar(firma, "DELETE FROM PLA_MOV");
    // The description has leading spaces here and in PLA_CUS; the document is expected to show it
    // without them.
    executar(firma, "INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '99901', :v0)",
             {QStringLiteral("   Caixa de teste")});
    executar(firma, "INSERT INTO PLA_ANA (AnaTip, AnaCon, AnaDes) VALUES ('M', 'A9', 'Analítica nove')");
    executar(firma, "INSERT INTO PLA_CUS (CusTip, CusCon, CusDes) VALUES ('M', 'C9', ' Centro nove')");
    // The first three lines share month, day and number and form one document: 100.00 in debit
    // against 40.00 and 60.00 in credit, so nothing remains to be posted. The fourth is a document
    // of its own.
    struct Linha {
        int mes, dia;
        qint64 nint;
        const char *conta, *ana, *cus;
        bool deb;
        qint64 valor;
    } linhas[] = {
        {3, 5, 1, "99901", "A9", "C9", true, 1000000},
        {3, 5, 1, "99901", "", "", false, 400000},
        {3, 5, 1, "nenhuma", "", "", false, 600000},
        {4, 9, 2, "99901", "", "", true, 50000},
    };
    for (const Linha &l : linhas)
        executar(firma,
                 "INSERT INTO PLA_MOV (MovMes, MovDia, MovNint, MovDiario, MovCon, MovAna, MovCus, MovDeb, MovValor) "
                 "VALUES (:v0, :v1, :v2, 7, :v3, :v4, :v5, :v6, :v7)",
                 {l.mes, l.dia, l.nint, QString::fromLatin1(l.conta), QString::fromLatin1(l.ana),
                  QString::fromLatin1(l.cus), l.deb, l.valor});

    bool paginaVisivel = false;
    // The module asks this function whether the journal page shows. It reads the local flag by
    // reference, so changing the flag later takes effect at once.
    module->PaginaDeLancamentosVisivel = [&] { return paginaVisivel; };
    int calculos = 0;
    QObject::connect(module.get(), &TDM::TotaisDocumentoCalculados, [&] { ++calculos; });
    db::Cursor &mov = module->tbPlaMov;

    // Another page shows: the journal's moves change nothing.
    mov.open();
    // A move with the page hidden: no calculation, and ParMes keeps the -1 it has before any
    // document is read.
    mov.next();
    EXPECT_EQ(calculos, 0);
    EXPECT_EQ(module->ParMes, -1);

    paginaVisivel = true;
    mov.first();
    EXPECT_EQ(calculos, 1);
    // A reference to the module's own object, so the checks further down see its later changes
    // without asking for it again.
    const DocumentoCorrente &doc = module->DocumentoActual();
    EXPECT_EQ(module->ParMes, 3);
    EXPECT_EQ(module->ParNint, 1);
    EXPECT_EQ(module->TotaisDocumento().TotDebitos, Money::fromCents(10000));
    EXPECT_EQ(module->TotaisDocumento().PorLancar, Money());
    // The row gives only day and month; the year comes from the caller.
    EXPECT_EQ(doc.Data(2010), QStringLiteral("05/03/2010"));
    EXPECT_EQ(doc.DescricaoDiario, QStringLiteral("Diário de teste"));
    EXPECT_EQ(doc.DescricaoGer, QStringLiteral("Caixa de teste"));
    EXPECT_EQ(doc.DescricaoAna, QStringLiteral("Analítica nove"));
    EXPECT_EQ(doc.DescricaoCus, QStringLiteral("Centro nove"));

    // Within the document only the line's descriptions change.
    mov.setRecNo(3);
    EXPECT_EQ(calculos, 1);
    EXPECT_EQ(doc.DescricaoGer, QString());
    EXPECT_EQ(doc.DescricaoAna, QString());

    // Deleting a line of the same document reads its totals again.
    mov.setRecNo(2);
    // Removes the credit of 40.00. The credits left are 60.00 against 100.00 in debit, which gives
    // -40.00. The step to record 2 stays in the document, so the one new calculation comes from
    // the removal.
    mov.remove();
    EXPECT_EQ(calculos, 2);
    EXPECT_EQ(module->ParMes, 3);
    EXPECT_EQ(module->TotaisDocumento().PorLancar, Money::fromCents(-4000));
    EXPECT_EQ(doc.DescricaoDiario, QStringLiteral("Diário de teste"));

    // Lines of the document moved to another journal show its name when
    // they are read again.
    executar(module->DatabaseComum.database(), "INSERT OR REPLACE INTO Tab_Diarios (DiaCod, DiaDes) VALUES (8, :v0)",
             {QStringLiteral("Outro diário")});
    // This goes past the cursor, which learns of the change only through the refresh that follows.
    executar(firma, "UPDATE PLA_MOV SET MovDiario = 8 WHERE MovMes = 3");
    mov.refresh();
    EXPECT_EQ(calculos, 3);
    EXPECT_EQ(module->ParMes, 3);
    EXPECT_EQ(doc.DescricaoDiario, QStringLiteral("Outro diário"));

    // Another document, so everything is read again; its line kept journal 7, because the update
    // touched month 3 only.
    mov.last();
    EXPECT_EQ(calculos, 4);
    EXPECT_EQ(module->ParMes, 4);
    EXPECT_EQ(doc.Data(2011), QStringLiteral("09/04/2011"));
    EXPECT_EQ(doc.DescricaoDiario, QStringLiteral("Diário de teste"));

    // Bulk work with the journal's controls off leaves the totals alone.
    mov.disableControls();
    module->ActualizarDocumentoCorrente();
    mov.first();
    module->ActualizarDocumentoCorrente();
    EXPECT_EQ(calculos, 4);
    mov.enableControls();
    EXPECT_EQ(calculos, 5);
}

// A negative period in a company or year row must be announced as 0, and each announcement comes
// with one FecharQueryStatus.
TEST_F(DatabaseModuleEvents, CompanyAndYearRowsGiveThePeriodNeverNegative)
{
    module->DatabaseComum.Connect();
    db::Database &comum = module->DatabaseComum.database();
    executar(comum, "DELETE FROM FirmasControl");
    executar(comum, "DELETE FROM Firmas");
    executar(comum, "INSERT INTO Firmas (FirNumero, FirNome, FirAnoCorr, FirMesCorr) VALUES (1, 'A', 2010, -1)");
    executar(comum, "INSERT INTO Firmas (FirNumero, FirNome, FirAnoCorr, FirMesCorr) VALUES (2, 'B', 2010, 7)");
    executar(comum, "INSERT INTO FirmasControl (FNumero, FAno, FMes) VALUES (2, 2010, 4)");
    executar(comum, "INSERT INTO FirmasControl (FNumero, FAno, FMes) VALUES (2, 2009, -3)");

    QList<int> periodos;
    int fechos = 0;
    QObject::connect(module.get(), &TDM::PeriodoDaFirma, [&](int mes) { periodos << mes; });
    QObject::connect(module.get(), &TDM::FecharQueryStatus, [&] { ++fechos; });
    module->tbFirmas.open();
    module->tbFirCtr.open();

    // The cases run in order on the same cursors, so each starts where the one before left them. A
    // move to a company also rereads its years, which may announce periods of their own; only the
    // last announcement is compared.
    struct Case {
        const char *passo;
        std::function<void()> mover;
        int ultimo;
    } cases[] = {
        {"the company's period comes after its years'", [&] { module->tbFirmas.last(); }, 7},
        {"company with a negative period", [&] { module->tbFirmas.first(); }, 0},
        {"a year with a negative period",
         [&] {
             // The years listed are those of the current company, so company 2 has to be chosen
             // first. They run newest first, which makes 2009, with -3, the last.
             module->tbFirmas.last();
             module->tbFirCtr.last();
         },
         0},
        {"a year", [&] { module->tbFirCtr.first(); }, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.passo);
        periodos.clear();
        fechos = 0;
        c.mover();
        // Asserted because last() must not be called on an empty list.
        ASSERT_FALSE(periodos.isEmpty());
        EXPECT_EQ(periodos.last(), c.ultimo);
        EXPECT_EQ(fechos, periodos.size());
    }
}

// The periods run from 0 to 15. Values in the first and last debit columns would expose a sum that
// misses either end.
TEST_F(DatabaseModuleEvents, ChartTotalsSumTheSixteenPeriodsOfEachSide)
{
    module->DatabaseFirma.Connect();
    db::Database &firma = module->DatabaseFirma.database();
    for (const char *tabela : {"PLA_GER", "PLA_GER_AO"}) {
        SCOPED_TRACE(tabela);
        // Debits are 1000000 + 50000, that is 105.00. The NULL credit counts as zero beside 25000,
        // which leaves 2.50.
        firma.exec(QStringLiteral("INSERT INTO %1 (PlaTip, PlaCon, PLADEB0, PLADEB15, PLACRE3, PLACRE7) "
                                  "VALUES ('M', '00001', 1000000, 50000, NULL, 25000)")
                       .arg(QLatin1String(tabela)));
        db::Cursor &c = QLatin1String(tabela) == QLatin1String("PLA_GER") ? module->tbPlaGer : module->tbPlaGerAOouMZ;
        c.open();
        ASSERT_TRUE(c.findKey({QStringLiteral("00001")}));
        const TotaisDaConta t = module->tbPlaGerCalcFields(c);
        EXPECT_EQ(t.TotalDebitos, Money::fromCents(10500));
        EXPECT_EQ(t.TotalCreditos, Money::fromCents(250));
        // The sum taken directly from a row that was read by number must agree with the one from
        // the calculated fields; the last argument selects the debit side.
        EXPECT_EQ(SomaDosPeriodos(c, c.readRowAt(c.recNo()), Chart::Geral, true), t.TotalDebitos);
    }
}

TEST_F(DatabaseModuleEvents, RepairAndCompactionMoveTheirBars)
{
    QList<std::pair<BarraDeProgresso, int>> barras;
    QObject::connect(module.get(), &TDM::ProgressoDeManutencao, [&](BarraDeProgresso b, int p) {
        barras << std::pair{b, p};
    });
    // The percentage is feito over total: 1 of 4 is 25. A total of 0 gives 0 without dividing, and
    // 7 of 5 stops at 100. The silent flag changes the bar for the company's compaction, but the
    // common one keeps PackComum.
    struct Case {
        bool (TDM::*hook)(qint64, qint64);
        bool silencioso;
        qint64 feito, total;
        BarraDeProgresso barra;
        int percentagem;
    } cases[] = {
        {&TDM::DatabaseComumRepairProgress, false, 1, 4, BarraDeProgresso::Comum, 25},
        {&TDM::DatabaseComumCompactProgress, true, 3, 3, BarraDeProgresso::PackComum, 100},
        {&TDM::DatabaseFirmaRepairProgress, false, 0, 0, BarraDeProgresso::Firma, 0},
        {&TDM::DatabaseFirmaCompactProgress, false, 7, 5, BarraDeProgresso::PackFirma, 100},
        {&TDM::DatabaseFirmaCompactProgress, true, 1, 2, BarraDeProgresso::AProcessarJob2, 50},
    };
    for (const Case &c : cases) {
        barras.clear();
        // Set in every case, because the flag stays on the module from one case to the next.
        module->CompactarSilencioso = c.silencioso;
        EXPECT_TRUE((module.get()->*c.hook)(c.feito, c.total));
        ASSERT_EQ(barras.size(), 1);
        EXPECT_EQ(barras[0].first, c.barra);
        EXPECT_EQ(barras[0].second, c.percentagem);
    }
}

TEST_F(DatabaseModuleEvents, OpeningTheDatabasesOpensTheReferenceTablesAndThePreviousYear)
{
    ASSERT_TRUE(OpenComunTables());
    const std::initializer_list<db::Cursor *> referencia = {&module->tbTabLan, &module->tbTabDia, &module->tbTabIvaAno,
                                                            &module->tbTabIvaMes, &module->tbTabPaises};
    for (db::Cursor *t : referencia)
        EXPECT_TRUE(t->isOpen()) << module->NomeDoDataSet(*t).toStdString();
    // Turning the controls off and on again must reach every table of the list and leave none
    // disabled.
    TablesEnableControls(false);
    for (db::Cursor *t : referencia)
        EXPECT_TRUE(t->controlsDisabled()) << module->NomeDoDataSet(*t).toStdString();
    TablesEnableControls(true);
    for (db::Cursor *t : referencia)
        EXPECT_FALSE(t->controlsDisabled());

    // The argument is the current year, so 2010 looks for the file of 2009, which is not there,
    // and 2011 finds the file of 2010.
    EXPECT_FALSE(OpenAnoAnterior(999, 2010));
    EXPECT_FALSE(module->tbNovoPlaGer.isOpen());
    ASSERT_TRUE(OpenAnoAnterior(999, 2011));
    EXPECT_TRUE(module->tbNovoPlaGer.isOpen());
    EXPECT_GT(module->tbNovoPlaGer.recordCount(), 0);
}

} // namespace
