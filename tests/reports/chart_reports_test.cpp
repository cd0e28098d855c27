/*
 * Covers the reports that start from the charts of accounts: the evolution of an account's balance
 * by period and the printed chart. The balance calculation is first tested alone with fixed
 * numbers, then through its form against totals of the fixture's journal. The chart listing is
 * tested as a request run against the database and then through its dialog. Both forms are also
 * opened through the hooks of TFramePlanos, which is how the charts frame reaches them.
 */
#include "random_journal.h"
#include "valor_do_pedido.h"

#include "ledger/charts/frame_planos.h"
#include "platform/db/cursor.h"
#include "platform/report/exports.h"
#include "reports/dialogs/form_mapa_planos.h"
#include "reports/dialogs/form_planos_saldos_evo.h"
#include "reports/runner/report_files.h"
#include "support/scope_exit.h"

#include "core/helpers/opcoes_registadas.h"
#include "core/main_window/radio_group.h"
#include "support/exported_bytes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace
{

// Gives the expected amount the type of the row's fields, where a missing value (a blank cell)
// differs from an amount of zero.
std::optional<Money> m(qint64 cents)
{
    return Money::fromCents(cents);
}

// A period shows its running balance if it is not after the current one or if it had movements.
// With current period 5 the balance appears in 0 to 5 and again in 9, but not in 6 to 8.
TEST(SaldosEvolutivos, RunningBalanceUpToTheCurrentPeriodAndWhereverItMoved)
{
    // Period 0 brings 100000, period 3 takes 15000 net (5000 - 20000) and period 9 takes 1000, so
    // the balance goes 100000, 85000, 84000.
    std::array<Money, 16> deb{}, cre{};
    deb[0] = Money::fromCents(100000);
    deb[3] = Money::fromCents(5000);
    cre[3] = Money::fromCents(20000);
    cre[9] = Money::fromCents(1000);
    deb[15] = Money::fromCents(777); // the sixteenth column is not shown

    // comSaldo lists the periods whose running balance must be filled in; in the others it must be
    // missing, not zero.
    struct Caso {
        int mesActual;
        std::vector<int> comSaldo;
    };
    const Caso casos[] = {{5, {0, 1, 2, 3, 4, 5, 9}}, {14, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mesActual);
        const auto linhas = CalcularSaldosEvolutivos(deb, cre, c.mesActual);
        ASSERT_EQ(linhas.size(), 15u);
        EXPECT_EQ(linhas[0].mes, QStringLiteral("Abe"));
        EXPECT_EQ(linhas[3].mes, QStringLiteral("Mar"));
        EXPECT_EQ(linhas[14].mes, QStringLiteral("Enc"));
        for (int i = 0; i < 15; ++i) {
            const bool comSaldo = std::find(c.comSaldo.begin(), c.comSaldo.end(), i) != c.comSaldo.end();
            EXPECT_EQ(linhas[i].saldo.has_value(), comSaldo) << i;
        }
        // These amounts do not depend on the current period, so they are the same in both cases.
        EXPECT_EQ(linhas[3].debito, m(5000));
        EXPECT_EQ(linhas[3].credito, m(20000));
        EXPECT_EQ(linhas[3].saldoMes, m(-15000));
        EXPECT_EQ(linhas[3].saldo, m(85000));
        // A credit alone: no debit shown, a negative period balance.
        EXPECT_FALSE(linhas[9].debito.has_value());
        EXPECT_EQ(linhas[9].saldoMes, m(-1000));
        EXPECT_EQ(linhas[9].saldo, m(84000));
        // A period without movements leaves its own columns blank even where the running balance
        // is shown.
        EXPECT_FALSE(linhas[1].saldoMes.has_value());
        EXPECT_FALSE(linhas[1].debito.has_value());
    }
    // 84000 and not 84777: the sixteenth column must stay out of the sum as well as out of the
    // rows.
    EXPECT_EQ(CalcularSaldosEvolutivos(deb, cre, 14)[14].saldo, m(84000));
}

// Gives each test one open cursor per chart, ordered by account code, and a context tied to the
// fixture's database.
class ChartReportsTest : public JournalFixture
{
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        // The base SetUp may have stopped at a fatal assertion, which does not stop this one by
        // itself.
        if (HasFatalFailure())
            return;
        for (int p = 0; p < 3; ++p) {
            cursores[p] = std::make_unique<db::Cursor>(firma);
            cursores[p]->setTable(QString::fromLatin1(kTabela[p]));
            cursores[p]->setIndexFields({QString::fromLatin1(kCodigo[p])});
            cursores[p]->open();
        }
        contexto = ContextoMapaDoPrograma();
        contexto.ligacao = [this](const QString &) -> db::Database & { return firma; };
    }
    void TearDown() override
    {
        // The cursors were built on the fixture's database, so they are released before the base
        // class takes it down.
        for (auto &c : cursores)
            c.reset();
        JournalFixture::TearDown();
    }

    std::unique_ptr<db::Cursor> cursores[3];
    ContextoMapa contexto;
};

