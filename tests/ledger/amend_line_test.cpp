/*
 * Posts journal lines through GravacaoLancamentos, then amends them by row id through
 * AlteracaoLancamentos, both working on the same company-year database. Successful amendments are
 * judged by the period 3 balances in the chart and by the stored lines with their error flags.
 * Refused ones are judged by their message and by balances and lines equal to snapshots taken just
 * before. The row id returned by the posting links the two steps, so a test has to post before it
 * can amend.
 */
#include "journal_fixture.h"

#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/gravar_linha.h"
#include "ledger/journal/relatorio_erro.h"

namespace
{

class AmendLineTest : public JournalTest
{
protected:
    // Posts one line with default options and returns its row id, the handle that EmendarLinha and
    // the delete methods take. The check inside is an EXPECT because a googletest ASSERT cannot be
    // used in a function that returns a value, so a failed posting is reported but the test runs
    // on.
    qint64 lancar(const LinhaLancamento &l)
    {
        GravacaoLancamentos gravacao(firma, comum);
        const ResultadoGravacao r = gravacao.GravarLinha(l, OpcoesLancamentos{});
        EXPECT_TRUE(r.linhaGravada);
        return r.idLinha;
    }

    // The balance of one general account's column of period 3 as debit
    // minus credit.
    Money saldo(const char *conta)
    {
        // The column names go in as text because SQL cannot bind identifiers; only the account is
        // bound. COALESCE turns a NULL column into 0, which would otherwise make the whole
        // difference NULL.
        db::Statement q(firma, QStringLiteral("SELECT COALESCE(%1, 0) - COALESCE(%2, 0) FROM PLA_GER WHERE PlaCon = :c")
                                   .arg(balanceColumn(Chart::Geral, true, 3), balanceColumn(Chart::Geral, false, 3)));
        q.bind(":c", QString::fromLatin1(conta));
        // An account missing from the chart reads as zero, just like one whose debit and credit
        // are equal.
        return q.step() ? q.asMoney(0) : Money();
    }

    QString relatorioEsperado(const QString &cabecalho, const QString &textoMotor)
    {
        return RelatorioErro(cabecalho, textoMotor, relatorio_alteracao::FaixaOperacao, relatorio_alteracao::Rodape);
    }

