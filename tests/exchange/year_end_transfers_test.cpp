/*
 * Checks the year-end transfers of balances. TransferirSaldos gives each source account that has a
 * balance a pair of journal lines, one that empties it and one that puts the amount on its target.
 * The transfers go in two steps: the first empties classes 6 and 7 into result accounts of class
 * 8, the second gathers these in the final one, so the second needs the first to have run. The
 * tests call the function directly and then drive the two dialogs on the Portuguese, Angolan and
 * Mozambican charts. Most expected figures are taken before the transfer, from the chart by saldo
 * or from the journal by resultadosPorConta, and these two have opposite signs.
 */
#include "year_end_fixture.h"

#include "core/main_window/registo_opcoes.h"
#include "exchange/year_end/form_fim_de_ano_transferencias_811.h"
#include "exchange/year_end/form_fim_de_ano_transferencias_818.h"
#include "exchange/year_end/operacoes_fecho.h"
#include "exchange/year_end/transferencias_saldos.h"
#include "platform/ui/progress.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace
{

using YearEndTransfersTest = YearEndTest;

// The request for the first step, with 811 as the target of all three groups unless the test says
// otherwise. Only the second group can be left out, with g2. The document number is fixed, so a
// second run adds its lines to the same document.
PedidoTransferencia pedido811(const QString &t1 = QStringLiteral("811"), const QString &t2 = QStringLiteral("811"),
                              const QString &t3 = QStringLiteral("811"), bool g2 = true)
{
    PedidoTransferencia p;
    p.grupos = grupos811(true, t1, g2, t2, true, t3);
    p.diario = 30;
    p.nint = 990001;
    // Period 14 is inside the range the transfer clears, 0 to 14, so its own lines bring the
    // sources to zero there and a repeated run finds them empty.
    p.mes = 14;
    p.dataLancamento = QDate(2024, 12, 31);
    p.titulo = TituloTransferencia811;
    return p;
}

TEST_F(YearEndTransfersTest, SourceRangesCompareLeadingCharactersAsText)
{
    // The letters are no accounts at all: contem looks only at the source ranges, not at the
    // target.
    const QList<GrupoTransferencia> g = grupos811(true, "A", true, "B", true, "C");
    const GrupoTransferencia g818 = grupo818("818");
    // The cases sit on the edges of the ranges. 6799 belongs to 61..67 by its first two characters
    // and 8179 to 811..817 by its first three. As text, 6 and 60 come before 61, and 81 and 8101
    // before 811, so they are out.
    struct Caso {
        const char *conta;
        int grupo; // index in g, -1 none
        bool em818;
    } casos[] = {{"6", -1, false},   {"61", 0, false},    {"6211", 0, false}, {"6799", 0, false}, {"6811", 1, false},
                 {"6911", 2, false}, {"7111", 0, false},  {"7811", 1, false}, {"7911", 2, false}, {"60", -1, false},
                 {"8111", -1, true}, {"8179", -1, true},  {"817", -1, true},  {"818", -1, false}, {"819", -1, false},
                 {"81", -1, false},  {"8101", -1, false}, {"5", -1, false}};
    for (const Caso &c : casos) {
        int grupo = -1;
        // Ends at the first group that holds the account; -1 remains when none does.
        for (int i = 0; i < g.size() && grupo < 0; ++i)
            if (g[i].contem(QLatin1String(c.conta)))
                grupo = i;
        EXPECT_EQ(grupo, c.grupo) << c.conta;
        EXPECT_EQ(g818.contem(QLatin1String(c.conta)), c.em818) << c.conta;
    }
    // Unticked groups are not there at all.
    EXPECT_EQ(grupos811(true, "811", false, "x", false, "y").size(), 1);
}

TEST_F(YearEndTransfersTest, EachSourceGetsAPairOnItsTargetAndClearsPeriodsZeroToFourteen)
{
    // The values are diary, period, day, document, account, debit or not, cents and description.
    // 621 ends with 500,00 less 200,00, a debit of 300,00, while the two lines on 6811 cancel.
    lancar({1, 3, 1, 1, "621", true, 50000, "a"});
    lancar({1, 4, 1, 2, "621", false, 20000, "b"});
    lancar({1, 5, 1, 3, "711", false, 100000, "c"});
    lancar({1, 5, 1, 3, "6811", true, 10000, "d"});
    lancar({1, 6, 1, 4, "6811", false, 10000, "e"});
    lancar({1, 7, 1, 5, "6911", true, 4000, "f"});
    lancar({1, 8, 1, 6, "7811", false, 7000, "g"});
    lancar({1, 15, 1, 7, "7911", false, 2500, "h"}); // column 15 is not read

    ui::RecordedProgress progresso;
    const ResultadoTransferencia r =
        TransferirSaldos(firma(), pedido811("811", "8121", "8122"), DefaultRollUpLimit, &progresso);
    // The pairs are those of 621, 711, 6911 and 7811. 6811 has nothing left to move and 7911 has
    // only its line in period 15.
    EXPECT_EQ(r.pares, 4);
    EXPECT_TRUE(r.contasComErro.isEmpty());
    // The notes end with what each target took: 811 the debit of 621
    // (300,00) and the credit of 711 (1000,00), 8121 the credit of 7811,
    // 8122 the debit of 6911.
    EXPECT_EQ(progresso.notes, (QStringList{TituloTransferencia811, QString(), QString(),
                                            "Total transferido para a 811: 700,00 a crédito",
                                            "Total transferido para a 8121: 70,00 a crédito",
                                            "Total transferido para a 8122: 40,00 a débito"}));
    // The progress counts the rows of the whole chart, not just the accounts that are moved.
    EXPECT_EQ(progresso.maximum, firma().scalar("SELECT COUNT(*) FROM PLA_GER").toLongLong());
    EXPECT_EQ(progresso.position, progresso.maximum);

    const QList<LinhaEscrita> linhas = linhasDoDocumento(firma(), 14, 990001);
    // The line on the source comes first and the one on its target next. The sources follow the
    // order of their codes and not that of the groups: 6911, of the third group, stands before
    // 711, of the first. A source with a debit balance is credited and its target debited.
    struct Esperada {
        const char *conta;
        const char *descricao;
        bool debito;
        qint64 centimos;
    } esperadas[] = {
        {"621", "Transferência para a 811", false, 30000},  {"811", "Transferência da 621", true, 30000},
        {"6911", "Transferência para a 8122", false, 4000}, {"8122", "Transferência da 6911", true, 4000},
        {"711", "Transferência para a 811", true, 100000},  {"811", "Transferência da 711", false, 100000},
        {"7811", "Transferência para a 8121", true, 7000},  {"8121", "Transferência da 7811", false, 7000},
    };
    // The loop below reads eight lines by index, so another count has to stop the test here.
    ASSERT_EQ(linhas.size(), 8);
    for (int i = 0; i < 8; ++i) {
        const LinhaEscrita &l = linhas[i];
        const Esperada &e = esperadas[i];
        EXPECT_EQ(l.conta, QLatin1String(e.conta)) << i;
        EXPECT_EQ(l.descricao, QString::fromUtf8(e.descricao)) << i;
        EXPECT_EQ(l.debito, e.debito) << i;
        // MovTipo repeats the side of the line, "1" for a debit and "2" for a credit.
        EXPECT_EQ(l.tipo, e.debito ? QStringLiteral("1") : QStringLiteral("2")) << i;
        EXPECT_EQ(l.centimos, e.centimos) << i;
        EXPECT_EQ(l.dia, 31) << i;
        EXPECT_EQ(l.diario, 30) << i;
        EXPECT_EQ(l.data, QStringLiteral("2024-12-31")) << i;
    }
    for (const char *conta : {"621", "711", "6811", "6911", "7811"})
        EXPECT_TRUE(saldo(QLatin1String(conta), 0, 14).isZero()) << conta;
    // 300,00 of debit less 1000,00 of credit leaves 811 at -700,00, the "700,00 a crédito" of the
    // notes.
    EXPECT_EQ(saldo("811"), Money::fromCents(30000 - 100000));
    // Its line is in period 15, outside the range, so the balance stays where it was.
    EXPECT_EQ(saldo("7911"), Money::fromCents(-2500));

    // A second run finds nothing left to move, but moves what came since.
    lancar({1, 12, 1, 8, "621", true, 1234, "i"});
    progresso.notes.clear();
    EXPECT_EQ(TransferirSaldos(firma(), pedido811("811", "8121", "8122"), DefaultRollUpLimit, &progresso).pares, 1);
    // The eight lines of the first run and the new pair, all under one document number.
    EXPECT_EQ(linhasDoDocumento(firma(), 14, 990001).size(), 10);
    EXPECT_TRUE(saldo("621", 0, 14).isZero());
    EXPECT_EQ(saldo("811"), Money::fromCents(30000 - 100000 + 1234));
}

TEST_F(YearEndTransfersTest, TargetsAreCheckedOnlyForTickedGroups)
{
    // An empty string means the account is accepted. 81 is in the chart but takes no postings, and
    // 8999 is not there, which gives two different messages.
    EXPECT_EQ(ValidarContaDestino(firma(), "811"), QString());
    EXPECT_EQ(ValidarContaDestino(firma(), "81"), QStringLiteral("A conta 81 não é de movimento"));
    EXPECT_EQ(ValidarContaDestino(firma(), "8999"), QStringLiteral("A conta 8999 não existe"));

    // An unticked group with a missing target is neither refused nor moved.
    lancar({1, 3, 1, 1, "6811", true, 1000, "a"});
    lancar({1, 3, 1, 1, "621", true, 1000, "a"});
    // The false leaves out the second group and with it the target 8999, so nothing checks that
    // account.
    const ResultadoTransferencia r =
        TransferirSaldos(firma(), pedido811("811", "8999", "811", false), DefaultRollUpLimit, nullptr);
    EXPECT_EQ(r.pares, 1);
    EXPECT_EQ(saldo("6811"), Money::fromCents(1000));
}

TEST_F(YearEndTransfersTest, APairTheEngineObjectsToGoesBackAloneAndIsNoted)
{
    // The ledger account of 6911 is gone: posting its line opens it, which
    // takes the pair back; the other accounts are moved.
    lancar({1, 3, 1, 1, "6911", true, 1000, "a"});
    lancar({1, 3, 1, 1, "711", false, 3000, "b"});
    // Takes away the row above 6911 in the chart but leaves 6911 itself, so the account is still
    // found as a source and the trouble comes only when its line is posted.
    firma().exec("DELETE FROM PLA_GER WHERE PlaCon = '69'");

    ui::RecordedProgress progresso;
    const ResultadoTransferencia r = TransferirSaldos(firma(), pedido811(), DefaultRollUpLimit, &progresso);
    EXPECT_EQ(r.pares, 1);
    EXPECT_EQ(r.contasComErro, QStringList{"6911"});
    // The first two notes, the title and a blank one, are skipped. The error stands before the
    // totals, and these count only what was really moved: the 30,00 of 711.
    EXPECT_EQ(progresso.notes.mid(2), (QStringList{"  ERRO na transferência da conta 6911", QString(),
                                                   "Total transferido para a 811: 30,00 a crédito"}));
    EXPECT_EQ(saldo("6911"), Money::fromCents(1000));
    // The row of 69 that the posting opened is undone together with the pair.
    EXPECT_EQ(firma().scalar("SELECT COUNT(*) FROM PLA_GER WHERE PlaCon = '69'").toInt(), 0);
    // Just the pair of 711; neither line of 6911 is left.
    EXPECT_EQ(linhasDoDocumento(firma(), 14, 990001).size(), 2);
    EXPECT_EQ(saldo("811"), Money::fromCents(-3000));
}

TEST_F(YearEndTransfersTest, AFailureHalfWayLeavesTheYearAsItWas)
{
    lancar({1, 3, 1, 1, "621", true, 1000, "a"});
    lancar({1, 3, 1, 1, "711", false, 3000, "b"});
    // Taken after the entries are posted, so it already holds them and only the transfer could
    // make a difference.
    const QByteArray antes = ler(firma().fileName());
    // The first pair is written; the second fails in the database.
    firma().exec("CREATE TEMP TRIGGER falha BEFORE INSERT ON main.PLA_MOV WHEN NEW.MovCon = '711' "
                 "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END");
    // 621 comes before 711, so its pair is written when the trigger fires. Unlike an objection of
    // the engine, which costs one pair, an error of the database ends the run and takes all of it
    // back.
    EXPECT_THROW(TransferirSaldos(firma(), pedido811(), DefaultRollUpLimit, nullptr), db::Error);
    firma().exec("DROP TRIGGER falha");
    EXPECT_EQ(firma().scalar("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 14").toInt(), 0);
    EXPECT_EQ(saldo("621"), Money::fromCents(1000));
    EXPECT_TRUE(saldo("811").isZero());
    // The TEMP trigger is not part of the company's file, so creating and dropping it leaves these
    // bytes alone.
    EXPECT_EQ(ler(firma().fileName()), antes);
}

TEST_F(YearEndTransfersTest, RandomYearLeavesResultAccountsEmptyAndTheResultIn818)
{
    // The seed is fixed, so a failure comes back with the same documents.
    anoAleatorio(20241231, 400);
    Money resultado;
    // Reckoned before the transfer empties these accounts, and over periods 0 to 14 as the
    // transfer does. It is debits less credits, so a loss is positive.
    for (const QString &c : contasDeMovimento("67"))
        resultado += saldo(c, 0, 14);
    // With a result of zero, the checks on 811 and 818 would pass without anything having been
    // moved.
    ASSERT_FALSE(resultado.isZero());

    EXPECT_TRUE(TransferirSaldos(firma(), pedido811(), DefaultRollUpLimit, nullptr).contasComErro.isEmpty());
    for (const QString &c : contasDeMovimento("67"))
        ASSERT_TRUE(saldo(c, 0, 14).isZero()) << c.toStdString();
    // The random documents use classes 1 to 7 only, so 811 was empty before and must now hold
    // exactly the result.
    EXPECT_EQ(saldo("811"), resultado);

    PedidoTransferencia p = pedido811();
    // The second step: the same request with one group, 811 to 817 into 818, and a document number
    // of its own.
    p.grupos = {grupo818("818")};
    p.nint = 990002;
    EXPECT_TRUE(TransferirSaldos(firma(), p, DefaultRollUpLimit, nullptr).contasComErro.isEmpty());
    // Not just 811: no other movement account of class 8 may keep a balance.
    for (const QString &c : contasDeMovimento("8"))
        EXPECT_TRUE(c == QLatin1String("818") || saldo(c).isZero()) << c.toStdString();
    EXPECT_EQ(saldo("818"), resultado);
    // The books still balance, class by class.
    Money total;
    // The documents balance and so does each pair of the transfers, so the classes must add up to
    // zero; a line posted on one side only would show here.
    for (const char *classe : {"1", "2", "3", "4", "5", "6", "7", "8"})
        total += saldo(QLatin1String(classe));
    EXPECT_TRUE(total.isZero());
}

TEST_F(YearEndTransfersTest, RandomAngolanYearGoesToTheChosenResultAccount)
{
    // Has to come before the random year, which picks its accounts from the chart in use at that
    // moment.
    usarPlanoAngolano();
    anoAleatorio(7, 300);
    Money resultado;
    for (const QString &c : contasDeMovimento("67"))
        resultado += saldo(c, 0, 14);
    // 811 only groups the Angolan accounts: the year's result goes to 8111.
    EXPECT_EQ(ValidarContaDestino(firma(), "811"), QStringLiteral("A conta 811 não é de movimento"));
    EXPECT_TRUE(TransferirSaldos(firma(), pedido811("8111", "8111", "8111"), DefaultRollUpLimit, nullptr)
                    .contasComErro.isEmpty());
    for (const QString &c : contasDeMovimento("67"))
        ASSERT_TRUE(saldo(c, 0, 14).isZero()) << c.toStdString();
    EXPECT_EQ(saldo("8111"), resultado);
    // 811 is the account above 8111, so it shows the same balance although nothing is posted to it
    // directly.
    EXPECT_EQ(saldo("811"), resultado);
}

// Credits less debits of the journal lines of periods 0 to 14 on the
// accounts whose code matches `filtro` (an SQL condition on MovCon), one
// figure per account: the income statement's arithmetic done by hand.
QMap<QString, Money> resultadosPorConta(db::Database &firma, const QString &filtro)
{
    QMap<QString, Money> r;
    // The filter is pasted into the SQL. The brackets around it matter, since callers join
    // conditions with OR: without them the period limit would apply to the first condition only.
    db::Statement s(firma, QStringLiteral("SELECT MovCon, SUM(CASE WHEN MovDeb <> 0 THEN -MovValor ELSE MovValor END) "
                                          "FROM PLA_MOV WHERE MovMes BETWEEN 0 AND 14 AND (%1) GROUP BY MovCon")
                               .arg(filtro));
    // An account whose lines cancel stays in the map with a zero, while one without lines is
    // absent. The closing checks rely on this when they expect each figure to be zero.
    while (s.step())
        r.insert(s.asString(0), s.asMoney(1));
    return r;
}

Money total(const QMap<QString, Money> &contas)
{
    Money t;
    for (const Money &m : contas)
        t += m;
    return t;
}

// Made to be joined with OR to the filters on class 8, so that the results come out of one query.
const QString kClasses6e7 = QStringLiteral("substr(MovCon, 1, 1) IN ('6', '7')");
// Compares the first two characters as text, which takes in the ledgers 82 to 87 with their
// subaccounts and leaves out 81 and 88.
const QString kResultados82a87 = QStringLiteral("substr(MovCon, 1, 2) BETWEEN '82' AND '87'");

// Runs a transfer dialog as the user does: shown, confirmed, "&Transferir".
void correrComOsValoresMostrados(TFormFimDeAnoTransferencias &d)
{
    // The box has to be ticked first: the button is disabled until then, and click() on a disabled
    // button does nothing.
    d.CheckBoxConfirmar->setChecked(true);
    d.btnGravar->click();
}

// A row of a transfer dialog as it is shown: ticked, with its text and
// its target.
struct LinhaMostrada {
    QCheckBox *caixa;
    QLineEdit *conta;
    const char *texto;
    const char *destino;
};
void verificarLinhas(std::initializer_list<LinhaMostrada> linhas)
{
    for (const LinhaMostrada &l : linhas) {
        EXPECT_EQ(l.caixa->text(), QString::fromUtf8(l.texto));
        EXPECT_TRUE(l.caixa->isChecked()) << l.texto;
        // The box and its target are hidden through their common parent. isHidden() tells whether
        // that row was itself hidden, while isVisible() would also depend on the dialog being on
        // the screen.
        EXPECT_FALSE(l.caixa->parentWidget()->isHidden()) << l.texto;
        EXPECT_EQ(l.conta->text(), QLatin1String(l.destino));
    }
}

TEST_F(YearEndTransfersTest, AngolanYearClosedWithTheDefaultsLeavesItsNetResultIn88)
{
    usarPlanoAngolano();
    anoAleatorio(20260101, 400);
    // The income tax of the year, and results posted straight to class 8.
    lancar({30, 14, 31, 401, "871", true, 3456789, "Imposto sobre os lucros"});
    // The other side of the tax line, so that document 401 balances.
    lancar({30, 14, 31, 401, "341", false, 3456789, "Imposto sobre os lucros"});
    lancar({30, 12, 31, 402, "8203", false, 120000, "Proveito"});
    lancar({30, 12, 31, 402, "832", true, 45000, "Juros"});
    // Closes document 402: 1200,00 of credit against 450,00 and 750,00 of debit. 8203 and 832 thus
    // have a balance of their own before the transfer adds to them.
    lancar({30, 12, 31, 402, "4511", true, 75000, "Acerto"});
    // Taken before either dialog runs. It joins classes 6 and 7 with what was posted straight to
    // 82 to 87, tax included, since all of it must end in 88.
    const Money resultado = total(resultadosPorConta(firma(), kClasses6e7 + QStringLiteral(" OR ") + kResultados82a87));
    ASSERT_FALSE(resultado.isZero());

    TFormFimDeAnoTransferencias811 d811;
    TFormFimDeAnoTransferencias818 d818;
    d811.FormShow();
    EXPECT_EQ(d811.Plano(), PaisPlano::Angola);
    EXPECT_EQ(d811.NxGroupHeader1->text(), QStringLiteral("Transferências das classes 6 e 7 para as contas 82 a 86"));
    // The defaults 82 to 86 are ledgers, not movement accounts; the lines are then posted to
    // accounts below them, chosen by the ledger of each source.
    verificarLinhas({{d811.CheckBox61e71, d811.EditConta61e71,
                      "Transferir contas 61..65 e 71..75 (resultados operacionais) para a", "82"},
                     {d811.CheckBox66e76, d811.EditConta66e76,
                      "Transferir contas 66 e 76 (resultados financeiros) para a conta", "83"},
                     {d811.CheckBox67e77, d811.EditConta67e77,
                      "Transferir contas 67 e 77 (filiais e associadas) para a conta", "84"},
                     {d811.CheckBox68e78, d811.EditConta68e78,
                      "Transferir contas 68 e 78 (resultados não operacionais) para a conta", "85"},
                     {d811.CheckBox69e79, d811.EditConta69e79,
                      "Transferir contas 69 e 79 (resultados extraordinários) para a conta", "86"}});
    correrComOsValoresMostrados(d811);
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    EXPECT_TRUE(d811.AdvMemo1->toPlainText().startsWith(TituloTransferencia811));

    // Every ledger went to the result account the chart keeps for it.
    const QMap<QString, QString> contaDoRazao = {
        {"61", "8201"}, {"62", "8202"}, {"63", "8203"}, {"64", "8204"}, {"65", "8205"}, {"71", "8206"},
        {"72", "8207"}, {"73", "8208"}, {"75", "8209"}, {"66", "831"},  {"76", "832"},  {"67", "841"},
        {"77", "842"},  {"68", "851"},  {"78", "852"},  {"69", "861"},  {"79", "862"}};
    const QList<LinhaEscrita> pares = linhasDoDocumento(firma(), 14, 990001);
    // Enough lines to make the loop below mean something; with no lines it would pass without
    // checking any.
    ASSERT_GT(pares.size(), 100);
    // Goes two lines at a time, the source and then its target. A source such as 6131 belongs to
    // ledger 61, so the line after it must be on 8201.
    for (qsizetype i = 0; i + 1 < pares.size(); i += 2)
        EXPECT_EQ(pares[i + 1].conta, contaDoRazao.value(pares[i].conta.left(2))) << pares[i].conta.toStdString();

    d818.FormShow();
    EXPECT_EQ(d818.NxGroupHeader1->text(), QStringLiteral("Transferências das contas 82 a 87 para a conta 88"));
    EXPECT_EQ(d818.CheckBox61e71->text(), QStringLiteral("Transferir as contas da 82 à 87 (resultados) para a"));
    EXPECT_EQ(d818.EditConta61e71->text(), QStringLiteral("88"));
    // Must come after the first dialog's run, which fills 82 to 86. This step moves them to 88
    // together with 87, where the tax was posted.
    correrComOsValoresMostrados(d818);
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    EXPECT_TRUE(d818.AdvMemo1->toPlainText().startsWith(TituloTransferencia88));

    // By the journal alone: classes 6 and 7 and the results 82 to 87 are
    // empty, and 88 holds the year's result.
    for (const auto &[conta, saldoConta] :
         resultadosPorConta(firma(), kClasses6e7 + QStringLiteral(" OR ") + kResultados82a87).asKeyValueRange())
        EXPECT_TRUE(saldoConta.isZero()) << conta.toStdString();
    // The whole map is compared, so a line on an account of 88 other than 881 would fail too. The
    // target shown is the ledger 88, and 881 is where its lines go.
    EXPECT_EQ(resultadosPorConta(firma(), QStringLiteral("substr(MovCon, 1, 2) = '88'")),
              (QMap<QString, Money>{{QStringLiteral("881"), resultado}}));
    // And the charts agree.
    for (const char *conta : {"6", "7", "82", "83", "84", "85", "86", "87"})
        EXPECT_TRUE(saldo(QLatin1String(conta), 0, 14).isZero()) << conta;
    // saldo is debits less credits and resultado credits less debits, hence the change of sign: a
    // profit of 100,00 appears here as -100,00.
    EXPECT_EQ(saldo("88"), Money() - resultado);
}

TEST_F(YearEndTransfersTest, MozambicanYearClosedWithTheDefaultsLeavesItsNetResultIn88)
{
    usarPlano(PaisPlano::Mocambique);
    anoAleatorio(20091231, 400);
    // The income tax of the year, and results posted straight to class 8.
    lancar({30, 14, 31, 401, "851", true, 2345678, "Imposto sobre o rendimento"});
    // The other side of the tax line, as document 401 has to balance.
    lancar({30, 14, 31, 401, "4411", false, 2345678, "Imposto sobre o rendimento"});
    lancar({30, 12, 31, 402, "811", false, 120000, "Proveito"});
    lancar({30, 12, 31, 402, "821", true, 45000, "Juros"});
    lancar({30, 12, 31, 402, "831", true, 5000, "Acerto"});
    // Closes document 402: 1200,00 of credit against 450,00, 50,00 and 700,00 of debit.
    lancar({30, 12, 31, 402, "4412", true, 70000, "Acerto"});
    // On this chart the results begin at 81 and the tax is in 85, so the range differs from the
    // Angolan one.
    const QString resultados = kClasses6e7 + QStringLiteral(" OR substr(MovCon, 1, 2) BETWEEN '81' AND '85'");
    const Money resultado = total(resultadosPorConta(firma(), resultados));
    ASSERT_FALSE(resultado.isZero());
    // The financial accounts have a balance of their own to move.
    const Money financeiros =
        total(resultadosPorConta(firma(), QStringLiteral("substr(MovCon, 1, 2) IN ('69', '78')")));
    // A balance of zero here would make the check on 821 below say nothing.
    ASSERT_FALSE(financeiros.isZero());

    TFormFimDeAnoTransferencias811 d811;
    TFormFimDeAnoTransferencias818 d818;
    d811.FormShow();
    EXPECT_EQ(d811.Plano(), PaisPlano::Mocambique);
    EXPECT_EQ(d811.NxGroupHeader1->text(), QStringLiteral("Transferências das classes 6 e 7 para as contas 81 e 82"));
    verificarLinhas({{d811.CheckBox61e71, d811.EditConta61e71,
                      "Transferir contas 61..68 e 71..77 (resultados operacionais) para a", "811"},
                     {d811.CheckBox69e78, d811.EditConta69e78,
                      "Transferir contas 69 e 78 (resultados financeiros) para a conta", "821"}});
    // The rows that only other charts use must be hidden, not just left unticked.
    for (QCheckBox *c : {d811.CheckBox66e76, d811.CheckBox67e77, d811.CheckBox68e78, d811.CheckBox69e79})
        EXPECT_TRUE(c->parentWidget()->isHidden()) << c->objectName().toStdString();
    correrComOsValoresMostrados(d811);
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();

    // Operating accounts went to 811, financial ones to 821.
    const QList<LinhaEscrita> pares = linhasDoDocumento(firma(), 14, 990001);
    ASSERT_GT(pares.size(), 100);
    for (qsizetype i = 0; i + 1 < pares.size(); i += 2) {
        const QString razao = pares[i].conta.left(2);
        // The conditional binds less tightly than ||, so either ledger, 69 or 78, leads to 821 and
        // the others to 811.
        EXPECT_EQ(pares[i + 1].conta, razao == "69" || razao == "78" ? QStringLiteral("821") : QStringLiteral("811"))
            << pares[i].conta.toStdString();
    }
    // 821 already had a debit of 450,00 from document 402, which counts as -450,00 in this map.
    // Adding it back leaves what the transfer brought, and that must equal the balance of 69 and
    // 78.
    EXPECT_EQ(resultadosPorConta(firma(), QStringLiteral("MovCon = '821'")).value("821") + Money::fromCents(45000),
              financeiros);

    d818.FormShow();
    EXPECT_EQ(d818.NxGroupHeader1->text(), QStringLiteral("Transferências das contas 81 a 85 para a conta 88"));
    // The target of the first row, 831, is itself a source of the second, 83 and 85 into 881. The
    // result of 81 and 82 therefore passes through 831, and the first group has to be posted
    // before the second reads its balances.
    verificarLinhas({{d818.CheckBox61e71, d818.EditConta61e71,
                      "Transferir as contas 81 e 82 (resultados operacionais e financeiros) para a", "831"},
                     {d818.CheckBox83e85, d818.EditConta83e85,
                      "Transferir as contas 83 e 85 (resultados correntes e imposto) para a", "881"}});
    // One run does both: they are not choices.
    EXPECT_FALSE(d818.CheckBox61e71->isEnabled() || d818.CheckBox83e85->isEnabled());
    correrComOsValoresMostrados(d818);
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    EXPECT_TRUE(d818.AdvMemo1->toPlainText().startsWith(TituloTransferencia88));
    // The notes end with what each target received.
    EXPECT_TRUE(d818.AdvMemo1->toPlainText().contains(
        QStringLiteral("Total transferido para a 881: %1 %2")
            .arg(resultado.abs().toString(),
                 resultado > Money() ? QStringLiteral("a crédito") : QStringLiteral("a débito"))))
        << d818.AdvMemo1->toPlainText().toStdString();

    // By the journal alone: classes 6 and 7 and the results 81 to 85 are
    // empty, and 88 holds the year's result.
    for (const auto &[conta, saldoConta] : resultadosPorConta(firma(), resultados).asKeyValueRange())
        EXPECT_TRUE(saldoConta.isZero()) << conta.toStdString();
    // 881 has to be the only account of 88 with lines, and to hold the whole result, including the
    // 50,00 posted straight to 831.
    EXPECT_EQ(resultadosPorConta(firma(), QStringLiteral("substr(MovCon, 1, 2) = '88'")),
              (QMap<QString, Money>{{QStringLiteral("881"), resultado}}));
    // And the charts agree.
    for (const char *conta : {"6", "7", "81", "82", "83", "85"})
        EXPECT_TRUE(saldo(QLatin1String(conta), 0, 14).isZero()) << conta;
    // The sign is turned because saldo counts debits less credits.
    EXPECT_EQ(saldo("88"), Money() - resultado);
}

TEST_F(YearEndTransfersTest, YearEndMenusNameTheAccountsOfTheCompanysChart)
{
    // Portugal comes twice, first and last, to show that the texts also change back when the
    // company returns to that chart.
    struct Caso {
        PaisPlano plano;
        const char *classes6e7;
        const char *resultados;
    } casos[] = {
        {PaisPlano::Portugal, "Transferências da classe 6 e 7 para a 811",
         "Transferências das contas 811 a 817 para a 818"},
        {PaisPlano::Angola, "Transferências das classes 6 e 7 para as contas 82 a 86",
         "Transferências das contas 82 a 87 para a conta 88"},
        {PaisPlano::Mocambique, "Transferências das classes 6 e 7 para as contas 81 e 82",
         "Transferências das contas 81 a 85 para a conta 88"},
        {PaisPlano::Portugal, "Transferências da classe 6 e 7 para a 811",
         "Transferências das contas 811 a 817 para a 818"},
    };
    for (const Caso &c : casos) {
        usarPlano(c.plano);
        // As the user opens the menu.
        emit form->SpTBXSubmenuFimAno->aboutToShow();
        // The texts are compared after the signal alone; the menu itself need not be opened.
        EXPECT_EQ(form->SpTBXItemTransf811->text(), QString::fromUtf8(c.classes6e7))
            << NomeDoPais(c.plano).toStdString();
        EXPECT_EQ(form->SpTBXItemTransf818->text(), QString::fromUtf8(c.resultados))
            << NomeDoPais(c.plano).toStdString();
    }
}

TEST_F(YearEndTransfersTest, AResultLedgerAsTargetNeedsItsAccountForEverySourceWithABalance)
{
    usarPlanoAngolano();
    // The first group on this chart, 61..65 and 71..75, with the ledger 82 as its usual target.
    const OperacaoFecho operacionais = OperacoesFecho811(PaisPlano::Angola).operacoes.constFirst();
    // Nothing to move: the ledger is accepted.
    EXPECT_EQ(ValidarGrupo(firma(), operacionais.grupo("82")), QString());
    lancar({1, 3, 1, 1, "6131", false, 1000, "a"});
    lancar({1, 3, 1, 1, "4511", true, 1000, "a"});
    // 6131 now has a balance, and its account below 82, 8201, is in the chart, so the ledger still
    // passes.
    EXPECT_EQ(ValidarGrupo(firma(), operacionais.grupo("82")), QString());
    EXPECT_EQ(operacionais.grupo("82").destinoDe("6131"), QStringLiteral("8201"));
    // A movement account takes the whole group; another ledger does not
    // hold the group's accounts.
    EXPECT_EQ(ValidarGrupo(firma(), operacionais.grupo("8219")), QString());
    // With a movement account as target there is nothing to choose: each source goes to that
    // account.
    EXPECT_EQ(operacionais.grupo("8219").destinoDe("6131"), QStringLiteral("8219"));
    // 83 is the ledger of another group, so it is treated as any account that takes no postings.
    EXPECT_EQ(ValidarGrupo(firma(), operacionais.grupo("83")), QStringLiteral("A conta 83 não é de movimento"));
    EXPECT_EQ(ValidarGrupo(firma(), operacionais.grupo("8999")), QStringLiteral("A conta 8999 não existe"));
    // The chart lost the account the ledger goes to.
    firma().exec("DELETE FROM PLA_GER WHERE PlaCon = '8201'");
    // The message names 8201, the account that is missing, and not the 82 that was asked for.
    EXPECT_EQ(ValidarGrupo(firma(), operacionais.grupo("82")), QStringLiteral("A conta 8201 não existe"));
    // A ledger of the range the chart has no account for.
    conta("74", "R", "Própria");
    // 74 is inside the range 71..75, but no account below 82 is meant for it.
    conta("741", "M", "Própria");
    // The balance is what brings 741 into the check: sources with nothing to move are not asked
    // for a target.
    lancar({1, 3, 1, 2, "741", true, 1000, "b"});
    lancar({1, 3, 1, 2, "4511", false, 1000, "b"});
    // Puts 8201 back, so that 741 is the only thing left to object to.
    firma().exec("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', '8201', 'Vendas')");
    // For 741 there is no account to name as missing, so the refusal falls on the ledger itself.
    EXPECT_EQ(ValidarGrupo(firma(), operacionais.grupo("82")), QStringLiteral("A conta 82 não é de movimento"));
}

TEST_F(YearEndTransfersTest, DialogsShowTheGroupsOfTheCompanysChartAndKeepChoicesOnTheSameChart)
{
    TFormFimDeAnoTransferencias811 d811;
    d811.FormShow();
    EXPECT_EQ(d811.Plano(), PaisPlano::Portugal);
    EXPECT_EQ(d811.NxGroupHeader1->text(), QStringLiteral("Transferências da classe 6 e 7 para a conta 811"));
    EXPECT_TRUE(d811.CheckBox66e76->parentWidget()->isHidden());
    EXPECT_TRUE(d811.CheckBox67e77->parentWidget()->isHidden());
    EXPECT_EQ(d811.CheckBox68e78->text(), QStringLiteral("Transferir contas 68 e 78 para a conta"));
    // Two choices that differ from the defaults, a target and an unticked row, to see which
    // showings keep them.
    d811.EditConta68e78->setText("8121");
    d811.CheckBox69e79->setChecked(false);
    // The chart is still the same, so this showing must not put the defaults back.
    d811.FormShow();
    EXPECT_EQ(d811.EditConta68e78->text(), QStringLiteral("8121"));
    EXPECT_FALSE(d811.CheckBox69e79->isChecked());

    usarPlanoAngolano();
    // The chart has changed, so the choices made for the old one are dropped: 8121 gives way to
    // 85, and the row of 69 and 79 is ticked again.
    d811.FormShow();
    EXPECT_EQ(d811.Plano(), PaisPlano::Angola);
    EXPECT_FALSE(d811.CheckBox66e76->parentWidget()->isHidden());
    EXPECT_EQ(d811.EditConta68e78->text(), QStringLiteral("85"));
    EXPECT_TRUE(d811.CheckBox69e79->isChecked());
}

TEST_F(YearEndTransfersTest, DialogsRunOncePerShowingAfterConfirmation)
{
    TFormFimDeAnoTransferencias811 d811;
    TFormFimDeAnoTransferencias818 d818;
    EXPECT_TRUE(OpcaoRegistada("TFormFimDeAnoTransferencias811"));
    EXPECT_TRUE(OpcaoRegistada("TFormFimDeAnoTransferencias818"));
    // Checked before FormShow is called: the only group of this dialog on the Portuguese chart is
    // fixed, ticked from the start and not open to change.
    EXPECT_FALSE(d818.CheckBox61e71->isEnabled());
    EXPECT_TRUE(d818.CheckBox61e71->isChecked());
    EXPECT_EQ(d818.EditConta61e71->text(), QStringLiteral("818"));

    // The document number goes back to its default at each showing, while the period is kept, so
    // each is set to another value first.
    d811.SpinEditNint->setValue(5);
    d811.SpinEditMes->setValue(12);
    d811.FormShow();
    EXPECT_EQ(d811.SpinEditNint->value(), 990001);
    EXPECT_EQ(d811.SpinEditMes->value(), 12); // kept between showings
    EXPECT_EQ(d811.ComboBoxDiario->currentData().toInt(), 30);
    d818.FormShow();
    // A number of its own, so the lines of the two steps do not mix in one document.
    EXPECT_EQ(d818.SpinEditNint->value(), 990002);

    EXPECT_FALSE(d811.btnGravar->isEnabled());
    d811.CheckBoxConfirmar->setChecked(true);
    EXPECT_TRUE(d811.btnGravar->isEnabled());
    d811.CheckBoxConfirmar->setChecked(false);
    EXPECT_FALSE(d811.btnGravar->isEnabled());
    d811.CheckBoxConfirmar->setChecked(true);

    // A bad target of a ticked group: the message, nothing written.
    lancar({1, 3, 1, 1, "621", true, 1000, "a"});
    d811.EditConta68e78->setText("81");
    d811.btnGravar->click();
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("A conta 81 não é de movimento"));
    // A refusal does not use up the showing: the user can correct the target and press the button
    // again.
    EXPECT_TRUE(d811.btnGravar->isEnabled());
    // Looks in period 12, the one chosen in the dialog; the entry made for the test is in period 3
    // and does not count.
    EXPECT_EQ(firma().scalar("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 12").toInt(), 0);

    // With the group unticked its bad target no longer matters, and the same showing can go on.
    d811.CheckBox68e78->setChecked(false);
    d811.btnGravar->click();
    // One pair, for the only account with a balance, 621, in the period and document chosen in the
    // dialog.
    EXPECT_EQ(linhasDoDocumento(firma(), 12, 990001).size(), 2);
    EXPECT_TRUE(d811.AdvMemo1->toPlainText().startsWith(TituloTransferencia811));
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    EXPECT_EQ(d811.btnSair->text(), QStringLiteral("&Sair"));
    EXPECT_TRUE(d811.btnSair->isEnabled());
    // After a run, both the button and the confirmation are off, so the same transfer cannot be
    // started twice in one showing.
    EXPECT_FALSE(d811.btnGravar->isEnabled());
    EXPECT_FALSE(d811.CheckBoxConfirmar->isEnabled());
    EXPECT_EQ(d811.ProgressBar1->value(), d811.ProgressBar1->maximum());

    d811.FormShow();
    // Showing the dialog again prepares it for another run: the button says cancel once more, the
    // confirmation has to be given anew and the old notes are gone.
    EXPECT_EQ(d811.btnSair->text(), QStringLiteral("&Cancelar"));
    EXPECT_TRUE(d811.CheckBoxConfirmar->isEnabled());
    EXPECT_FALSE(d811.CheckBoxConfirmar->isChecked());
    EXPECT_TRUE(d811.AdvMemo1->toPlainText().isEmpty());
}

} // namespace
