// The cash-flow statement and annex A's balance sheet against the books:
// the figures of a plain query on the journal, on hand-made years and on
// random years typed through the posting of the entry screen, for the
// Portuguese and the Angolan charts; and every account of the shipped
// chart in one line of each.
#include "statements_fixture.h"

#include "ledger/journal/gravar_linha.h"
#include "platform/report/exports.h"
#include "reports/statements/demonstracoes_tabela.h"
#include "reports/statements/form_mapa_fluxos.h"
#include "support/exported_bytes.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace
{

const QString kInicio = QStringLiteral("Caixa e seus equivalentes no início do período");
const QString kFim = QStringLiteral("Caixa e seus equivalentes no fim do período");

// The cash accounts of each chart, as prefixes of their codes.
const QStringList kCaixaPortugal = {QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")};
const QStringList kCaixaAngola = {QStringLiteral("42"), QStringLiteral("43"), QStringLiteral("44"),
                                  QStringLiteral("45"), QStringLiteral("48")};

// The amounts of the first row whose description ends with `fim`.
std::pair<Money, Money> terminadaEm(const std::vector<LinhaDemonstracao> &linhas, const QString &fim)
{
    for (const LinhaDemonstracao &l : linhas)
        if (l.textos.last().endsWith(fim))
            return {l.valor1, l.valor2};
    ADD_FAILURE() << "no row ending in " << fim.toStdString();
    return {};
}

// The three activity totals of a cash-flow statement, both columns.
std::pair<Money, Money> actividades(const std::vector<LinhaDemonstracao> &fluxos)
{
    std::pair<Money, Money> soma;
    for (const char *n : {"(1)", "(2)", "(3)"}) {
        const auto t = terminadaEm(fluxos, QLatin1String(n));
        soma.first += t.first;
        soma.second += t.second;
    }
    return soma;
}

// The activity lines of a cash-flow statement (flows that are not totals
// nor the change in cash) that are not zero in the year's column.
QStringList linhasNaoNulas(const std::vector<LinhaDemonstracao> &fluxos)
{
    QStringList nomes;
    for (const LinhaDemonstracao &l : fluxos)
        if (l.textos.at(2) == QLatin1String("F") && l.textos.at(3) != QLatin1String("=") &&
            !l.textos.last().endsWith(QLatin1String("(1+2+3)")) && !l.valor1.isZero())
            nomes << l.textos.last();
    return nomes;
}

// Annex A: total assets (gross less amortisations and adjustments) less
// total capital and liabilities (a deduction, tipo "-", taken off them).
Money activoMenosPassivo(const std::vector<LinhaDemonstracao> &a04)
{
    Money diferenca;
    for (const LinhaDemonstracao &l : a04) {
        if (l.textos.at(1) == QLatin1String("A"))
            diferenca += l.valor1 - l.valor2;
        else if (l.textos.at(5) == QLatin1String("-"))
            diferenca += l.valor1;
        else
            diferenca -= l.valor1;
    }
    return diferenca;
}

// The cells of annex A that are not zero in either column.
QStringList celulasNaoNulas(const std::vector<LinhaDemonstracao> &a04)
{
    QStringList celulas;
    for (const LinhaDemonstracao &l : a04)
        if (!l.valor1.isZero() || !l.valor2.isZero())
            celulas << l.textos.first();
    return celulas;
}

Money celula(const std::vector<LinhaDemonstracao> &a04, const char *quadro)
{
    for (const LinhaDemonstracao &l : a04)
        if (l.textos.first() == QLatin1String(quadro))
            return l.valor1;
    ADD_FAILURE() << "no cell " << quadro;
    return {};
}

class StatementsReconcileTest : public StatementsTest
{
protected:
    // Debits less credits of the journal on the accounts whose codes begin
    // with one of `prefixos`, in the periods `de` to `ate`.
    static Money saldoNoDiario(db::Database &ficheiro, const QStringList &prefixos, int de, int ate)
    {
        QStringList contas;
        QVariantMap valores{{QStringLiteral(":de"), de}, {QStringLiteral(":ate"), ate}};
        for (int i = 0; i < prefixos.size(); ++i) {
            contas << QStringLiteral("substr(MovCon, 1, length(:p%1)) = :p%1").arg(i);
            valores.insert(QStringLiteral(":p%1").arg(i), prefixos.at(i));
        }
        const QVariantMap r = ficheiro
                                  .query(QStringLiteral("SELECT IFNULL(SUM(CASE WHEN MovDeb THEN MovValor ELSE "
                                                        "-MovValor END), 0) AS s FROM PLA_MOV WHERE MovMes BETWEEN "
                                                        ":de AND :ate AND (%1)")
                                             .arg(contas.join(QStringLiteral(" OR "))),
                                         valores)
                                  .value(0);
        return Money::fromRaw(r.value(QStringLiteral("s")).toLongLong());
    }

    // A line typed on the entry screen, posted with its balances.
    void digitar(GravacaoLancamentos &gravacao, const QString &conta, int mes, bool debito, Money valor,
                 qint64 documento)
    {
        LinhaLancamento l;
        l.MovCon = conta;
        l.MovMes = mes;
        l.MovDia = 1;
        l.MovDiario = 1;
        l.MovNint = documento;
        l.MovDes = QStringLiteral("Documento %1").arg(documento);
        l.MovValor = valor;
        l.Lado = debito ? LadoLinha::Debito : LadoLinha::Credito;
        l.MovDataLan = QDate(2024, 1, 31);
        const ResultadoLancamento r = gravacao.LancarLinha(l, OpcoesLancamentos());
        ASSERT_TRUE(r.gravacao.linhaGravada) << conta.toStdString();
    }

    // A year of balanced documents typed into `ficheiro`, from a fixed
    // seed: two to four lines over every movement account of the classes
    // 1 to 8, one line in three on a cash account, in the periods 0 to
    // `ultimoMes`.
    void anoDigitado(db::Database &ficheiro, unsigned semente, int documentos, const QStringList &caixa, int ultimoMes)
    {
        const QStringList contas = contasDeMovimento(ficheiro);
        ASSERT_GT(contas.size(), 300);
        std::mt19937 gerador(semente);
        std::uniform_int_distribution<int> conta(0, int(contas.size()) - 1), deCaixa(0, int(caixa.size()) - 1),
            linhas(1, 3), mes(0, ultimoMes);
        std::uniform_int_distribution<qint64> valor(1, 5000000);
        GravacaoLancamentos gravacao(ficheiro, comum);
        // Each line is posted as the screen posts it; the year is kept in
        // one transaction, which only saves the test the disk's time.
        db::Transaction ano(ficheiro);
        for (int d = 1; d <= documentos; ++d) {
            const int m = mes(gerador);
            Money saldo;
            const int n = linhas(gerador);
            for (int i = 0; i < n; ++i) {
                const QString c = gerador() % 3 == 0 ? caixa.at(deCaixa(gerador)) : contas.at(conta(gerador));
                const Money v = euros(valor(gerador));
                const bool debito = gerador() % 2 == 0;
                saldo += debito ? v : -v;
                digitar(gravacao, c, m, debito, v, d);
            }
            if (!saldo.isZero())
                digitar(gravacao, contas.at(conta(gerador)), m, saldo.isNegative(), saldo.abs(), d);
            if (HasFatalFailure())
                return;
        }
        ano.commit();
    }

    // The year-end transfers typed in the closing period: every income and
    // expense account's balance of the journal into 811, and 811 into 818.
    void apuramento(db::Database &ficheiro, qint64 documento)
    {
        GravacaoLancamentos gravacao(ficheiro, comum);
        db::Transaction fecho(ficheiro);
        Money resultado;
        for (const QVariantMap &r : ficheiro.query(QStringLiteral(
                 "SELECT MovCon, SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END) AS s FROM PLA_MOV "
                 "WHERE substr(MovCon, 1, 1) IN ('6', '7') GROUP BY MovCon HAVING s <> 0"))) {
            const Money saldo = Money::fromRaw(r.value(QStringLiteral("s")).toLongLong());
            digitar(gravacao, r.value(QStringLiteral("MovCon")).toString(), 14, saldo.isNegative(), saldo.abs(),
                    documento);
            digitar(gravacao, QStringLiteral("811"), 14, !saldo.isNegative(), saldo.abs(), documento);
            resultado += saldo;
        }
        // 811 now holds the result; it moves to 818.
        digitar(gravacao, QStringLiteral("811"), 14, resultado.isNegative(), resultado.abs(), documento + 1);
        digitar(gravacao, QStringLiteral("818"), 14, !resultado.isNegative(), resultado.abs(), documento + 1);
        fecho.commit();
    }
};

} // namespace

TEST_F(StatementsReconcileTest, CashFlowsOfHandMadeYears)
{
    contasDaFirma(firma, false);
    const struct {
        const char *caso;
        struct Lancamento {
            const char *conta;
            int mes;
            bool debito;
            qint64 centimos;
        };
        std::vector<Lancamento> lancamentos;
        qint64 inicio, variacao, fim, operacionais, investimento, financiamento;
        const char *linha; // the activity line that takes the year's flows
        qint64 valorLinha;
    } casos[] = {
        {"an opening in the bank and equipment paid from it",
         {{"121", 0, true, 100000}, {"511", 0, false, 100000}, {"433", 3, true, 30000}, {"121", 3, false, 30000}},
         100000,
         -30000,
         70000,
         0,
         -30000,
         0,
         "Activos fixos tangíveis",
         -30000},
        {"a credit note with its VAT regularisation and no cash",
         {{"717", 2, true, 10000}, {"24341", 2, true, 2300}, {"2111", 2, false, 12300}},
         0,
         0,
         0,
         0,
         0,
         0,
         "Recebimentos de clientes",
         12300 - 10000},
        {"a loan received and a supplier paid from it",
         {{"121", 4, true, 500000}, {"2511", 4, false, 500000}, {"2211", 5, true, 12300}, {"121", 5, false, 12300}},
         0,
         500000 - 12300,
         500000 - 12300,
         -12300,
         0,
         500000,
         "Pagamentos a fornecedores",
         -12300},
    };
    qint64 documento = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        firma.exec(QStringLiteral("DELETE FROM PLA_MOV"));
        for (int p = 0; p < 16; ++p)
            firma.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB%1 = 0, PLACRE%1 = 0").arg(p));
        ++documento;
        for (const auto &l : c.lancamentos)
            lancar(l.conta, l.mes, l.debito, l.centimos, documento);
        const auto fluxos = CalcularFluxos(comum, planos(false), 13);
        EXPECT_EQ(linha(fluxos, kInicio).first, euros(c.inicio));
        EXPECT_EQ(terminadaEm(fluxos, QStringLiteral("(1+2+3)")).first, euros(c.variacao));
        EXPECT_EQ(linha(fluxos, kFim).first, euros(c.fim));
        EXPECT_EQ(terminadaEm(fluxos, QStringLiteral("(1)")).first, euros(c.operacionais));
        EXPECT_EQ(terminadaEm(fluxos, QStringLiteral("(2)")).first, euros(c.investimento));
        EXPECT_EQ(terminadaEm(fluxos, QStringLiteral("(3)")).first, euros(c.financiamento));
        EXPECT_EQ(linha(fluxos, QString::fromUtf8(c.linha)).first, euros(c.valorLinha));
        EXPECT_TRUE(NotasConferenciaFluxos(ConferirFluxos(fluxos), 13).isEmpty());
    }
}

