/*
 * Takes the report runner through its stages, from opening a query to closing the report,
 * including refusals and cancellations. SQL is opened on the shared query, PrepareReport loads a
 * layout and defines variables, margins and style, prepare or ShowReport produces the pages, and
 * MapasOnClose closes the query and drops its memory tables. Settings come from the identity
 * object and the two developer toggles, so tests change those and prepare again. Messages and
 * modal windows are recorded by the fixture's scripted interaction, which lets a test tell a
 * reported failure from a quiet cancellation.
 */
#include "report_fixture.h"

#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "platform/db/error.h"
#include "platform/report/variables.h"
#include "reports/dialogs/pedido_mapa.h"
#include "reports/runner/nomes_periodos.h"
#include "support/scoped_install.h"
#include "platform/report/report_progress.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QTimer>

#include <algorithm>

namespace
{

// A one-band layout over the report query, with margins of its own.
const char *kLayoutSimples = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="Teste">
  <style name="Dados" size="8"/>
  <page name="Page1" size="A4" left="12" top="13" right="14" bottom="15">
    <band type="masterData" dataSet="frxMapas" height="5">
      <text x="0" y="0" w="40" h="5" style="Dados">[Conta]</text>
      <text x="40" y="0" w="40" h="5" style="Dados" align="right">[Valor]</text>
    </band>
  </page>
</report>
)";

// Replaces the file's previous content. Being a void helper with an assertion, it returns early
// when the file cannot be opened, but does not stop the calling test.
void escrever(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class RunnerTest : public ReportFixture
{
protected:
    // Writes the text over the same test layout at each call and returns its path relative to the
    // program folder, the form in which PrepareReport receives it.
    QString layout(const QByteArray &text = kLayoutSimples)
    {
        const QString relative = QStringLiteral("System/Reports/TesteRunner.fr3");
        escrever(pasta.filePath(relative), text);
        return relative;
    }
};

TEST_F(RunnerTest, PrepareReportStartsTheVariablesFromScratchInTheirCategories)
{
    ID->EstiloMapas = 3;
    ID->DataTrabalho = QDateTime(QDate(2024, 3, 31), QTime(10, 0));
    // A variable from an earlier report: if preparing merely added to the list, there would be ten
    // entries below instead of nine.
    frxReport1().variables().set(QStringLiteral("Sobra de outro mapa"), 1);
    ASSERT_TRUE(PrepareReport(layout(), false, true));

    struct Esperada {
        const char *nome;
        const char *categoria;
        QVariant valor;
    };
    // Listed in the order the report must hold them. A name with a leading space is a category
    // heading, with no value, and the variables after it carry that name, space included, as their
    // category.
    const Esperada esperadas[] = {
        {" Variaveis do Programa", "", QVariant()},
        {"Pasta do utilizador", " Variaveis do Programa", ID->PastaDados},
        {"Pasta do sistema", " Variaveis do Programa", ID->PastaSistema},
        {"Data de Trabalho", " Variaveis do Programa", QStringLiteral("31/03/2024")},
        {"Estilo do Mapa", " Variaveis do Programa", 3},
        {" Firma", "", QVariant()},
        {"FirmaNome", " Firma", QStringLiteral("Sapataria O'Neill, Lda")},
        {"FirmaNumero", " Firma", QStringLiteral("7")},
        {"FirmaContrib", " Firma", QStringLiteral("500100200")},
    };
    const auto &entries = frxReport1().variables().entries();
    // Checked with an assertion because the loop below indexes the expected list by the position
    // in the actual one.
    ASSERT_EQ(entries.size(), std::size(esperadas));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(esperadas[i].nome);
        EXPECT_EQ(entries[i].name, QString::fromUtf8(esperadas[i].nome));
        EXPECT_EQ(entries[i].isCategory, entries[i].name.startsWith(QLatin1Char(' ')));
        if (!entries[i].isCategory) {
            EXPECT_EQ(entries[i].category, QString::fromUtf8(esperadas[i].categoria));
        }
        EXPECT_TRUE(entries[i].value == report::Value::fromVariant(esperadas[i].valor))
            << entries[i].value.toDisplay().toStdString();
    }
    // Texts are plain values: the company name keeps its quote, numbers their type.
    EXPECT_EQ(frxReport1().variables().value(QStringLiteral("Estilo do Mapa")).kind(), report::Value::Kind::Int);
    EXPECT_EQ(frxReport1().variables().value(QStringLiteral("FirmaNumero")).kind(), report::Value::Kind::Text);
}

