// The books are kept in cents: a year typed through the posting road of
// the entry screen (with movement codes whose counterparts split the VAT,
// half of it too), amended, settled by automated entries, closed by the
// transfers to 811 and 818 and carried over into the next year holds not
// one amount in fractions of a cent, in either year's journal or charts.
// Checked with plain SQL on the files.
#include "year_end_fixture.h"

#include "core/charts/chart_rows.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "exchange/year_end/saldos_ano_seguinte.h"
#include "exchange/year_end/transferencias_saldos.h"
#include "ledger/entry/lancamentos_automatizados.h"
#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/gravar_linha.h"

namespace
{

// The parameter is the seed of the random generator, so each instance types a different year into
// the books that YearEndTest provides.
class YearInCentsTest : public YearEndTest, public ::testing::WithParamInterface<unsigned>
{
protected:
    // The first movement account whose code begins with `prefixo`.
    QString conta(const char *prefixo)
    {
        // MIN compares the codes as text, so the choice is the same on every run with the same
        // chart.
        const QString c = firma()
                              .scalar(QStringLiteral("SELECT MIN(PlaCon) FROM PLA_GER WHERE PlaTip = 'M' AND "
                                                     "PlaCon LIKE :p || '%'"),
                                      {{QStringLiteral(":p"), QString::fromLatin1(prefixo)}})
                              .toString();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one. The test goes on with an empty account but is marked as
        // failed.
        EXPECT_FALSE(c.isEmpty()) << prefixo;
        return c;
    }

    // Movement codes 81 to 85: counterparts with VAT at 23, 13 and 6 %,
    // half of it at 23 %, and none.
    void codigosDeMovimento()
    {
        const QString vendas = conta("71"), compras = conta("62"), ivaLiquidado = conta("2433"),
                      ivaDedutivel = conta("2432");
        // One row per code. Code 84 is the one that halves the VAT, which can leave half a cent
        // where the VAT is an odd number of cents; 85 has neither rate nor VAT account.
        const struct {
            int codigo;
            QString contrapartida;
            int taxa;
            QString contaIva;
            bool metade;
        } codigos[] = {{81, vendas, 23, ivaLiquidado, false},
                       {82, vendas, 13, ivaLiquidado, false},
                       {83, compras, 6, ivaDedutivel, false},
                       {84, compras, 23, ivaDedutivel, true},
                       {85, compras, 0, QString(), false}};
        // Any row already under the code is deleted first, so the definition used is surely the
        // one written here.
        for (const auto &c : codigos) {
            comum().exec(QStringLiteral("DELETE FROM Tab_Lanca WHERE LanCodigo = :c"),
                         {{QStringLiteral(":c"), c.codigo}});
            comum().insert(QStringLiteral("Tab_Lanca"), {{QStringLiteral("LanCodigo"), c.codigo},
                                                         {QStringLiteral("LanDescri"), QStringLiteral("Código")},
                                                         {QStringLiteral("LanAuto"), true},
                                                         {QStringLiteral("LanConta1"), c.contrapartida},
                                                         {QStringLiteral("LanPerIva1"), c.taxa},
                                                         {QStringLiteral("LanContaIva1"), c.contaIva},
                                                         {QStringLiteral("LanIva50"), c.metade}});
        }
    }

    // Group 77: two accounts settled into a third, and a fixed amount.
    void grupoAutomatico(const QStringList &contas, std::mt19937 &gerador)
    {
        // Clears lines and title of group 77, so that the group consists of just the three lines
        // added below.
        comum().exec(QStringLiteral("DELETE FROM Tab_AutoDet WHERE AD_Codigo = 77"));
        comum().exec(QStringLiteral("DELETE FROM Tab_AutoTit WHERE AT_Codigo = 77"));
        comum().exec(
            QStringLiteral("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (77, 'Saldar', 0)"));
        const auto linha = [&](const QString &origem, const QString &destino, bool saldar, Money valor) {
            comum().insert(QStringLiteral("Tab_AutoDet"), {{QStringLiteral("AD_Codigo"), 77},
                                                           {QStringLiteral("AD_ContaD"), origem},
                                                           {QStringLiteral("AD_ContaC"), destino},
                                                           {QStringLiteral("AD_Saldar"), saldar},
                                                           {QStringLiteral("AD_NoAuto"), true},
                                                           {QStringLiteral("AD_Descricao"), QStringLiteral("Auto")},
                                                           {QStringLiteral("AD_Valor"), QVariant::fromValue(valor)}});
        };
        // Both bounds are inclusive, hence the size minus one. Each call draws independently, so
        // the same account may come up more than once.
        std::uniform_int_distribution<int> qual(0, int(contas.size()) - 1);
        const QString destino = contas[qual(gerador)];
        // The two settling lines carry no amount of their own, since what they move depends on the
        // balance. Only the third has a fixed value, between 0.01 and 999.99.
        linha(contas[qual(gerador)], destino, true, Money());
        linha(contas[qual(gerador)], destino, true, Money());
        linha(contas[qual(gerador)], destino, false,
              Money::fromCents(std::uniform_int_distribution<int>(1, 99999)(gerador)));
    }

