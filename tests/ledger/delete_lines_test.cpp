#include "journal_fixture.h"

#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/gravar_linha.h"
#include "ledger/journal/relatorio_erro.h"

#include <random>

namespace
{

class DeleteLinesTest : public JournalTest
{
protected:
    qint64 lancar(const LinhaLancamento &l)
    {
        GravacaoLancamentos gravacao(firma, comum);
        const ResultadoGravacao r = gravacao.GravarLinha(l, OpcoesLancamentos{});
        EXPECT_TRUE(r.linhaGravada);
        return r.idLinha;
    }

    int contar(const char *condicao)
    {
        return firma.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE ") + QLatin1String(condicao)).toInt();
    }

    // The stored error flags are those of "the document does not balance",
    // computed here from scratch over every line.
    void esperarFlagsCorrectas()
    {
        EXPECT_EQ(firma
                      .scalar(QStringLiteral(
                          "SELECT COUNT(*) FROM PLA_MOV m JOIN (SELECT MovMes, MovNint, SUM(CASE WHEN MovCon = '' "
                          "THEN 0 WHEN MovDeb THEN MovValor ELSE -MovValor END) <> 0 AS erro FROM PLA_MOV GROUP BY "
                          "MovMes, MovNint) d USING (MovMes, MovNint) WHERE COALESCE(m.MovErro, 0) <> d.erro"))
                      .toInt(),
                  0);
    }

    AlteracaoLancamentos alteracao{firma, PeriodoTrabalho{3, false}};
};

TEST_F(DeleteLinesTest, DeletingOneLineFlagsTheRestOfTheDocument)
{
    const qint64 soLinha = lancar(linha(QStringLiteral("3181"), "10,00", LadoLinha::Debito, 5));
    const qint64 debito = lancar(linha(QStringLiteral("3181"), "100,00", LadoLinha::Debito, 1));
    lancar(linha(QStringLiteral("6131"), "100,00", LadoLinha::Credito, 1));
    ASSERT_EQ(contar("MovNint = 1 AND MovErro"), 0);

    ResultadoAlteracao r = alteracao.ApagarLinha(debito);
    ASSERT_TRUE(r.feito);
    EXPECT_TRUE(r.mensagens.isEmpty());
    EXPECT_EQ(contar("MovNint = 1 AND MovErro"), 1);

    // The only line of a document: no document is left.
    r = alteracao.ApagarLinha(soLinha);
    ASSERT_TRUE(r.feito);
    EXPECT_EQ(contar("MovNint = 5"), 0);
    esperarSaldosIguaisAoDiario();
    esperarFlagsCorrectas();
}

TEST_F(DeleteLinesTest, WholeDocumentGoesAllOrNone)
{
    const char *contas[] = {"3181", "6131", "3181", "4511", "6131"};
    const char *valores[] = {"10,00", "20,00", "30,00", "40,00", "20,00"};
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i)
        ids << lancar(
            linha(QString::fromLatin1(contas[i]), valores[i], i % 2 ? LadoLinha::Credito : LadoLinha::Debito, 9));
    lancar(linha(QStringLiteral("3181"), "1,00", LadoLinha::Debito, 10));

    // The fourth line's account was removed from the chart since: its
    // reversal would reopen it, so nothing at all goes.
    firma.exec(QStringLiteral("DELETE FROM PLA_GER WHERE PlaCon = '4511'"));
    QStringList antes = saldos();
    const QList<LinhaGravada> linhasAntes = linhas();
    ResultadoAlteracao r = alteracao.ApagarDocumento(ids[1]);
    EXPECT_FALSE(r.feito);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_EQ(r.mensagens[0].texto, RelatorioErro(relatorio_alteracao::CabecalhoAnulacao, r.eventos.lastText(),
                                                  relatorio_alteracao::FaixaAnulacao, relatorio_alteracao::Rodape));
    EXPECT_TRUE(r.eventos.lastText().contains(QStringLiteral("4511")));
    EXPECT_EQ(saldos(), antes);
    EXPECT_EQ(linhas(), linhasAntes);
    EXPECT_FALSE(firma.inTransaction());

    conta(Chart::Geral, QStringLiteral("4511"), QStringLiteral("M"));
    {
        // Rebuild so that the charts agree with the journal again.
        db::Transaction t(firma);
        ASSERT_TRUE(RebuildBalances(firma, 10, {}));
        t.commit();
    }
    r = alteracao.ApagarDocumento(ids[1]);
    ASSERT_TRUE(r.feito);
    EXPECT_EQ(contar("MovNint = 9"), 0);
    EXPECT_EQ(contar("MovNint = 10"), 1);
    esperarSaldosIguaisAoDiario();
}

// Any sequence of posting, amending and deleting keeps every chart
// balance equal to the sums of the remaining journal lines, and every
// error flag equal to "the document does not balance".
TEST_F(DeleteLinesTest, RandomSequenceKeepsChartsAndFlagsInStepWithTheJournal)
{
    const QString contas[] = {QStringLiteral("3181"), QStringLiteral("6131"), QStringLiteral("4511")};
    std::mt19937 gerador(20240315);
    const auto ao = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(gerador)); };
    const auto novaLinha = [&] {
        LinhaLancamento l = linha(contas[ao(3)], "1,00", ao(2) ? LadoLinha::Debito : LadoLinha::Credito, 1 + ao(4));
        l.MovValor = Money::fromCents(1 + ao(50000));
        return l;
    };
    for (int passo = 0; passo < 120; ++passo) {
        const QList<qint64> ids = [&] {
            QList<qint64> out;
            db::Statement q(firma, QStringLiteral("SELECT rowid FROM PLA_MOV ORDER BY rowid"));
            while (q.step())
                out << q.asInteger(0);
            return out;
        }();
        const int op = ids.isEmpty() ? 0 : ao(4);
        if (op == 0) {
            lancar(novaLinha());
            continue;
        }
        const qint64 id = ids[ao(int(ids.size()))];
        ResultadoAlteracao r;
        if (op == 1)
            r = alteracao.EmendarLinha(id, novaLinha());
        else if (op == 2)
            r = alteracao.ApagarLinha(id);
        else
            r = alteracao.ApagarDocumento(id);
        ASSERT_TRUE(r.feito) << "step " << passo;
    }
    esperarSaldosIguaisAoDiario();
    esperarFlagsCorrectas();
}

} // namespace