TEST_F(RunnerTest, MarginsOfTenKeepTheLayoutsOwnAndOthersReplaceTheirSide)
{
    struct Caso {
        MargensMapa definidas;
        bool editar;
        QMarginsF esperadas; // left, top, right, bottom
    };
    // The settings are given as top, left, right, bottom, the expected margins as left, top,
    // right, bottom. In {5, 10, 20, 30} the left 10 counts as not set, so the layout's 12 stays,
    // while 5, 20 and 30 replace the top, right and bottom: {12, 5, 20, 30}. Zero is a real margin
    // and does replace.
    const Caso casos[] = {
        {{10, 10, 10, 10}, false, {12, 13, 14, 15}}, {{10, 15, 10, 10}, false, {15, 13, 14, 15}},
        {{5, 10, 20, 30}, false, {12, 5, 20, 30}},   {{0, 0, 0, 0}, false, {0, 0, 0, 0}},
        {{5, 15, 20, 30}, true, {12, 13, 14, 15}}, // the designer works on the layout as stored
    };
    const QString ficheiro = layout();
    for (const Caso &c : casos) {
        ID->MargemSuperior = c.definidas.superior;
        ID->MargemEsquerda = c.definidas.esquerda;
        ID->MargemDireita = c.definidas.direita;
        ID->MargemInferior = c.definidas.inferior;
        APP->PopupEditarMapa1->setChecked(c.editar);
        ASSERT_TRUE(PrepareReport(ficheiro, false, true));
        EXPECT_EQ(frxReport1().pageMargins(QStringLiteral("Page1")), c.esperadas);
    }
    APP->PopupEditarMapa1->setChecked(false);
    ID->MargemEsquerda = 25;
    // With the last argument false the settings are not applied at all: the left margin of 25 is
    // ignored and the layout's 12 remains.
    ASSERT_TRUE(PrepareReport(ficheiro, false, false));
    EXPECT_EQ(frxReport1().pageMargins(QStringLiteral("Page1")), QMarginsF(12, 13, 14, 15));
}

TEST_F(RunnerTest, TheStyleSettingChoosesTheSheetAndAnUnknownOneNone)
{
    struct Caso {
        int estilo;
        const char *folha;
    };
    // Styles 0 and 1 share the blue sheet. Numbers outside 0 to 4, on either side, give no sheet
    // instead of falling back to a default.
    const Caso casos[] = {{0, "Estilo Azul.fs3"}, {1, "Estilo Azul.fs3"}, {2, "Estilo Cinzento.fs3"},
                          {3, "Estilo Mono.fs3"}, {4, "Estilo Vivo.fs3"}, {5, nullptr},
                          {-1, nullptr}};
    for (const Caso &c : casos) {
        const auto folha = FolhaDeEstilo(c.estilo);
        if (!c.folha) {
            EXPECT_FALSE(folha) << c.estilo;
            continue;
        }
        // An assertion, since the result is dereferenced on the next line.
        ASSERT_TRUE(folha);
        EXPECT_EQ(*folha, QStringLiteral("System/Reports/Styles/") + QString::fromUtf8(c.folha));
        EXPECT_TRUE(QFile::exists(NaPastaDoPrograma(*folha))) << c.folha;
    }

    // A style the layout leaves to the sheet: with no sheet, the report
    // still prepares on the layout's own styles.
    QueryMapas().setSql(QStringLiteral("SELECT 'A' AS Conta, 1 AS Valor"));
    QueryMapas().Open();
    // One style with a sheet and one without, over the single row that supplies the two fields the
    // layout reads.
    for (int estilo : {2, 5}) {
        ID->EstiloMapas = estilo;
        ASSERT_TRUE(PrepareReport(layout(), false, true));
        EXPECT_TRUE(frxReport1().prepare()) << frxReport1().errorText().toStdString();
    }
}

