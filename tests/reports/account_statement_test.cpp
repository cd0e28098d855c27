/*
 * Checks the account statement report from its queries up to the printed pages. The fixture's
 * journal is the reference: the first tests run the statement queries directly and compare each
 * row with totals worked out from the journal lines. A second group checks how the options become
 * a print request, with no database involved. The last group drives the dialog itself, queuing an
 * answer for the preview and then clicking print, so that the prepared report can be read while
 * the preview is up. QueryMapas() and frxReport1() are shared by the program, so results must be
 * read before the next run replaces them.
 */
#include "random_journal.h"
#include "valor_do_pedido.h"

#include "platform/db/cursor.h"
#include "platform/report/exports.h"
#include "reports/dialogs/form_mapa_extractos.h"
#include "reports/runner/report_files.h"

#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "support/exported_bytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <set>

namespace
{

// Indexed by chart number: 0 general, 1 analytic, 2 cost centres. The same number indexes
// Linha::conta, kTabela and kCodigo, so the order must match theirs.
const char *const kNomes[] = {"MapaExtractoGeral", "MapaExtractoAnalitico", "MapaExtractoCustos"};

// Runs a statement query without the dialog or the layout, so a failure here points to the query
// and not to the printing.
class AccountStatementTest : public JournalFixture
{
protected:
    // Leaves its result open in the shared QueryMapas(), where the caller reads it; a second call
    // replaces the first result. The default account range is the one that PedidoExtracto asks for
    // when no accounts are given.
    void correr(int plano, bool todos, int de, int ate, const QString &ini = QStringLiteral("0"),
                const QString &fim = QStringLiteral("999999999999999"), bool origem = false)
    {
        TQueryMapas &q = QueryMapas();
        q.loadFromFile(pasta.filePath(
            FicheiroQueryMapa(QString::fromLatin1(kNomes[plano]) + (todos ? QStringLiteral("Todos") : QString()))));
        q.Prepare();
        // The parameters are set after Prepare and before Open, since the rows must come from this
        // call's range.
        q.setParam(QStringLiteral("Par_CONTA_I"), ini);
        q.setParam(QStringLiteral("Par_CONTA_F"), fim);
        q.setParam(QStringLiteral("Par_MES_I"), de);
        q.setParam(QStringLiteral("Par_MES_F"), ate);
        q.setParam(QStringLiteral("Par_CONTA_ORIGEM"), origem);
        q.Open();
    }