    // Lines whose amount, or any balance of the charts, has a fraction of
    // a cent, as text; empty when there is none.
    static QStringList fraccoesDeCentimo(db::Database &d)
    {
        QStringList r;
        // Amounts are stored in ten-thousandths, so a whole cent is a multiple of 100: 12.30 is
        // 123000, while half a cent is 50 and would be listed. Comparing with <> 0 catches
        // negative remainders as well.
        db::Statement s(d, QStringLiteral("SELECT MovMes, MovNint, MovCon, MovValor FROM PLA_MOV "
                                          "WHERE MovValor % 100 <> 0"));
        while (s.step())
            r << QStringLiteral("%1/%2 %3 %4")
                     .arg(s.asInteger(0))
                     .arg(s.asInteger(1))
                     .arg(s.asString(2))
                     .arg(s.asInteger(3));
        for (Chart chart : AllCharts) {
            const ChartInfo &c = chartInfo(chart);
            // The condition is repeated for each balance column of the chart and joined with OR,
            // so an account is listed once however many of its balances are affected. COALESCE
            // counts an empty balance as zero.
            db::Statement q(d, QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                   .arg(QLatin1String(c.codeField), QLatin1String(c.table),
                                        balanceColumnList(chart, QStringLiteral("COALESCE(%1, 0) % 100 <> 0"),
                                                          QStringLiteral(" OR "))));
            while (q.step())
                r << QLatin1String(c.table) + QLatin1Char(' ') + q.asString(0);
        }
        return r;
    }

    // `onde` goes into the SQL as it is, so it must be a condition written in the test and not a
    // value from data.
    int linhas(db::Database &d, const QString &onde)
    {
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE ") + onde).toInt();
    }
};

// The steps build on one another in the same books, and their order matters: each works on the
// balances the earlier ones left. Guards along the way make sure that each step did something,
// since a year without such postings would pass without proving anything.
TEST_P(YearInCentsTest, ATypedAmendedClosedAndCarriedYearHoldsWholeCentsOnly)
{
    std::mt19937 gerador(GetParam());
    // Gives 0 to n - 1, so n must be at least 1. All draws share one generator: an added or
    // removed draw changes everything that follows it for the same seed.
    auto ate = [&gerador](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(gerador)); };
    codigosDeMovimento();
    const QStringList contas = contasDeMovimento(QStringLiteral("1234567"));
    ASSERT_GT(contas.size(), 50);

    // Typed: documents of one to four lines, a third of them with a code
    // whose counterparts split the amount.
    GravacaoLancamentos gravacao(firma(), comum());
    for (int d = 1; d <= 120; ++d) {
        // Drawn once per document, so its lines share the month, while day, journal and account
        // are drawn for each line.
        const int mes = 1 + ate(12);
        for (int l = 1 + ate(4); l > 0; --l) {
            LinhaLancamento linha;
            linha.MovCon = contas[ate(int(contas.size()))];
            linha.MovMes = mes;
            // Days stop at 28, which exists in every month.
            linha.MovDia = 1 + ate(28);
            linha.MovDiario = 1 + ate(3);
            linha.MovNint = d;
            linha.MovDes = QStringLiteral("Documento %1").arg(d);
            // One line in three gets a code from 81 to 85; 0 means no code.
            linha.MovDesCod = ate(3) == 0 ? 81 + ate(5) : 0;
            // From 0.01 to 100000.00, always in whole cents. A fraction found at the end can thus
            // only come from the program's own calculations, not from what was typed.
            linha.MovValor = Money::fromCents(1 + ate(10000000));
            linha.Lado = ate(2) ? LadoLinha::Debito : LadoLinha::Credito;
            linha.MovDataLan = QDate(2024, mes, 28);
            ASSERT_TRUE(gravacao.GravarLinha(linha, OpcoesLancamentos{}).linhaGravada);
        }
    }
    // Code 85 is left out because it has no VAT: at least one line must have gone through a code
    // that splits the amount.
    ASSERT_GT(linhas(firma(), QStringLiteral("MovDesCod BETWEEN 81 AND 84")), 0);