TEST_F(RunnerTest, ShowingResultsHandsTheQueryToTheDeveloperGridInsteadOfTheReport)
{
    ID->ModoDevelop = true;
    QStringList vistos;
    // Tells a grid that got no rows object (-1) from one that got an empty result (0).
    int linhas = -1;
    // Takes the place of the developer grid until the end of the test, recording the caption, the
    // SQL and the number of rows it is handed.
    const ScopedInstall<DebugShowQuerySink> grelha(SetDebugShowQuerySink,
                                                   [&](const QString &caption, const QString &sql, auto rows) {
                                                       vistos << caption << sql;
                                                       linhas = rows ? rows->rowCount() : -1;
                                                   });
    QueryMapas().setSql(QStringLiteral("SELECT 1 AS a UNION ALL SELECT 2"));
    QueryMapas().Open();
    APP->PopupMostarResultados1->setChecked(true);
    // False means there is no report to show, although nothing failed: the rows went to the grid
    // instead.
    EXPECT_FALSE(PrepareReport(layout(), false, true));
    EXPECT_EQ(vistos, QStringList({QStringLiteral("(Sem nome especificado)"),
                                   QStringLiteral("SELECT 1 AS a UNION ALL SELECT 2")}));
    EXPECT_EQ(linhas, 2);

    // Outside developer mode the grid is never fed.
    ID->ModoDevelop = false;
    vistos.clear();
    // The toggle alone still holds the report back, even when developer mode is off and no grid
    // receives the rows.
    EXPECT_FALSE(PrepareReport(layout(), false, true));
    EXPECT_TRUE(vistos.isEmpty());
    APP->PopupMostarResultados1->setChecked(false);
}

TEST_F(RunnerTest, TheTwoDeveloperTogglesExcludeEachOther)
{
    // Uses trigger, which acts like a click, rather than setChecked. Choosing one toggle clears
    // the other, and clicking the one already on turns it off, so both can be off but not both on.
    APP->PopupEditarMapa1->trigger();
    EXPECT_TRUE(ModoEditarMapa());
    APP->PopupMostarResultados1->trigger();
    EXPECT_TRUE(ModoMostrarResultados());
    EXPECT_FALSE(ModoEditarMapa());
    APP->PopupEditarMapa1->trigger();
    EXPECT_FALSE(ModoMostrarResultados());
    APP->PopupEditarMapa1->trigger();
    EXPECT_FALSE(ModoEditarMapa());
}

TEST_F(RunnerTest, ABrokenLayoutIsReportedWithItsLineUnlessTheDesignerOpens)
{
    // The unknown band type stands on the third line of this text, after the report and page
    // lines, hence the "linha 3" expected in the message.
    const QString ficheiro =
        layout("<report>\n  <page>\n    <band type=\"cabecalho\" height=\"5\"/>\n  </page>\n</report>\n");
    EXPECT_FALSE(PrepareReport(ficheiro, false, true));
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_TRUE(respostas->lastMessage().startsWith(QStringLiteral("Não foi possível abrir o mapa.\r\n\r\n")));
    EXPECT_TRUE(respostas->lastMessage().contains(QStringLiteral("linha 3"))) << respostas->lastMessage().toStdString();

    // The designer opens on a missing layout with the variables defined.
    respostas->clear();
    // In edit mode the same kind of failure must not block: a layout that does not exist yet still
    // has to open in the designer, so preparing succeeds and no message appears.
    APP->PopupEditarMapa1->setChecked(true);
    ASSERT_TRUE(PrepareReport(QStringLiteral("System/Reports/NaoExiste.fr3"), false, true));
    EXPECT_TRUE(respostas->messages.empty());
    EXPECT_TRUE(frxReport1().variables().contains(QStringLiteral("FirmaNome")));
    EXPECT_TRUE(ShowReport(false));
    ASSERT_EQ(respostas->shownDialogs.size(), 1u);
    EXPECT_EQ(respostas->shownDialogs[0].className, QStringLiteral("report::ReportDesigner"));
    APP->PopupEditarMapa1->setChecked(false);
}