    // Amounts are compared as Money's raw integer, so the sums are exact and no rounding can hide
    // a difference.
    static qint64 raw(const QVariant &v) { return v.value<Money>().raw(); }
};

// Replays the expected result from the journal lines for each chart, range and query variant, then
// walks the rows once. It checks the running balance row by row, the opening row, the account
// order and the number of lines per account.
TEST_F(AccountStatementTest, TheRunningBalanceAtTheEndOfTheRangeIsTheChartBalance)
{
    // Periods run from 0 to 14, both ends included; ini and fim are account codes compared as
    // text.
    struct Caso {
        int de, ate;
        const char *ini;
        const char *fim;
    };
    // The whole year, the first period alone (nothing can come before it), a middle one and the
    // last one (everything else comes before it). The last two cases add account limits of equal
    // and of different lengths.
    const Caso casos[] = {{0, 14, "0", "999999999999999"},
                          {0, 0, "0", "999999999999999"},
                          {3, 3, "0", "999999999999999"},
                          {14, 14, "0", "999999999999999"},
                          {5, 5, "2", "6"},
                          {13, 13, "912", "92"}};
    for (int p = 0; p < 3; ++p)
        for (const Caso &c : casos)
            for (bool todos : {false, true}) {
                SCOPED_TRACE(testing::Message() << "plano " << p << " " << c.de << ".." << c.ate << " " << c.ini << ".."
                                                << c.fim << (todos ? " todos" : ""));
                const QString ini = QString::fromLatin1(c.ini), fim = QString::fromLatin1(c.fim);
                // A lower limit of "0" stands for no limits at all, and the upper one is then not
                // looked at.
                const bool semLimite = ini == QLatin1String("0");
                auto dentro = [&](const QString &conta) {
                    // The upper limit takes in the accounts below it, because only as many
                    // characters as it has are compared. With "2" to "6", account "6123" is cut to
                    // "6" and is inside. With "912" to "92", "9121" is inside, while "91" is left
                    // out because it sorts before "912".
                    return semLimite || (conta >= ini && conta.left(fim.size()) <= fim);
                };
                // What the journal says each account of the range must show.
                std::map<QString, int> linhasNoIntervalo;
                // Accounts moved at any time up to the end of the range, even if only before its
                // start. They have a balance to show but possibly no line inside the range.
                std::set<QString> movimentadas;
                for (const Linha &l : linhas)
                    if (dentro(l.conta[p]) && l.mes <= c.ate) {
                        // A line of period 2 with the range 3 to 3 counts here but not in
                        // linhasNoIntervalo.
                        movimentadas.insert(l.conta[p]);
                        if (l.mes >= c.de)
                            ++linhasNoIntervalo[l.conta[p]];
                    }

                correr(p, todos, c.de, c.ate, ini, fim);
                const auto rows = QueryMapas().rows();
                std::map<QString, int> lidas;
                QString anterior;
                qint64 saldo = 0;
                // Balances the account just finished. It has to run before anterior and saldo are
                // overwritten, and does nothing while no account has been read yet.
                auto fecharConta = [&] {
                    if (!anterior.isEmpty()) {
                        // The opening row brings periods 0 to de - 1 and the lines bring de to
                        // ate, so together they must give 0 to ate. For the range 3 to 3 that is 0
                        // to 2 plus period 3.
                        EXPECT_EQ(saldo, saldoNoPlano(p, anterior, 0, c.ate)) << anterior.toStdString();
                    }
                };
                for (int r = 0; r < rows->rowCount(); ++r) {
                    const QString conta = rows->value(r, QStringLiteral("Conta")).toString();
                    if (conta != anterior) {
                        fecharConta();
                        // Strictly greater, so an account whose rows were split by another
                        // account's would fail here too. The first account passes because anterior
                        // starts empty.
                        ASSERT_LT(anterior, conta) << "accounts in code order";
                        anterior = conta;
                        saldo = 0;
                        // Creates the entry with a count of zero, so an account that shows only
                        // its opening row is still recorded as read.
                        lidas[conta];
                    }
                    const qint64 deb = raw(rows->value(r, QStringLiteral("Debito")));
                    const qint64 cre = raw(rows->value(r, QStringLiteral("Credito")));
                    saldo += deb - cre;
                    // The query's own balance must restart with each account and include the row
                    // it stands on.
                    EXPECT_EQ(raw(rows->value(r, QStringLiteral("Saldo"))), saldo);
                    // Tipo 0 marks the opening row; the other rows are journal lines and are the
                    // ones counted.
                    if (rows->value(r, QStringLiteral("Tipo")).toInt() == 0) {
                        // The opening row carries periods 0 to the one before the range.
                        EXPECT_GT(c.de, 0);
                        // The row may carry the earlier periods as a debit, a credit or both; only
                        // the difference is fixed.
                        EXPECT_EQ(deb - cre, saldoNoPlano(p, conta, 0, c.de - 1)) << conta.toStdString();
                        EXPECT_EQ(rows->value(r, QStringLiteral("Descritivo")).toString(),
                                  QStringLiteral("Saldo anterior"));
                    } else {
                        ++lidas[conta];
                        const int mes = rows->value(r, QStringLiteral("Mes")).toInt();
                        EXPECT_TRUE(mes >= c.de && mes <= c.ate);
                    }
                }
                // The loop closes an account when the next one begins, so the last one is closed
                // here.
                fecharConta();

                std::map<QString, int> esperadas = linhasNoIntervalo;
                // The wider query adds the accounts moved only before the range, with zero lines.
                // Indexing the map creates a missing entry and leaves existing counts as they are.
                if (todos)
                    for (const QString &conta : movimentadas)
                        esperadas[conta];
                // Comparing whole maps catches a missing account, an extra one and a wrong number
                // of lines alike.
                EXPECT_EQ(lidas, esperadas);
            }
}

// In the general chart the origin is the analytic and the cost account of the line, joined by a
// space. In the analytic chart it only has to be filled in, and without the option it must be
// empty.
TEST_F(AccountStatementTest, TheOriginAccountIsShownOnlyWhenAsked)
{
    correr(0, false, 0, 14, QStringLiteral("0"), QStringLiteral("999999999999999"), true);
    const Linha &l = linhas.front();
    const auto rows = QueryMapas().rows();
    bool achada = false;
    // An account can have many rows with different origins, so it is enough that one of them shows
    // the pair of the first journal line.
    for (int r = 0; r < rows->rowCount(); ++r)
        if (rows->value(r, QStringLiteral("Conta")).toString() == l.conta[0])
            achada |= rows->value(r, QStringLiteral("ContaOrigem")).toString() == l.conta[1] + u' ' + l.conta[2];
    EXPECT_TRUE(achada);

    correr(1, false, 0, 14, QStringLiteral("0"), QStringLiteral("999999999999999"), true);
    for (int r = 0; r < QueryMapas().RecordCount(); ++r)
        EXPECT_FALSE(QueryMapas().rows()->value(r, QStringLiteral("ContaOrigem")).toString().isEmpty());
    // The last argument is left at its default here, so the origin is not asked for.
    correr(2, false, 0, 14);
    for (int r = 0; r < QueryMapas().RecordCount(); ++r)
        EXPECT_TRUE(QueryMapas().rows()->value(r, QStringLiteral("ContaOrigem")).toString().isEmpty());
}

// Builds print requests from options alone and reads back their parameters and variables; no query
// is run.
TEST(PedidoExtractoTest, PeriodsTitlesAndQueryFollowTheOptions)
{
    // item is the position in the list of months, while de and ate are the periods it must become.
    struct Caso {
        int item, de, ate;
        const char *mes;
    };
    // Item 0 is the whole year and items 1 to 15 are one period each, one less than the item: item
    // 4 gives period 3. Items 16 and 17 repeat periods 13 and 14 and differ from items 14 and 15
    // only in the title.
    const Caso casos[] = {{0, 0, 14, "ANUAL / 2024"},
                          {1, 0, 0, "Abertura / 2024"},
                          {4, 3, 3, "Março / 2024"},
                          {14, 13, 13, "Regularizações / 2024"},
                          {15, 14, 14, "Encerramento / 2024"},
                          {16, 13, 13, "Antes do Fecho / 2024"},
                          {17, 14, 14, "Depois do Fecho / 2024"}};
    for (const Caso &c : casos) {
        OpcoesExtracto o;
        o.itemMes = c.item;
        o.ano = 2024;
        const PedidoMapa p = PedidoExtracto(o);
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_MES_I")), QVariant(c.de)) << c.item;
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_MES_F")), QVariant(c.ate)) << c.item;
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Mes do Mapa")).toString(), QString::fromUtf8(c.mes));
    }

    // mapa names the layout and query the query file; they part ways when accounts without
    // movements are wanted.
    struct Plano {
        int plano;
        bool todos;
        const char *mapa, *query, *titulo;
    };
    const Plano planos[] = {
        {0, false, "MapaExtractoGeral", "MapaExtractoGeral", "Extractos de Conta - Contabilidade Geral"},
        {1, true, "MapaExtractoAnalitico", "MapaExtractoAnaliticoTodos",
         "Extractos de Conta - Contabilidade Analítica"},
        {2, true, "MapaExtractoCustos", "MapaExtractoCustosTodos", "Extractos de Conta - Centros de Custo"},
    };
    for (const Plano &c : planos) {
        OpcoesExtracto o;
        o.plano = c.plano;
        o.contasSemMovimentos = c.todos;
        o.contaOrigem = true;
        o.umaContaPorPagina = true;
        const PedidoMapa p = PedidoExtracto(o);
        EXPECT_EQ(p.nomeMapa, QString::fromLatin1(c.mapa));
        EXPECT_EQ(p.query(), QString::fromLatin1(c.query));
        EXPECT_EQ(p.planoDetalhe, c.plano);
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Titulo do Mapa")).toString(), QString::fromUtf8(c.titulo));
        // No accounts were given in the options, so the request must carry the open range and not
        // empty limits.
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_CONTA_I")), QVariant(QStringLiteral("0")));
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_CONTA_F")),
                  QVariant(QStringLiteral("999999999999999")));
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_CONTA_ORIGEM")), QVariant(true));
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Uma conta por pagina")), QVariant(true));
        // Not set in the options, so it must stay off even though the other page option is on.
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Titulo so na primeira pagina")), QVariant(false));
    }
}