TEST_F(StatementsReconcileTest, TheStatementPrintsAndItsNotesTellWhatTheListsLeaveUnexplained)
{
    contasDaFirma(firma, false);
    lancar("121", 0, true, 100000, 1);
    lancar("511", 0, false, 100000, 1);
    lancar("433", 3, true, 30000, 2);
    lancar("121", 3, false, 30000, 2);

    TFormMapaFluxos dialogo;
    dialogo.DefinirFontes(fontes());
    dialogo.SpinEditMesFim1->setValue(13);
    dialogo.FormActivate();
    EXPECT_EQ(dialogo.AdvMemo1->toPlainText(), QStringLiteral("Não foram encontrados erros na tabela."));

    // The printed lines: the cash at the start, the payment under the
    // investing activities, the change and the cash at the end.
    QString texto;
    respostas->dialogs.push_back([&](QDialog &) {
        texto = QString::fromUtf8(exportedBytes(frxReport1().prepared(), report::ExportFormat::Text));
        return 0;
    });
    dialogo.btnImprimir->click();
    EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    const QStringList impressas = texto.split(QLatin1Char('\n'));
    for (const auto &[inicio, valor] :
         {std::pair{kInicio, "1.000,00"}, std::pair{kFim, "700,00"},
          std::pair{QStringLiteral("Activos fixos tangíveis"), "-300,00"},
          std::pair{QStringLiteral("Fluxos de caixa das actividades de investimento (2)"), "-300,00"},
          std::pair{QStringLiteral("Variação de caixa e seus equivalentes (1+2+3)"), "-300,00"}}) {
        const auto l = std::find_if(impressas.begin(), impressas.end(),
                                    [&](const QString &t) { return t.trimmed().startsWith(inicio); });
        ASSERT_NE(l, impressas.end()) << inicio.toStdString() << "\n" << texto.toStdString();
        EXPECT_TRUE(l->trimmed().endsWith(QLatin1String(valor))) << l->toStdString();
    }

    // The equipment's account made a comment: no line takes its flow.
    comum.exec(QStringLiteral("UPDATE TabFluxos SET FC_ContasMenosSD = replace(FC_ContasMenosSD, '433', '*433')"));
    dialogo.FormActivate();
    const QStringList notas = dialogo.AdvMemo1->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(notas.size(), 4);
    EXPECT_EQ(
        notas.at(0),
        QStringLiteral("A variação de caixa não é igual à soma dos fluxos das actividades (até Regularizações):"));
    EXPECT_TRUE(notas.at(1).trimmed().endsWith(QStringLiteral("-300,00"))) << notas.at(1).toStdString();
    EXPECT_TRUE(notas.at(2).trimmed().endsWith(QStringLiteral("0,00"))) << notas.at(2).toStdString();
    EXPECT_TRUE(notas.at(3).startsWith(QStringLiteral("     Diferença que as listas de contas não explicam")));
    EXPECT_TRUE(notas.at(3).trimmed().endsWith(QStringLiteral("-300,00"))) << notas.at(3).toStdString();
    // Nothing moved the cash before March: no difference at the opening.
    dialogo.SpinEditMesFim1->setValue(0);
    dialogo.FormActivate();
    EXPECT_FALSE(dialogo.AdvMemo1->toPlainText().contains(QStringLiteral("Diferença")));
}