TEST_F(RunnerTest, QueryScriptsFillTheMemoryTablesWithBoundValuesAndCloseDropsThem)
{
    // A table report: rows written with bound parameters into NewTable1,
    // read back by the last statement. A value with quotes stays a value.
    TQueryMapas &q = QueryMapas();
    // The script tries the splitter in several ways: a leading comment, a semicolon inside a
    // literal, an empty line and trailing blanks. The row with Ordem 1 is inserted last, so
    // reading it first shows that the final SELECT supplies the rows. The comment names Valor, an
    // INTEGER column which is expected back below as Money.
    q.setSql(QStringLiteral("-- Moeda: Valor\n"
                            "DROP TABLE IF EXISTS MEMORY.NewTable1;\n"
                            "CREATE TABLE MEMORY.NewTable1 (Ordem INTEGER, Texto TEXT, Valor INTEGER);\n"
                            "INSERT INTO MEMORY.NewTable1 VALUES (2, :Texto, :Valor);\n"
                            "INSERT INTO MEMORY.NewTable1 VALUES (1, 'a;b', 5);\n"
                            "\n"
                            "SELECT * FROM MEMORY.NewTable1 ORDER BY Ordem ASC;\n\n"));
    // Has to come before the parameters are set: it finds their names in the script, and setting a
    // name that is not among them throws.
    q.Prepare();
    EXPECT_EQ(q.ParamNames(), QStringList({QStringLiteral("Texto"), QStringLiteral("Valor")}));
    // Bound as a value, so its quote ends no literal and its DROP is not run. The text comes back
    // unchanged and PLA_GER still exists.
    q.setParam(QStringLiteral("Texto"), QStringLiteral("x'); DROP TABLE PLA_GER; --"));
    q.setParam(QStringLiteral("Valor"), QVariant::fromValue(Money::fromCents(123456)));
    EXPECT_THROW(q.setParam(QStringLiteral("Par_Outro"), 1), ErroQueryMapas);
    q.Open();
    ASSERT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.rows()->value(0, QStringLiteral("Texto")).toString(), QStringLiteral("a;b"));
    EXPECT_EQ(q.rows()->value(1, QStringLiteral("Texto")).toString(), QStringLiteral("x'); DROP TABLE PLA_GER; --"));
    EXPECT_EQ(q.rows()->value(1, QStringLiteral("Valor")).value<Money>(), Money::fromCents(123456));
    EXPECT_TRUE(firma.tableExists(QStringLiteral("PLA_GER")));

    // Created outside the script, to show that closing drops the tables by their numbered names
    // and not from a record of what the script created.
    firma.exec(QStringLiteral("CREATE TABLE MEMORY.NewTable9 (x)"));
    MapasOnClose(contexto());
    EXPECT_FALSE(q.Active());
    // The two ends of the numbered range, one made by the script and the other by hand.
    for (int i : {1, 9})
        EXPECT_EQ(firma
                      .scalar(QStringLiteral("SELECT count(*) FROM memory.sqlite_master WHERE name = :n"),
                              {{QStringLiteral("n"), QStringLiteral("NewTable%1").arg(i)}})
                      .toInt(),
                  0);
    // A dialog closed without printing: nine drops of nothing, no error.
    MapasOnClose(contexto());
    EXPECT_TRUE(respostas->messages.empty());
}