// Adds the dialog, with its database connection and its three chart lookups pointed at the
// fixture's company.
class AccountStatementDialogTest : public AccountStatementTest
{
protected:
    void SetUp() override
    {
        AccountStatementTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be asked for
        // here before the database is used.
        if (HasFatalFailure())
            return;
        for (int p = 0; p < 3; ++p) {
            consultas[p] = std::make_unique<db::Cursor>(firma);
            consultas[p]->setTable(QString::fromLatin1(kTabela[p]));
            consultas[p]->setIndexFields({QString::fromLatin1(kCodigo[p])});
            consultas[p]->open();
        }
        // Starts from the program's own context and replaces just the connection and the lookups.
        // The context holds plain pointers to the cursors, which stay owned by the fixture.
        ContextoMapa c = ContextoMapaDoPrograma();
        c.ligacao = [this](const QString &) -> db::Database & { return firma; };
        c.tbSelPlaGer = consultas[0].get();
        c.tbSelPlaAna = consultas[1].get();
        c.tbSelPlaCus = consultas[2].get();
        dialogo = std::make_unique<TFormMapaExtractos>();
        dialogo->DefinirContexto(c);
    }
    void TearDown() override
    {
        // The dialog goes first because its context points at the cursors, and the cursors go
        // before the base class takes down the database they were built on.
        dialogo.reset();
        for (auto &c : consultas)
            c.reset();
        AccountStatementTest::TearDown();
    }