// A journal holding documents whose debits and credits differ: the notes
// tell them apart from what the lists leave unexplained, with their count
// and sum, and say where the entry screen finds them.
TEST_F(StatementsReconcileTest, TheNotesTellTheUnbalancedDocumentsAndWhereToFindThem)
{
    contasDaFirma(firma, false);
    lancar("121", 0, true, 100000, 1);
    lancar("511", 0, false, 100000, 1);
    // Equipment paid from the bank, its credit typed short.
    lancar("433", 3, true, 30000, 2);
    lancar("121", 3, false, 29000, 2);
    // Cash received without the sale's line.
    lancar("111", 5, true, 5697781, 3);
    // The opening out of balance too, but it is no flow of the year.
    lancar("111", 0, true, 777, 4);

    // The documents of the year's flows that do not balance, by their lines.
    const QVariantMap desequilibrados =
        firma
            .query(QStringLiteral("SELECT COUNT(*) AS n, IFNULL(SUM(d), 0) AS s FROM (SELECT SUM(CASE WHEN MovDeb THEN "
                                  "MovValor ELSE -MovValor END) AS d FROM PLA_MOV WHERE MovMes BETWEEN 1 AND 13 GROUP "
                                  "BY MovMes, MovNint HAVING d <> 0)"))
            .value(0);
    const qint64 documentos = desequilibrados.value(QStringLiteral("n")).toLongLong();
    const Money soma = Money::fromRaw(desequilibrados.value(QStringLiteral("s")).toLongLong());
    ASSERT_EQ(documentos, 2);
    const QString onde =
        QStringLiteral("O diário tem %1 documentos desequilibrados de Janeiro a Regularizações (débitos menos "
                       "créditos: %2). No ecrã de Lançamentos, «Localizar» no grupo «Erros» vai ao primeiro e a "
                       "opção «Ver só os Documentos errados» mostra-os todos.")
            .arg(documentos)
            .arg(soma.toString());

    TFormMapaFluxos dialogo;
    dialogo.DefinirFontes(fontes());
    dialogo.SpinEditMesFim1->setValue(13);
    const auto notas = [&] {
        dialogo.FormActivate();
        return dialogo.AdvMemo1->toPlainText().split(QLatin1Char('\n'));
    };
    const auto valor = [](const QString &linha) { return linha.simplified().section(QLatin1Char(' '), -1); };

    // The shipped lists name every account: the unbalance is the whole
    // difference.
    QStringList n = notas();
    ASSERT_GE(n.size(), 5) << n.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(n.at(0), QStringLiteral("A variação de caixa não é igual à soma dos fluxos das actividades (até "
                                      "Regularizações):"));
    EXPECT_EQ(valor(n.at(1)), Money::fromCents(-29000 + 5697781).toString());
    EXPECT_EQ(valor(n.at(2)), Money::fromCents(-30000).toString());
    EXPECT_TRUE(n.at(3).startsWith(QStringLiteral("     Diferença dos documentos desequilibrados")));
    EXPECT_EQ(valor(n.at(3)), soma.toString());
    EXPECT_EQ(n.at(4), onde);
    EXPECT_FALSE(n.join(QLatin1Char('\n')).contains(QStringLiteral("não explicam")));

    // The equipment's account made a comment: both are told.
    comum.exec(QStringLiteral("UPDATE TabFluxos SET FC_ContasMenosSD = replace(FC_ContasMenosSD, '433', '*433')"));
    n = notas();
    ASSERT_GE(n.size(), 6) << n.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(valor(n.at(2)), Money().toString());
    EXPECT_TRUE(n.at(3).startsWith(QStringLiteral("     Diferença dos documentos desequilibrados")));
    EXPECT_EQ(valor(n.at(3)), soma.toString());
    EXPECT_TRUE(n.at(4).startsWith(QStringLiteral("     Diferença que as listas de contas não explicam")));
    EXPECT_EQ(valor(n.at(4)), Money::fromCents(-30000).toString());
    EXPECT_EQ(n.at(5), onde);

    // Up to February no document of the year is out of balance.
    dialogo.SpinEditMesFim1->setValue(2);
    EXPECT_FALSE(notas().join(QLatin1Char('\n')).contains(QStringLiteral("desequilibrado")));
}