// Steps through every account of the three charts with the form's own navigator and compares the
// fifteen rows with the journal totals.
TEST_F(ChartReportsTest, TheBalanceEvolutionOfEveryAccountEqualsItsChartColumns)
{
    TFormPlanosSaldosEvo evo;
    // Set before the context is passed on, as the form gets its current period from there.
    contexto.mes = 14; // every period shows its running balance
    evo.DefinirContexto(contexto);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        // The form counts the charts from 1, while the fixture's arrays count them from 0.
        evo.Plano = p + 1;
        evo.DefinirCursor(cursores[p].get());
        cursores[p]->first();
        evo.show();
        int contas = 0;
        for (;;) {
            const QString conta = evo.ContaActual;
            ASSERT_EQ(conta, cursores[p]->asString(QString::fromLatin1(kCodigo[p])));
            const QString tipo = cursores[p]->asString(QString::fromLatin1(kTipo[p]));
            // Only accounts of type "M" can open the journal from here.
            EXPECT_EQ(evo.btnDiario->isEnabled(), tipo == QLatin1String("M")) << conta.toStdString();
            EXPECT_TRUE(
                evo.NxHeaderPanel1->text().startsWith(QStringLiteral("Conta ") + conta + QStringLiteral(" :   ")));
            const auto &linhas = evo.Linhas();
            for (int i = 0; i < 15; ++i) {
                // A blank cell is read as zero, because the journal total of a period without
                // movements is zero.
                EXPECT_EQ(linhas[i].saldoMes.value_or(Money()).raw(), saldoNoPlano(p, conta, i, i)) << i;
                EXPECT_EQ(linhas[i].saldo.value_or(Money()).raw(), saldoNoPlano(p, conta, 0, i)) << i;
            }
            ++contas;
            // Tested before moving on, so the last account is checked too and the navigator is not
            // asked to go beyond it.
            if (cursores[p]->recNo() == cursores[p]->recordCount())
                break;
            evo.DBNavigator1[2]->click(); // next: the table follows the cursor
        }
        EXPECT_EQ(contas, cursores[p]->recordCount());
        evo.DBNavigator1[0]->click();
        EXPECT_EQ(cursores[p]->recNo(), 1);
        evo.hide();
    }
}

// Opens the form through the charts frame's hook, prints it, and then follows its button to the
// journals report.
TEST_F(ChartReportsTest, TheBalanceEvolutionPrintsItsTableAndOpensTheAccountsJournal)
{
    TFormPlanosSaldosEvo evo;
    evo.DefinirContexto(contexto);
    evo.DefinirCursor(cursores[0].get());
    const Linha &l = linhas.front();
    // The form shows the account the cursor stands on, so the cursor is placed before the form is
    // opened.
    ASSERT_TRUE(cursores[0]->locate({QString::fromLatin1(kCodigo[0])}, {l.conta[0]}));
    // The charts frame opens it on its chart.
    respostas->dialogs.push_back([&](QDialog &d) {
        d.show();
        return 0;
    });
    ASSERT_TRUE(TFramePlanos::AbrirSaldosEvolutivos);
    TFramePlanos::AbrirSaldosEvolutivos(1);
    EXPECT_EQ(evo.ContaActual, l.conta[0]);

    QByteArray csv;
    respostas->dialogs.push_back([&](QDialog &) {
        csv = exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv);
        return 0;
    });
    evo.btnImprimir->click();
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    const QString texto = QString::fromUtf8(csv);
    EXPECT_TRUE(texto.contains(QStringLiteral("Saldos Evolutivos - Plano Geral")));
    EXPECT_TRUE(texto.contains(evo.NxHeaderPanel1->text()));
    // The form's rows are lent to the report only for the printing and must not stay registered
    // afterwards.
    EXPECT_FALSE(frxReport1().dataSetNames().contains(QStringLiteral("frxSaldosEvolutivos")));

    // The journal button hands the chart and the account to the journals report.
    QVariantList pedido;
    // Stands in for the journals report and keeps the values it is handed, so nothing is opened.
    RegistarOpcaoComValores(QStringLiteral("TFormMapaDiarios.Conta"), [&](const QVariantList &v) {
        pedido = v;
        return QVariant(0);
    });
    // The handler writes to a local variable. This guard is declared after that variable and so
    // runs before it is destroyed, taking the handler out however the test ends.
    const ScopeExit retirar([] { RegistarOpcaoComValores(QStringLiteral("TFormMapaDiarios.Conta"), {}); });
    evo.btnDiario->click();
    // The journals report counts charts from 0, so the form's chart 1 is passed as 0.
    EXPECT_EQ(pedido, (QVariantList{0, l.conta[0]}));
    evo.hide();
}