    // Prints with the dialog's present options and returns the report as CSV text. The result is
    // empty if no preview was opened.
    QString imprimirCsv()
    {
        QByteArray bytes;
        // Queued before the click, because the answer is needed while the click is being handled.
        // It writes to a local of this method, so it has to be used up before the method returns.
        respostas->dialogs.push_back([&](QDialog &) {
            // The links have to be looked at while the preview is up, since they are expected to
            // be gone after printing.
            ligadoNaPrevia = frxReport1().isLinked(QStringLiteral("frxSelPlaGer")) ||
                             frxReport1().isLinked(QStringLiteral("frxSelPlaAna")) ||
                             frxReport1().isLinked(QStringLiteral("frxSelPlaCus"));
            bytes = exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv);
            return 0;
        });
        dialogo->btnImprimir->click();
        return QString::fromUtf8(bytes);
    }

    std::unique_ptr<db::Cursor> consultas[3];
    std::unique_ptr<TFormMapaExtractos> dialogo;
    // Set by imprimirCsv() and not cleared by it when no preview opens, so a test that prints
    // repeatedly resets it itself.
    bool ligadoNaPrevia = false;
};

// Closing the dialog puts the chart back to the first one, and by the next opening the month-only
// box and the account limit are clear. The title option is the exception and survives.
TEST_F(AccountStatementDialogTest, OpensOnTheCurrentPeriodWithTheChartsOwnOriginCaption)
{
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormMapaExtractos")));
    // Ticked before the first opening, so the last check shows that neither opening nor closing
    // clears it.
    dialogo->CheckBoxTitSoPag1->setChecked(true);
    dialogo->show();
    // The whole year, fifteen periods and the two closing choices: 1 + 15 + 2.
    EXPECT_EQ(dialogo->ComboBoxMes->count(), 18);
    EXPECT_EQ(dialogo->ComboBoxMes->currentIndex(), 4); // period 3
    EXPECT_EQ(dialogo->CheckBoxContaOrigem->text(), QStringLiteral("Imprimir a conta Analítica e Custo"));
    // The caption follows the chart at once, without the dialog being opened again.
    dialogo->RadioGroupPlano->SetItemIndex(1);
    EXPECT_EQ(dialogo->CheckBoxContaOrigem->text(), QStringLiteral("Imprimir a conta origem"));
    dialogo->CheckBoxSoMes->setChecked(true);
    dialogo->EditIni->setText(QStringLiteral("9"));
    dialogo->reject();
    EXPECT_EQ(dialogo->RadioGroupPlano->ItemIndex(), 0);

    dialogo->show();
    EXPECT_FALSE(dialogo->CheckBoxSoMes->isChecked());
    EXPECT_TRUE(dialogo->EditIni->text().isEmpty());
    EXPECT_TRUE(dialogo->CheckBoxTitSoPag1->isChecked()); // kept from one opening to the next
    dialogo->reject();
}

