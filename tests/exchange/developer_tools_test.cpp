/*
 * Drives the developer windows and the sample report dialog, and checks what they show and write
 * to disk. A temporary database stands behind the shared report query; a test opens that query or
 * fills tables, calls the tool, then reads the window's own widgets. Dialogs that would wait for a
 * user are answered through `respostas`, which also records the messages, sounds and dialogs that
 * came up. The report query and the report object are reached through global functions, so what
 * one test sets in them has to be undone before the next.
 */
#include "core/helpers/debug_trace.h"
#include "core/main_window_fixture.h"
#include "exchange/developer/dados_develop.h"
#include "exchange/developer/form_develop.h"
#include "exchange/developer/form_mapa_teste.h"
#include "exchange/developer/form_test_grid.h"
#include "platform/db/database.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"
#include "support/file_bytes.h"
#include "support/pdf_words.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>

namespace
{

// Empty parts are skipped, so a trailing line break adds no entry and blank lines never show up in
// a comparison.
QStringList linhas(const QPlainTextEdit *memo)
{
    return memo->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Developer mode with the report query on a file of the test's own.
class Develop : public ProgramaTemporario
{
protected:
    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so everything this class sets up
        // lives inside its lifetime.
        ProgramaTemporario::SetUp();
        ID->ModoDevelop = true;
        const QString ficheiro = pasta.filePath(QStringLiteral("teste.db"));
        db::Database::create(ficheiro);
        base.open(ficheiro);
        // The shared query now holds a pointer to a member of this fixture, which is why TearDown
        // has to take it away again.
        QueryMapas().setDatabase(&base);
    }
    void TearDown() override
    {
        // The order matters: the query is closed, loses its text and lets go of the database
        // before `base` is closed. The report is then emptied of its data sets and variables, so
        // that the next test finds none of them.
        QueryMapas().Close();
        QueryMapas().setSql(QString());
        QueryMapas().setDatabase(nullptr);
        frxReport1().clear();
        frxReport1().clearDataSets();
        frxReport1().variables().clear();
        base.close();
        ProgramaTemporario::TearDown();
    }
    // The program's context, its report query on the test's file.
    ContextoMapa contexto()
    {
        ContextoMapa c = ContextoMapaDoPrograma();
        // Whatever name the caller asks for, the answer is the test's database. The lambda
        // captures `this` and returns a reference, so the context must not outlive the fixture.
        c.ligacao = [this](const QString &) -> db::Database & { return base; };
        return c;
    }
    void abrirQuery(const QString &sql)
    {
        // The text has to be in place before Prepare, and Open comes last; the tests that call
        // this find the query already active.
        QueryMapas().setSql(sql);
        QueryMapas().Prepare();
        QueryMapas().Open();
    }

    db::Database base;
};

} // namespace

TEST_F(Develop, TheTraceWindowReceivesTheTracesOfTheProgram)
{
    // The window is built before the first trace, since it is expected to collect each one as it
    // is made.
    TFormDevelop janela;
    DebugTrace(QStringLiteral("MAIN_OutlookSelect"));
    DebugTrace(QStringLiteral("- MAIN_PAGE_TAB_Show 2"));
    MapasOnClose(contexto());
    // The whole list is compared, so MapasOnClose must add exactly one line, its own name, after
    // the two written by hand.
    EXPECT_EQ(linhas(janela.AdvMemo1),
              (QStringList{QStringLiteral("MAIN_OutlookSelect"), QStringLiteral("- MAIN_PAGE_TAB_Show 2"),
                           QStringLiteral("MapasOnClose")}));

    janela.btnSeparatorClick();
    EXPECT_EQ(linhas(janela.AdvMemo1).last(), QString(25, QLatin1Char('-')));
    janela.btnLimparClick();
    EXPECT_TRUE(janela.AdvMemo1->toPlainText().isEmpty());

    // Outside developer mode nothing reaches it.
    ID->ModoDevelop = false;
    // The memo was emptied just above, so any text found now could only come from this call.
    DebugTrace(QStringLiteral("MAIN_OutlookSelect"));
    EXPECT_TRUE(janela.AdvMemo1->toPlainText().isEmpty());
}