// Each level adds the accounts one step further down: level 1 brings in "911" and "912", level 2
// adds "9121". The second part checks the order by name.
TEST_F(ChartReportsTest, ChartPrintingListsTheLevelInTheChosenOrder)
{
    struct Caso {
        int plano, nivel;
        bool alfabetica;
        std::vector<const char *> contas;
    };
    // Codes sort as text, so "9121" comes before "92". The last two rows expect the same list,
    // whichever order is asked for.
    const Caso casos[] = {
        {1, 0, false, {"9", "91", "92"}},
        {1, 1, false, {"9", "91", "911", "912", "92"}},
        {1, 2, false, {"9", "91", "911", "912", "9121", "92"}},
        {2, 3, false, {"C", "C1", "C11", "C12", "C2", "C21", "C211", "C212"}},
        {2, 3, true, {"C", "C1", "C11", "C12", "C2", "C21", "C211", "C212"}},
    };
    for (const Caso &c : casos) {
        OpcoesPlanos o;
        o.plano = c.plano;
        o.nivel = c.nivel;
        o.alfabetica = c.alfabetica;
        const PedidoMapa p = PedidoPlanos(o);
        // The level is counted from 0 in the options and from 1 in the request, and the order
        // becomes 3 by name or 2 by code.
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_TIPOS")), QVariant(c.nivel + 1));
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Nivel do Plano")), QVariant(c.nivel + 1));
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Ordem do Plano")), QVariant(c.alfabetica ? 3 : 2));
        const auto rows = correrPedido(p);
        QStringList lidas, esperadas;
        for (int r = 0; r < rows->rowCount(); ++r)
            lidas << rows->value(r, QStringLiteral("Conta")).toString();
        for (const char *e : c.contas)
            esperadas << QString::fromLatin1(e);
        EXPECT_EQ(lidas, esperadas);
    }

    // The general chart by name: every account, names in order.
    OpcoesPlanos o;
    o.alfabetica = true;
    // The same code at both ends takes in the whole branch, which is why the count below uses
    // every code starting with 2.
    o.contaIni = QStringLiteral("2");
    o.contaFim = QStringLiteral("2");
    const PedidoMapa p = PedidoPlanos(o);
    EXPECT_EQ(p.nomeMapa, QStringLiteral("MapaPlanoGeral"));
    correrPedido(p);
    // Reads the shared query that correrPedido has just left open.
    const TQueryMapas &q = QueryMapas();
    db::Statement n(firma, QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaCon LIKE '2%'"));
    ASSERT_TRUE(n.step());
    ASSERT_EQ(q.RecordCount(), n.asInteger(0));
    // Neighbours are compared without regard to case, and equal names are allowed.
    for (int r = 1; r < q.RecordCount(); ++r)
        EXPECT_LE(QString::compare(q.rows()->value(r - 1, QStringLiteral("Descricao")).toString().toCaseFolded(),
                                   q.rows()->value(r, QStringLiteral("Descricao")).toString().toCaseFolded()),
                  0)
            << r;
}

// Changes the level after printing and then closes, so the last two checks show that both choices
// return to their defaults.
TEST_F(ChartReportsTest, TheChartsPrintButtonOpensTheDialogOnItsChartAndClosingResetsIt)
{
    TFormMapaPlanos dialogo;
    dialogo.DefinirContexto(contexto);
    QString csv;
    respostas->dialogs.push_back([&](QDialog &d) {
        d.show();
        // This hook takes the chart counted from 0, unlike the one for the balance evolution.
        EXPECT_EQ(dialogo.RadioGroupPlano->ItemIndex(), 1);
        EXPECT_EQ(dialogo.RadioGroupNivel->ItemIndex(), 3);
        EXPECT_TRUE(dialogo.EditIni->text().isEmpty());
        // The preview opens from inside the dialog, so its answer is queued from within the
        // dialog's own answer, just before the click.
        respostas->dialogs.push_back([&](QDialog &) {
            csv = QString::fromUtf8(exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv));
            return 0;
        });
        dialogo.btnImprimir->click();
        dialogo.RadioGroupNivel->SetItemIndex(0);
        dialogo.reject();
        return 0;
    });
    ASSERT_TRUE(TFramePlanos::AbrirMapaPlanos);
    TFramePlanos::AbrirMapaPlanos(1);
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("Plano de Contas - Contabilidade Analítica")));
    // An account below "9121", the deepest code expected at level 2, so it proves that the level
    // preselected by the dialog was used.
    EXPECT_TRUE(csv.contains(QStringLiteral("Analítica 91211"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QStringLiteral("11 contas")));
    EXPECT_EQ(dialogo.RadioGroupPlano->ItemIndex(), 0);
    EXPECT_EQ(dialogo.RadioGroupNivel->ItemIndex(), 3);
}

} // namespace