// Prints the three charts from one open dialog, so a lookup or an option left over from one chart
// would show in the next.
TEST_F(AccountStatementDialogTest, PrintsEachAccountUnderItsNameAndUnlinksTheLookupAfterwards)
{
    dialogo->show();
    dialogo->ComboBoxMes->setCurrentIndex(0); // ANUAL
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        dialogo->RadioGroupPlano->SetItemIndex(p);
        // Forgets the dialogs and messages of the previous chart; otherwise the count of one shown
        // dialog would fail on the second pass.
        respostas->clear();
        ligadoNaPrevia = false;
        const QString csv = imprimirCsv();
        ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
        ASSERT_EQ(respostas->shownDialogs.size(), 1u);
        EXPECT_TRUE(ligadoNaPrevia);
        EXPECT_FALSE(frxReport1().isLinked(QString::fromLatin1(p == 0   ? "frxSelPlaGer"
                                                               : p == 1 ? "frxSelPlaAna"
                                                                        : "frxSelPlaCus")));
        const Linha &l = linhas.front();
        // The expected name is read straight from the chart's table and not through the lookup
        // being tested.
        db::Statement d(firma, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                   .arg(QLatin1String(p == 0   ? "PlaDes"
                                                      : p == 1 ? "AnaDes"
                                                               : "CusDes"),
                                        QLatin1String(kTabela[p]), QLatin1String(kCodigo[p])));
        d.bind(1, l.conta[p]);
        ASSERT_TRUE(d.step());
        const QString cabecalho = QStringLiteral("Conta ") + l.conta[p] + QStringLiteral(" - ") + d.asString(0);
        EXPECT_TRUE(csv.contains(cabecalho)) << cabecalho.toStdString();
        EXPECT_TRUE(csv.contains(QStringLiteral("ANUAL / 2024")));
        // The account's closing balance is its chart balance for the year.
        const qint64 saldo = saldoNoPlano(p, l.conta[p], 0, 14);
        const QString texto = Money::fromRaw(saldo).toString(2, false);
        EXPECT_TRUE(csv.contains(QStringLiteral("Total da conta ") + l.conta[p])) << l.conta[p].toStdString();
        // The separator in front ties the amount to the start of a CSV field, so it cannot match
        // the tail of a longer figure.
        EXPECT_TRUE(csv.contains(QLatin1Char(';') + texto)) << texto.toStdString();
    }
    dialogo->reject();
}