TEST_F(Develop, TheGridShowsTheRowsAndTextOfTheReportQuery)
{
    // The grid exists before DebugShowQuery runs, and the call is not given it: the tool has to
    // find the open window by itself.
    TFormTestGrid grelha;
    EXPECT_EQ(grelha.windowTitle(), QStringLiteral("(nenhum)"));
    const QString sql = QStringLiteral("SELECT 1 AS Numero, 'Um' AS Nome UNION ALL SELECT 2, 'Dois'");
    abrirQuery(sql);

    // The rows come from the query that abrirQuery left open, so the program's own context is
    // enough here.
    DebugShowQuery(ContextoMapaDoPrograma(), QStringLiteral("Balancete Geral"));

    // The test never shows the window, so being visible is the work of DebugShowQuery.
    EXPECT_TRUE(grelha.isVisible());
    EXPECT_EQ(grelha.windowTitle(), QStringLiteral("Balancete Geral"));
    EXPECT_EQ(grelha.geometry().topLeft(), QPoint(1, 1));
    EXPECT_EQ(grelha.width(), 1278);
    EXPECT_EQ(grelha.RzMemo1->toPlainText(), sql);
    const QAbstractItemModel *m = grelha.DBGridEh1->model();
    // Assertions, not expectations: the lines below dereference the model and index its second
    // row.
    ASSERT_TRUE(m);
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nome"));
    // Rows and columns count from zero, so (1, 1) is the Nome of the second row, 'Dois'.
    EXPECT_EQ(m->index(1, 1).data().toString(), QStringLiteral("Dois"));

    // Switching off must both restore the title of an empty grid and detach the model.
    grelha.btnOFFClick();
    EXPECT_EQ(grelha.windowTitle(), QStringLiteral("(nenhum)"));
    EXPECT_FALSE(grelha.DBGridEh1->model());
}

TEST_F(Develop, TheCsButtonsShowTheReportsInMemoryTables)
{
    TFormTestGrid grelha;
    // The MEMORY schema has to exist before a table can be created in it.
    TQueryMapas::ensureMemorySchema(base);
    base.exec(QStringLiteral("CREATE TABLE MEMORY.NewTable2 (Conta TEXT, Valor INTEGER)"));
    base.exec(QStringLiteral("INSERT INTO MEMORY.NewTable2 VALUES ('11', 1), ('12', 2), ('21', 3)"));

    grelha.BtnCS[1]->click();
    // The title carries the row count: three rows inserted give "(3 registos)".
    EXPECT_EQ(grelha.windowTitle(), QStringLiteral("NewTable2 :: Index =  :: (3 registos)"));
    ASSERT_TRUE(grelha.DBGridEh1->model());
    EXPECT_EQ(grelha.DBGridEh1->model()->rowCount(), 3);
    EXPECT_FALSE(respostas->heard(ui::Sound::BeepWarning));

    // No report made NewTable5.
    grelha.SelectCSxx(95);
    // The table shown before must not linger: a missing one marks the title, drops the model and
    // sounds the warning that the first table did not.
    EXPECT_TRUE(grelha.windowTitle().endsWith(QStringLiteral(" (DESACTIVADA)")));
    EXPECT_FALSE(grelha.DBGridEh1->model());
    EXPECT_TRUE(respostas->heard(ui::Sound::BeepWarning));
}

TEST_F(Develop, DataSetBoxesFollowTheStateAndActOnlyUnderControl)
{
    TFormDevelop janela;
    abrirQuery(QStringLiteral("SELECT 1 AS A"));
    // The query was opened after the window was built, so the boxes are brought up to date by
    // hand.
    janela.ActualizarEstado();
    QCheckBox *caixa = janela.CheckBox(QStringLiteral("QueryMapas"));
    ASSERT_TRUE(caixa);
    EXPECT_TRUE(caixa->isChecked());
    EXPECT_FALSE(janela.CheckBox(QStringLiteral("tbPlaGer"))->isChecked());
    // The list of open tables may hold other lines, so only the presence of this one is checked;
    // the list of queries must be exactly one line.
    EXPECT_TRUE(LinhasOpenTables().contains(QStringLiteral("- QueryMapas    Active")));
    EXPECT_EQ(LinhasQuerys(), QStringList{QStringLiteral("- QueryMapas.Active")});

    // Without "Control" a click changes nothing.
    caixa->click();
    // A click normally toggles a check box, so the box is checked as well as the query: neither
    // may move.
    EXPECT_TRUE(QueryMapas().Active());
    EXPECT_TRUE(caixa->isChecked());

    janela.CheckBoxControl->click();
    caixa->click();
    EXPECT_FALSE(QueryMapas().Active());
    EXPECT_FALSE(caixa->isChecked());
    // With the query closed no data set is left in the list, only the separator of 25 hyphens.
    EXPECT_EQ(LinhasOpenTables(), QStringList{QString(25, QLatin1Char('-'))});
}