TEST_F(StatementsReconcileTest, RandomYearsReconcileWithTheJournal)
{
    for (const bool angola : {false, true}) {
        SCOPED_TRACE(angola ? "Angola" : "Portugal");
        const QStringList &prefixos = angola ? kCaixaAngola : kCaixaPortugal;
        if (angola)
            firmaAngolana({false, false, true}, 1);
        abrirAnterior(angola);
        contasDaFirma(firma, angola);
        contasDaFirma(anterior, angola);
        const QStringList caixa = angola ? QStringList{QStringLiteral("4311"), QStringLiteral("4511"),
                                                       QStringLiteral("452"), QStringLiteral("481")}
                                         : QStringList{QStringLiteral("111"), QStringLiteral("121")};
        anoDigitado(firma, angola ? 31 : 2024, 300, caixa, 13);
        anoDigitado(anterior, angola ? 32 : 2023, 120, caixa, 13);
        ASSERT_FALSE(HasFatalFailure());
        if (!angola)
            apuramento(firma, 1000);

        const PlanosDemonstracao doisAnos = planos(true);
        for (int mes : {6, 13, 14}) {
            SCOPED_TRACE(mes);
            const auto fluxos = CalcularFluxos(comum, doisAnos, mes);
            const std::pair inicio{saldoNoDiario(firma, prefixos, 0, 0), saldoNoDiario(anterior, prefixos, 0, 0)};
            const std::pair variacao{saldoNoDiario(firma, prefixos, 1, mes), saldoNoDiario(anterior, prefixos, 1, mes)};
            const std::pair fim{saldoNoDiario(firma, prefixos, 0, mes), saldoNoDiario(anterior, prefixos, 0, mes)};
            EXPECT_NE(variacao.first, Money());
            EXPECT_EQ(linha(fluxos, kInicio), inicio);
            EXPECT_EQ(terminadaEm(fluxos, QStringLiteral("(1+2+3)")), variacao);
            EXPECT_EQ(linha(fluxos, kFim), fim);
            // The shipped lists name every other account once: the three
            // activities explain the whole change, and the notes say nothing.
            EXPECT_EQ(actividades(fluxos), variacao);
            EXPECT_TRUE(NotasConferenciaFluxos(ConferirFluxos(fluxos), mes).isEmpty());

            if (angola)
                continue;
            // Annex A balances, and its result is the books' before (13)
            // and after (14) the year-end transfers.
            const auto a04 = CalcularBalA04(comum, doisAnos.actual, mes, {});
            EXPECT_EQ(activoMenosPassivo(a04), Money());
            const Money resultado =
                -saldoNoDiario(firma, {QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("81")}, 0, mes);
            EXPECT_NE(resultado, Money());
            EXPECT_EQ(celula(a04, "A0289"), resultado);
            if (mes == 14) {
                EXPECT_EQ(saldoNoDiario(firma, {QStringLiteral("6"), QStringLiteral("7")}, 0, 14), Money());
            }
        }
    }
}