// With the origin accounts or without, each chart's statement prints its
// column titles whole.
TEST_F(AccountStatementDialogTest, ItsColumnTitlesPrintWhole)
{
    dialogo->show();
    dialogo->ComboBoxMes->setCurrentIndex(0); // ANUAL
    for (int p = 0; p < 3; ++p)
        for (const bool origem : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(p).arg(origem).toStdString());
            dialogo->RadioGroupPlano->SetItemIndex(p);
            dialogo->CheckBoxContaOrigem->setChecked(origem);
            respostas->clear();
            // Starts with an entry so that a preview that never opens fails the test; an empty
            // list would look like success.
            QStringList cortados{QStringLiteral("not printed")};
            respostas->dialogs.push_back([&](QDialog &) {
                cortados = titulosCortados(frxReport1().prepared());
                return 0;
            });
            dialogo->btnImprimir->click();
            EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
        }
    dialogo->reject();
}

// The new names must come from the chart as it stands at printing time, since the lookup cursor
// was opened in SetUp, before these changes.
TEST_F(AccountStatementDialogTest, AccountsOpenedSinceTheChartWasReadPrintUnderTheirNames)
{
    // The chart's lookup was opened with the company; the user then opens
    // accounts (Plano Geral > Inserir, the journal's automatic openings)
    // and posts to them, and renames one that was there.
    const struct {
        const char *conta, *nome;
    } novas[] = {{"112", "Caixa da sede"}, {"122", "Banco do Norte"}, {"512", "Capital subscrito"}};
    for (const auto &n : novas)
        addAccount(Chart::Geral, QLatin1String(n.conta), QStringLiteral("M"), QString::fromUtf8(n.nome));
    qint64 nint = 900;
    for (const auto &n : novas) {
        // The two lines posted for an account share one number and carry the same amount on
        // opposite sides, so each document balances. The numbers used are 901 to 903.
        ++nint;
        post({QLatin1String(n.conta), QStringLiteral("9111"), QStringLiteral("C11"), 2, true, Money::fromRaw(100000)},
             nint);
        post({linhas.front().conta[0], QStringLiteral("9111"), QStringLiteral("C11"), 2, false, Money::fromRaw(100000)},
             nint);
    }
    // Written directly to the table, so the open cursor takes no part in the change.
    firma.exec(QStringLiteral("UPDATE PLA_GER SET PlaDes = 'Nome novo' WHERE PlaCon = :c"),
               {{QStringLiteral("c"), linhas.front().conta[0]}});

    dialogo->show();
    dialogo->ComboBoxMes->setCurrentIndex(0); // ANUAL
    const QString csv = imprimirCsv();
    for (const auto &n : novas) {
        const QString cabecalho =
            QStringLiteral("Conta ") + QLatin1String(n.conta) + QStringLiteral(" - ") + QString::fromUtf8(n.nome);
        EXPECT_TRUE(csv.contains(cabecalho)) << cabecalho.toStdString();
    }
    EXPECT_TRUE(csv.contains(QStringLiteral("Conta ") + linhas.front().conta[0] + QStringLiteral(" - Nome novo")));
    dialogo->reject();
}