TEST_F(RunnerTest, AQueryFileThatWouldWriteTheBooksIsRefusedNamingTheFile)
{
    addAccount(Chart::Geral, QStringLiteral("119999"), QStringLiteral("M"), QStringLiteral("Caixa"));
    // The file is read with the database closed, so that the bytes include the account just added,
    // and is then opened again for the attempts. The same closing comes before the comparison at
    // the end.
    const QByteArray antes = [&] {
        firma.close();
        QFile f(ficheiroFirma);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    firma.open(ficheiroFirma);
    // Changes to data, schema, attached files, settings and the transaction itself. The last entry
    // hides its DROP between two harmless SELECTs, so looking at the first or last statement alone
    // would miss it.
    const char *tentativas[] = {
        "DROP TABLE PLA_MOV;",
        "UPDATE PLA_GER SET PLADEB1 = 1;",
        "DELETE FROM PLA_GER;",
        "INSERT INTO PLA_GER (PlaCon) VALUES ('9');",
        "CREATE TABLE NewTable1 (x);", // the company file, not the memory
        "ALTER TABLE PLA_GER ADD COLUMN x;",
        "CREATE INDEX ixOutro ON PLA_GER (PlaDes);",
        "CREATE TRIGGER t AFTER INSERT ON PLA_MOV BEGIN DELETE FROM PLA_GER; END;",
        "CREATE TEMP TABLE t (x);",
        "CREATE TABLE MEMORY.Outra (x);",
        "ATTACH DATABASE 'outro.abs' AS outro;",
        "PRAGMA writable_schema = 1;",
        "COMMIT;",
        "SELECT 1; DROP TABLE PLA_GER; SELECT 2;",
    };
    const QString query = pasta.filePath(QStringLiteral("System/SQL/TesteIntruso.sql"));
    layout();
    // A request names the query file and the layout by one name, so the layout is copied under the
    // name of the query.
    ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("System/Reports/TesteRunner.fr3")),
                            pasta.filePath(QStringLiteral("System/Reports/TesteIntruso.fr3"))));
    for (const char *texto : tentativas) {
        SCOPED_TRACE(texto);
        // The first statement is a permitted one, so the refusal has to come in the middle of a
        // script that has already started well.
        escrever(query, QByteArray("CREATE TABLE MEMORY.NewTable1 (x);\n") + texto);
        respostas->clear();
        PedidoMapa pedido;
        pedido.nomeMapa = QStringLiteral("TesteIntruso");
        EXPECT_FALSE(ImprimirMapaConsulta(pedido, contexto()));
        ASSERT_EQ(respostas->messages.size(), 1u);
        EXPECT_TRUE(respostas->lastMessage().contains(QDir::toNativeSeparators(query)))
            << respostas->lastMessage().toStdString();
        EXPECT_TRUE(respostas->lastMessage().contains(QStringLiteral("tentou alterar os dados")));
        EXPECT_FALSE(QueryMapas().Active());
        // Clears the memory table of this round, so that the next script can create NewTable1
        // again.
        MapasOnClose(contexto());
    }
    // The report's own tables stay writable, and the file is as it was.
    escrever(query, "CREATE TABLE MEMORY.NewTable3 (x);\nINSERT INTO MEMORY.NewTable3 SELECT PlaCon FROM PLA_GER;\n"
                    "UPDATE MEMORY.NewTable3 SET x = x || '!';\nSELECT x FROM MEMORY.NewTable3;");
    // Closing the report took the database away from the query, so it has to be connected again
    // before a script is loaded directly.
    LigarQueryMapas(contexto(), QStringLiteral("dbFirma"));
    QueryMapas().loadFromFile(query);
    QueryMapas().Open();
    EXPECT_EQ(QueryMapas().RecordCount(), firma.scalar(QStringLiteral("SELECT count(*) FROM PLA_GER")).toInt());
    MapasOnClose(contexto());
    firma.close();
    QFile f(ficheiroFirma);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(QStringLiteral("outro.abs"))));
}

TEST_F(RunnerTest, ALayoutReadingTheQueryAfterItClosedIsRefusedNotFedOldRows)
{
    QueryMapas().setSql(QStringLiteral("SELECT 'A' AS Conta, 1 AS Valor"));
    QueryMapas().Open();
    ASSERT_TRUE(PrepareReport(layout(), false, true));
    EXPECT_TRUE(frxReport1().prepare());
    MapasOnClose(contexto());
    // Loading the layout still succeeds with the query closed. The refusal comes from prepare,
    // when the band asks for its data set, and the error names that data set.
    ASSERT_TRUE(PrepareReport(layout(), false, true));
    EXPECT_FALSE(frxReport1().prepare());
    EXPECT_TRUE(frxReport1().errorText().contains(QStringLiteral("frxMapas")))
        << frxReport1().errorText().toStdString();
}