TEST_F(StatementsReconcileTest, EveryAccountOfTheChartLandsInOneLine)
{
    contasDaFirma(firma, false);
    // One unit on each movement account of the shipped chart, as a debit
    // and as a credit balance, posted and taken back again.
    const QStringList contas = contasDeMovimento(firma);
    ASSERT_GT(contas.size(), 300);
    // Nothing of it is kept.
    db::Transaction semGravar(firma);
    BalanceEngine motor(firma);
    auto lancarUm = [&](const QString &conta, bool debito) {
        ASSERT_FALSE(
            motor.IntegrarMovimento({conta, {}, {}, 1, debito, euros(100)}, false, false, false, AutoOpenedDescription)
                .hasFailure());
    };
    for (const QString &conta : contas) {
        SCOPED_TRACE(conta.toStdString());
        for (const bool debito : {true, false}) {
            SCOPED_TRACE(debito ? "debit" : "credit");
            lancarUm(conta, debito);
            const Money saldo = debito ? euros(100) : euros(-100);
            const PlanosDemonstracao p = planos(false);

            const auto a04 = CalcularBalA04(comum, p.actual, 13, {});
            EXPECT_EQ(celulasNaoNulas(a04).size(), 1) << celulasNaoNulas(a04).join(QLatin1Char(' ')).toStdString();
            EXPECT_EQ(activoMenosPassivo(a04), saldo);

            const auto fluxos = CalcularFluxos(comum, p, 13);
            const QStringList linhas = linhasNaoNulas(fluxos);
            if (kCaixaPortugal.contains(conta.left(2))) {
                EXPECT_TRUE(linhas.isEmpty()) << linhas.join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(terminadaEm(fluxos, QStringLiteral("(1+2+3)")).first, saldo);
            } else {
                EXPECT_EQ(linhas.size(), 1) << linhas.join(QLatin1Char(' ')).toStdString();
                EXPECT_EQ(actividades(fluxos).first, -saldo);
            }
            lancarUm(conta, !debito);
            if (HasFailure())
                return;
        }
    }
}