TEST_F(AccountStatementDialogTest, EachPageOpensWithTheAccountWhoseLinesItCarries)
{
    dialogo->show();
    dialogo->ComboBoxMes->setCurrentIndex(0); // ANUAL
    report::RenderedReport paginas;
    QString titulo;
    respostas->dialogs.push_back([&](QDialog &previa) {
        // Takes a copy, because the pages are examined after the preview has closed.
        paginas = frxReport1().prepared();
        titulo = previa.windowTitle();
        return 0;
    });
    dialogo->btnImprimir->click();
    // The preview is named by the report's title, not by its layout's file.
    EXPECT_EQ(titulo, QStringLiteral("Extractos de Conta - Contabilidade Geral"));
    // One or two pages would give too few page breaks inside an account for the checks below to
    // mean much.
    ASSERT_GT(paginas.pages.size(), 2u);
    int continuadas = 0;
    for (int p = 0; p < int(paginas.pages.size()); ++p) {
        // Failures inside the loop are then reported with the page they belong to.
        SCOPED_TRACE(p);
        // The first band under the page's headings: never a line or a
        // total without its account's heading above it.
        const report::RenderedBand *primeira = nullptr;
        for (const report::RenderedBand &b : paginas.bands)
            if (b.page == p && b.type != report::BandType::PageHeader && b.type != report::BandType::ColumnHeader &&
                b.type != report::BandType::PageFooter) {
                primeira = &b;
                break;
            }
        ASSERT_NE(primeira, nullptr);
        EXPECT_EQ(primeira->type, report::BandType::GroupHeader);
        // Counts the pages that open with a heading printed again. Without at least one, the data
        // would not have tested the continuation at all.
        continuadas += primeira->repeated ? 1 : 0;
    }
    EXPECT_GT(continuadas, 0) << "an account goes on over a page";
    // The heading printed again names the account whose lines follow.
    for (const report::RenderedPage &pagina : paginas.pages) {
        QString cabecalho;
        // Items may have no band, shown by a negative index, so the index is checked before it is
        // used.
        for (const report::DrawItem &item : pagina.items)
            if (item.band >= 0 && paginas.bands[item.band].type == report::BandType::GroupHeader) {
                cabecalho = item.text;
                break;
            }
        EXPECT_TRUE(cabecalho.startsWith(QStringLiteral("Conta "))) << cabecalho.toStdString();
        // A heading that ends right after the dash is one whose account name was not found.
        EXPECT_FALSE(cabecalho.endsWith(QStringLiteral(" - "))) << cabecalho.toStdString();
    }
    dialogo->reject();
}

// The expected outline comes from the journal joined to the chart, in code order, so the test also
// covers the order and any repeated entry.
TEST_F(AccountStatementDialogTest, TheOutlineNamesEachAccountAtThePageItsStatementStarts)
{
    dialogo->show();
    dialogo->ComboBoxMes->setCurrentIndex(0); // ANUAL
    report::RenderedReport paginas;
    respostas->dialogs.push_back([&](QDialog &) {
        paginas = frxReport1().prepared();
        return 0;
    });
    dialogo->btnImprimir->click();
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();

    // From the books: the accounts the journal moves, with their names.
    QStringList esperado;
    db::Statement q(firma, QStringLiteral("SELECT DISTINCT m.MovCon, p.PlaDes FROM PLA_MOV m "
                                          "JOIN PLA_GER p ON p.PlaCon = m.MovCon ORDER BY m.MovCon"));
    while (q.step())
        esperado << QStringLiteral("Conta ") + q.asString(0) + QStringLiteral(" - ") + q.asString(1);
    // With only a few accounts the outline could match by chance of the data.
    ASSERT_GT(esperado.size(), 3);

    QStringList lido;
    for (const report::OutlineEntry &e : paginas.outline) {
        SCOPED_TRACE(e.text.toStdString());
        lido << e.text;
        // The entries are all at the top level; accounts are not nested under their parent
        // accounts.
        EXPECT_EQ(e.level, 0);
        // The first page that prints the account's heading.
        int primeira = -1;
        // The outer condition stops the search after the first page with the heading. Later pages
        // may print it again, and if no page has it, -1 is left to be compared.
        for (int p = 0; p < paginas.pages.size() && primeira < 0; ++p)
            for (const report::DrawItem &item : paginas.pages[p].items)
                if (item.text == e.text)
                    primeira = p;
        EXPECT_EQ(e.page, primeira);
    }
    EXPECT_EQ(lido, esperado);
    dialogo->reject();
}

} // namespace