TEST_F(RunnerTest, CancellingThePreparationShowsNoPreviewAndLeavesNoTransactionOpen)
{
    // Two thousand rows make the preparation long enough for the cancellation to arrive while it
    // is under way.
    QueryMapas().setSql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                       "SELECT 'C' || i AS Conta, i AS Valor FROM n"));
    QueryMapas().Open();
    ASSERT_TRUE(PrepareReport(layout(), false, true));
    // "Cancelar" clicked as soon as the progress window is on the screen.
    QTimer::singleShot(0, [] { report::ReportProgress::cancelAll(); });
    // Cancelling is not a failure: the result is still true, and the missing preview and the
    // unprepared report are what show it.
    EXPECT_TRUE(ShowReport(true));
    EXPECT_TRUE(respostas->shownDialogs.empty());
    EXPECT_TRUE(respostas->messages.empty());
    EXPECT_FALSE(frxReport1().isPrepared());
    EXPECT_FALSE(firma.inTransaction());
    EXPECT_TRUE(QDir(pasta.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());

    // Shown again without cancelling, the same report opens.
    respostas->dialogs.push_back([](QDialog &) { return QDialog::Accepted; });
    EXPECT_TRUE(ShowReport(true));
    EXPECT_EQ(respostas->shownDialogs.size(), 1u);
    EXPECT_TRUE(frxReport1().isPrepared());
}

// Naming the report query's connection drops a database set directly
// before, whatever the name: the query never runs on a database an
// earlier report left behind. The runner sets the context's database
// after the name, and takes it back when the report closes.
TEST_F(RunnerTest, NamingTheConnectionDropsADatabaseSetDirectly)
{
    ASSERT_EQ(DM, nullptr); // no connection is found by its name
    // A query of its own, so that the shared one keeps the fixture's database during the loop.
    TQueryMapas q;
    q.setSql(QStringLiteral("SELECT 7 AS n"));
    for (const QString &nome : {QStringLiteral("dbFirma"), QStringLiteral("dbComum")}) {
        SCOPED_TRACE(nome.toStdString());
        q.setDatabase(&firma);
        q.Open();
        ASSERT_TRUE(q.Active());
        EXPECT_EQ(&q.database(), &firma);
        q.setDatabaseName(nome);
        EXPECT_FALSE(q.Active());
        EXPECT_EQ(q.DatabaseName(), nome);
        // The name resolves to nothing here, so both asking for the database and opening the query
        // must throw instead of using the previous one.
        EXPECT_THROW(q.database(), db::Error);
        EXPECT_THROW(q.Open(), db::Error);
    }

    ContextoMapa contexto;
    contexto.ligacao = [this](const QString &) -> db::Database & { return firma; };
    LigarQueryMapas(contexto, QStringLiteral("dbComum"));
    EXPECT_EQ(QueryMapas().DatabaseName(), QStringLiteral("dbComum"));
    EXPECT_EQ(&QueryMapas().database(), &firma);
    MapasOnClose(contexto);
    // Closing restores the default name as well as removing the database, so a later report does
    // not inherit dbComum.
    EXPECT_EQ(QueryMapas().DatabaseName(), QStringLiteral("dbFirma"));
    EXPECT_THROW(QueryMapas().database(), db::Error);
}

// A query that takes a while: a million numbers counted and a hundred
// thousand of them sorted.
const char *kQueryDemorada = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                             "SELECT 'C' || i AS Conta, i AS Valor FROM n WHERE i % 10 = 0 ORDER BY Conta DESC";