    // The working period is month 3, not locked, which matches the month of the lines posted here.
    AlteracaoLancamentos alteracao{firma, PeriodoTrabalho{3, false}};
};

TEST_F(AmendLineTest, ChangingTheValueMovesOnlyTheDifference)
{
    const qint64 id = lancar(linha(QStringLiteral("3181"), "100,00", LadoLinha::Debito));
    lancar(linha(QStringLiteral("6131"), "100,00", LadoLinha::Credito));
    ASSERT_EQ(saldo("3181"), reais("100,00"));
    ASSERT_EQ(saldo("31"), reais("100,00"));

    // Only 30,00 may be added: 3181 and its parent 31 go from 100,00 to 130,00, while 6131 stays
    // at -100,00. Reposting without taking back the old amount would give 230,00.
    LinhaLancamento nova = linha(QStringLiteral("3181"), "130,00", LadoLinha::Debito);
    nova.MovDataLan = QDate(2024, 4, 2);
    const ResultadoAlteracao r = alteracao.EmendarLinha(id, nova);
    ASSERT_TRUE(r.feito);
    EXPECT_TRUE(r.mensagens.isEmpty());
    EXPECT_EQ(saldo("3181"), reais("130,00"));
    EXPECT_EQ(saldo("31"), reais("130,00"));
    EXPECT_EQ(saldo("6131"), reais("-100,00"));
    // The document no longer balances: both lines carry the flag.
    EXPECT_EQ(firma.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovErro")).toInt(), 2);
    EXPECT_EQ(
        firma.scalar(QStringLiteral("SELECT MovDataLan FROM PLA_MOV WHERE rowid = :id"), {{QStringLiteral(":id"), id}})
            .toDate(),
        QDate(2024, 4, 2));
    esperarSaldosIguaisAoDiario();
}

TEST_F(AmendLineTest, ChangingAccountSideAndNumberRechecksBothDocuments)
{
    // With this code, the debit of 80,00 on 3181 brings an automatic credit of 80,00 on 6131 in
    // the same document.
    codigoMovimento(51, true, QStringLiteral("6131"));
    LinhaLancamento comCodigo = linha(QStringLiteral("3181"), "80,00", LadoLinha::Debito, 1);
    comCodigo.MovDesCod = 51;
    GravacaoLancamentos gravacao(firma, comum);
    const ResultadoGravacao g = gravacao.GravarLinha(comCodigo, OpcoesLancamentos{});
    ASSERT_EQ(g.idsContrapartidas.size(), 1);
    lancar(linha(QStringLiteral("6131"), "50,00", LadoLinha::Credito, 2));

    // The coded line goes to document 2 as a credit of 50 on 6131's
    // sibling branch: document 1 keeps only its counterpart.
    LinhaLancamento nova = linha(QStringLiteral("6131"), "50,00", LadoLinha::Debito, 2);
    // The new content is a debit of 50,00 on 6131 in document 2, with no movement code. The
    // automatic counterpart in document 1 is neither moved nor deleted by this.
    const ResultadoAlteracao r = alteracao.EmendarLinha(g.idLinha, nova);
    ASSERT_TRUE(r.feito);
    EXPECT_EQ(saldo("3181"), Money());
    // Debit 50,00 less credits of 80,00 and 50,00 gives -80,00.
    EXPECT_EQ(saldo("6131"), reais("-80,00"));
    EXPECT_EQ(firma
                  .scalar(QStringLiteral("SELECT MovDesCod FROM PLA_MOV WHERE rowid = :id"),
                          {{QStringLiteral(":id"), g.idLinha}})
                  .toInt(),
              0);
    // Document 2 balances now; document 1 holds the lone counterpart.
    const auto l = [](qint64 nint, bool debito, const char *valor, bool erro) {
        return LinhaGravada{QStringLiteral("6131"),
                            QString(),
                            QString(),
                            3,
                            nint,
                            debito,
                            debito ? QStringLiteral("1") : QStringLiteral("2"),
                            reais(valor),
                            erro};
    };
    // The amended line keeps its row and so still comes first, although it now belongs to document
    // 2. That document has 50,00 on both sides and loses its flag; document 1 has only the credit
    // of 80,00 and is flagged.
    EXPECT_EQ(linhas(), (QList<LinhaGravada>{l(2, true, "50,00", false), l(1, false, "80,00", true),
                                             l(2, false, "50,00", false)}));
    esperarSaldosIguaisAoDiario();
}

TEST_F(AmendLineTest, EngineEventOnEitherStepLeavesLineAndBalancesAsBefore)
{
    const qint64 id = lancar(linha(QStringLiteral("3181"), "100,00", LadoLinha::Debito));

    // The new account's ledger account "74" is missing: refused at the
    // posting of the new amounts.
    conta(Chart::Geral, QStringLiteral("7411"), QStringLiteral("M"));
    // Taken after 7411 is added to the chart, so that a difference can come only from the
    // amendment.
    QStringList antes = saldos();
    QList<LinhaGravada> linhasAntes = linhas();
    ResultadoAlteracao r = alteracao.EmendarLinha(id, linha(QStringLiteral("7411"), "10,00", LadoLinha::Credito));
    EXPECT_FALSE(r.feito);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_EQ(r.mensagens[0].texto, relatorioEsperado(relatorio_alteracao::CabecalhoEmenda,
                                                      QStringLiteral("74 -> Conta aberta automaticamente")));
    EXPECT_EQ(r.mensagens[0].tipo, ui::MessageType::Error);
    EXPECT_EQ(saldos(), antes);
    EXPECT_EQ(linhas(), linhasAntes);
    // A refused amendment must also end its transaction, or the later statements of this test
    // would run inside it.
    EXPECT_FALSE(firma.inTransaction());

    // The stored account is gone from the chart: refused at the reversal.
    firma.exec(QStringLiteral("DELETE FROM PLA_GER WHERE PlaCon = '3181'"));
    // The balances are read again because the chart has just lost 3181. The earlier list of lines
    // still serves, since the delete does not touch PLA_MOV.
    antes = saldos();
    r = alteracao.EmendarLinha(id, linha(QStringLiteral("6131"), "10,00", LadoLinha::Debito));
    EXPECT_FALSE(r.feito);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_TRUE(r.mensagens[0].texto.startsWith(relatorio_alteracao::CabecalhoAnulacao + QStringLiteral("3181")));
    EXPECT_EQ(saldos(), antes);
    EXPECT_EQ(linhas(), linhasAntes);
}

TEST_F(AmendLineTest, LinesOutsideTheWorkingPeriodOrOfALockedPeriodAreRefused)
{
    const qint64 id = lancar(linha(QStringLiteral("3181"), "100,00", LadoLinha::Debito));
    const QStringList antes = saldos();
    struct Caso {
        PeriodoTrabalho periodo;
        QString emendar, apagar;
    };
    // The line is in month 3. Working in month 4 gives different texts for amending and deleting;
    // a locked month 3 gives one text for both.
    const Caso casos[] = {
        {{4, false}, relatorio_alteracao::SoMesCorrenteEmendar, relatorio_alteracao::SoMesCorrenteApagar},
        {{3, true}, relatorio_alteracao::MesBloqueado, relatorio_alteracao::MesBloqueado},
    };
    for (const Caso &c : casos) {
        AlteracaoLancamentos a(firma, c.periodo);
        const LinhaLancamento nova = linha(QStringLiteral("6131"), "5,00", LadoLinha::Credito);
        // The three calls use the same row id one after the other, which works only because a
        // refusal leaves the line in place.
        const ResultadoAlteracao e = a.EmendarLinha(id, nova);
        const ResultadoAlteracao l = a.ApagarLinha(id);
        const ResultadoAlteracao d = a.ApagarDocumento(id);
        EXPECT_FALSE(e.feito || l.feito || d.feito);
        ASSERT_EQ(e.mensagens.size(), 1);
        EXPECT_EQ(e.mensagens[0].texto, c.emendar);
        ASSERT_EQ(l.mensagens.size(), 1);
        EXPECT_EQ(l.mensagens[0].texto, c.apagar);
        ASSERT_EQ(d.mensagens.size(), 1);
        EXPECT_EQ(d.mensagens[0].texto, c.apagar);
    }
    // Compared once after both cases, so a change made by any of the six refused calls would show
    // here.
    EXPECT_EQ(saldos(), antes);
    EXPECT_EQ(linhas().size(), 1);
}

} // namespace