// Printed to a file, the trace is drawn aside and put at the file's name:
// a link there is replaced, never written through.
TEST_F(Develop, TheTracePrintedToAFileReplacesALinkAtItsName)
{
    TFormDevelop janela;
    janela.AdvMemo1->setPlainText(QStringLiteral("MAIN_OutlookSelect"));
    const QString privado = pasta.filePath(QStringLiteral("privado.txt"));
    writeBytes(privado, "do utilizador");
    const QString pdf = pasta.filePath(QStringLiteral("Traco.pdf"));
    ASSERT_TRUE(QFile::link(privado, pdf));
    // Stands in for the user. Any dialog other than the print dialog is rejected, so no file would
    // be printed and the checks below would fail.
    respostas->dialogs.push_back([&](QDialog &d) {
        auto *impressao = qobject_cast<QPrintDialog *>(&d);
        if (!impressao)
            return int(QDialog::Rejected);
        impressao->printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    janela.btnImprimirClick();
    ASSERT_EQ(respostas->shownDialogs.size(), 1u);
    EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    // Three facts together prove the replacement: the name is no longer a link, a PDF stands
    // there, and the file the link pointed to keeps its bytes.
    EXPECT_FALSE(QFileInfo(pdf).isSymLink());
    EXPECT_TRUE(fileBytes(pdf).startsWith("%PDF"));
    EXPECT_EQ(fileBytes(privado), QByteArray("do utilizador"));
}

TEST_F(Develop, TheTraceWindowTakesWhatTheDesktopLeavesBesideTheMainWindow)
{
    // The room beside the main window less 15, up to 300: 1440 - 1280 = 160 gives 145, while 1600
    // - 1280 = 320 would give 305 and is held at 300, as is 1920.
    const struct {
        int desktop, principal, largura;
    } casos[] = {{1440, 1280, 145}, {1920, 1280, 300}, {1600, 1280, 300}};
    for (const auto &c : casos)
        EXPECT_EQ(LarguraDevelop(c.desktop, c.principal), c.largura) << c.desktop;
}

TEST_F(Develop, TheSampleReportPrintsItsDatesAndRows)
{
    base.exec(QStringLiteral("CREATE TABLE Firmas (FirNumero INTEGER, FirNome TEXT, FirContrib INTEGER)"));
    base.exec(QStringLiteral("INSERT INTO Firmas VALUES (1, 'Alfa', 500100200), (2, 'Beta', 500100300)"));
    TFormMapaTeste dialogo;
    // The dialog has a query of its own, so it is pointed at the test's database separately from
    // the report query.
    dialogo.QuerySample.setDatabase(&base);
    dialogo.DataIniEdit->setDate(QDate(2015, 1, 1));
    dialogo.DataFimEdit->setDate(QDate(2015, 12, 31));

    dialogo.BtnImprimirClick();

    ASSERT_EQ(respostas->shownDialogs.size(), 1u) << respostas->lastMessage().toStdString();
    const report::ReportVariables &v = frxReport1().variables();
    // The entry is searched by name because its category is wanted too, and value() is used here
    // only for the text.
    const auto categoria = std::find_if(v.entries().begin(), v.entries().end(),
                                        [](const auto &e) { return e.name == QLatin1String("Data Inicio"); });
    ASSERT_NE(categoria, v.entries().end());
    EXPECT_EQ(categoria->category, QStringLiteral(" Mapa Abonos Faltas"));
    // The expected text is built with the same default locale, so the test does not depend on the
    // machine's date format.
    EXPECT_EQ(v.value(QStringLiteral("Data Inicio")).asText(),
              QLocale().toString(QDate(2015, 1, 1), QLocale::ShortFormat));
    EXPECT_EQ(v.value(QStringLiteral("Data Fim")).asText(),
              QLocale().toString(QDate(2015, 12, 31), QLocale::ShortFormat));
    EXPECT_EQ(dialogo.QuerySample.RecordCount(), 2);

    // Outside developer mode the layout must exist.
    respostas->clear();
    ID->ModoDevelop = false;
    // The removal must succeed: it shows that the layout was on disk, and that its absence is what
    // stops the next print.
    ASSERT_TRUE(QFile::remove(pasta.filePath(QStringLiteral("System/Reports/MapaExemplo.fr3"))));
    dialogo.BtnImprimirClick();
    EXPECT_TRUE(respostas->shownDialogs.empty());
    EXPECT_EQ(respostas->messages.size(), 1u);
}

// The trace printed to a PDF gives back its words as typed.
TEST_F(Develop, ThePrintedTraceReadsAsTyped)
{
    TFormDevelop janela;
    // Holds "fi" and "ffl", which fonts often draw as one joined glyph, and an accented letter;
    // each must come back from the PDF as separate, correct characters.
    const QString texto = QStringLiteral("Fluxos financeiros: affluent, eficiência");
    janela.AdvMemo1->setPlainText(texto);
    const QString pdf = pasta.filePath(QStringLiteral("Traco.pdf"));
    respostas->dialogs.push_back([&](QDialog &d) {
        // A reference cast throws if another dialog turns up, so a wrong dialog cannot pass
        // unnoticed.
        dynamic_cast<QPrintDialog &>(d).printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    janela.btnImprimirClick();
    const QString lido = pdfText(pdf);
    EXPECT_TRUE(lido.contains(texto)) << lido.toStdString();
}