TEST_F(RunnerTest, TheQueryTellsItsProgressAndStopsWhenAskedLeavingNothingOpen)
{
    TQueryMapas &q = QueryMapas();
    q.setSql(QString::fromLatin1(kQueryDemorada));
    std::vector<qint64> vistas;
    // The callback receives the number of rows so far, and returning true lets the query go on.
    ASSERT_TRUE(q.Open([&](qint64 linhas) {
        vistas.push_back(linhas);
        return true;
    }));
    // One number in ten out of a million gives 100000 rows. Conta sorts as text, so in descending
    // order C999990 comes before C1000000, because 9 is greater than 1 at the first digit.
    ASSERT_EQ(q.RecordCount(), 100000);
    EXPECT_EQ(q.rows()->value(0, QStringLiteral("Conta")).toString(), QStringLiteral("C999990"));
    EXPECT_FALSE(vistas.empty());
    EXPECT_TRUE(std::is_sorted(vistas.begin(), vistas.end()));

    // Stopped at its first word: closed, no rows, the connection free.
    int perguntas = 0;
    // The answer is false whatever the count; the expression just counts the call. A count of 1
    // shows that the query does not ask again after being told to stop.
    EXPECT_FALSE(q.Open([&](qint64) { return ++perguntas > 1 && false; }));
    EXPECT_EQ(perguntas, 1);
    EXPECT_FALSE(q.Active());
    EXPECT_FALSE(firma.inTransaction());
    // The file can be written at once: no read lock was left behind.
    db::Database outra;
    outra.open(ficheiroFirma);
    // With no waiting time, a lock held by the first connection would make the UPDATE fail at once
    // instead of being waited out. Its condition matches no row, so the data stays as it is.
    outra.setBusyTimeout(0);
    EXPECT_NO_THROW(outra.exec(QStringLiteral("UPDATE PLA_GER SET PlaDes = PlaDes WHERE 0")));
}

TEST_F(RunnerTest, CancellingTheQueryOfAReportShowsNothingAndKeepsTheDialog)
{
    escrever(pasta.filePath(QStringLiteral("System/SQL/TesteDemorado.sql")), kQueryDemorada);
    layout();
    ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("System/Reports/TesteRunner.fr3")),
                            pasta.filePath(QStringLiteral("System/Reports/TesteDemorado.fr3"))));
    PedidoMapa pedido;
    pedido.nomeMapa = QStringLiteral("TesteDemorado");
    pedido.esperar = true; // the window is up from the start
    QStringList mostrado;
    // Runs while the report below is waiting for its query. The label texts are collected before
    // cancelling, because the window is gone once the call returns.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<report::ReportProgress *>(w) && w->isVisible())
                for (QLabel *l : w->findChildren<QLabel *>())
                    mostrado << l->text();
        report::ReportProgress::cancelAll();
    });
    // Unlike a cancelled ShowReport, this returns false, so the empty message list is what
    // separates a cancellation from an error.
    EXPECT_FALSE(ImprimirMapaConsulta(pedido, contexto()));
    EXPECT_TRUE(mostrado.contains(QStringLiteral("A obter os dados do mapa..."))) << mostrado.join('|').toStdString();
    EXPECT_TRUE(respostas->shownDialogs.empty());
    EXPECT_TRUE(respostas->messages.empty());
    EXPECT_FALSE(QueryMapas().Active());
    EXPECT_FALSE(firma.inTransaction());
    // Progress windows may still exist as hidden widgets; what must not remain is a visible one.
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<report::ReportProgress *>(w) && w->isVisible());
}

// Index 0 is the opening and the months keep their own numbers, so March is 3. The special periods
// run from 13 to 16, and 17, one past the end, gives an empty name.
TEST(NomesPeriodosTest, SeventeenNamesFromOpeningToAfterClosing)
{
    EXPECT_EQ(NomesPeriodos().size(), 17u);
    EXPECT_EQ(NomePeriodo(0), QStringLiteral("Abertura"));
    EXPECT_EQ(NomePeriodo(3), QStringLiteral("Março"));
    EXPECT_EQ(NomePeriodo(13), QStringLiteral("Regularizações"));
    EXPECT_EQ(NomePeriodo(14), QStringLiteral("Encerramento"));
    EXPECT_EQ(NomePeriodo(15), QStringLiteral("Antes do Fecho"));
    EXPECT_EQ(NomePeriodo(16), QStringLiteral("Depois do Fecho"));
    EXPECT_EQ(NomePeriodo(17), QString());
}

} // namespace