    // Amended: a fifth of the lines get another value, account and side.
    QList<qint64> ids;
    // The rows are chosen before any is amended, so the amendments cannot influence which lines
    // are picked.
    for (const QVariantMap &l : firma().query(QStringLiteral("SELECT rowid AS id, MovMes FROM PLA_MOV ORDER BY rowid")))
        if (ate(5) == 0)
            ids << l.value(QStringLiteral("id")).toLongLong();
    ASSERT_FALSE(ids.isEmpty());
    for (const qint64 id : ids) {
        const QVariantMap g = firma()
                                  .query(QStringLiteral("SELECT MovMes, MovDia, MovDiario, MovNint FROM PLA_MOV "
                                                        "WHERE rowid = :id"),
                                         {{QStringLiteral(":id"), id}})
                                  .value(0);
        LinhaLancamento nova;
        nova.MovCon = contas[ate(int(contas.size()))];
        // Month and journal stay as they were. The number stays too or goes up by one, so some
        // lines move to the neighbouring document number.
        nova.MovMes = g.value(QStringLiteral("MovMes")).toInt();
        nova.MovDia = 1 + ate(28);
        nova.MovDiario = g.value(QStringLiteral("MovDiario")).toInt();
        nova.MovNint = g.value(QStringLiteral("MovNint")).toLongLong() + ate(2);
        nova.MovDes = QStringLiteral("Emendada");
        nova.MovValor = Money::fromCents(1 + ate(10000000));
        nova.Lado = ate(2) ? LadoLinha::Debito : LadoLinha::Credito;
        nova.MovDataLan = QDate(2024, 12, 31);
        // Made anew for each line because the working period is the month of that line.
        AlteracaoLancamentos alteracao(firma(), PeriodoTrabalho{nova.MovMes, false});
        ASSERT_TRUE(alteracao.EmendarLinha(id, nova).feito);
    }

    // Settled: an automated entry of December.
    grupoAutomatico(contas, gerador);
    LancamentosAutomatizados automaticos(firma(), comum());
    DocumentoAutomatico documento;
    documento.mes = 12;
    documento.dia = 31;
    // Clear of the numbers used so far, which end at 121: 120 documents, plus one for an amended
    // line.
    documento.nint = 5000;
    documento.dataLancamento = QDate(2024, 12, 31);
    // Linhas works out the entries of group 77 for December, and Lancar posts them under the
    // document above.
    ASSERT_TRUE(automaticos.Lancar(automaticos.Linhas(77, 12), documento).lancado);

    // Closed: the results to 811, then 811 to 817 to 818.
    PedidoTransferencia fecho;
    fecho.grupos = grupos811(true, QStringLiteral("811"), true, QStringLiteral("811"), true, QStringLiteral("811"));
    fecho.diario = 30;
    fecho.nint = 990001;
    fecho.dataLancamento = QDate(2024, 12, 31);
    // Has to come before the transfer to 818, which takes up what this one leaves in 811.
    EXPECT_GT(TransferirSaldos(firma(), fecho, DefaultRollUpLimit, nullptr).pares, 0);
    fecho.grupos = {grupo818(QStringLiteral("818"))};
    // A number of its own, to keep the second transfer apart from the first.
    fecho.nint = 990002;
    EXPECT_GT(TransferirSaldos(firma(), fecho, DefaultRollUpLimit, nullptr).pares, 0);
    // The typed lines use months 1 to 12 only, so lines in month 14 can only come from the
    // closing.
    EXPECT_GT(linhas(firma(), QStringLiteral("MovMes = 14")), 0);

    // Carried over into 2025.
    AbrirNovoAno(comum(), 1, 2024, nullptr, nullptr);
    db::Database seguinte;
    seguinte.open(pasta.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2025.abs")));
    PedidoSaldos saldos;
    saldos.dataLancamento = QDate(2025, 1, 2);
    EXPECT_GT(TransferirSaldosAnoSeguinte(firma(), seguinte, saldos, DefaultRollUpLimit, nullptr).linhas, 0);

    // Compared with an empty list and not just tested for emptiness, so that a failure prints the
    // lines and accounts concerned.
    EXPECT_EQ(fraccoesDeCentimo(firma()), QStringList());
    EXPECT_EQ(fraccoesDeCentimo(seguinte), QStringList());
}

// Fixed seeds, so a failing year can be run again. The standard leaves the algorithm of
// uniform_int_distribution open, so another standard library may draw a different year from the
// same seed.
INSTANTIATE_TEST_SUITE_P(Seeds, YearInCentsTest, ::testing::Values(1u, 20240229u, 987654321u));

} // namespace
