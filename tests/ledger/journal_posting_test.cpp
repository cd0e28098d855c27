/*
 * Posts journal lines through GravacaoLancamentos against real files and checks what is stored,
 * what is reported and what the entry fields should hold next. LancarLinha gives both the result
 * of storing (`gravacao`) and the state after it (`apos`: totals, balance, next line), while
 * GravarLinha gives the storing result alone. Successful postings are compared row by row with
 * expected lines, and several tests then rebuild the balances to show that the charts agree with
 * the journal. Failure tests look for the opposite: the right message, and no row, balance or open
 * transaction left over.
 */
#include "journal_fixture.h"

#include "core/schema/company_schema.h"
#include "core/schema_test_db.h"
#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/gravar_linha.h"
#include "ledger/journal/relatorio_erro.h"
#include "ledger/journal/saldar_documento.h"
#include "support/money_storage.h"
#include "support/scripted_interaction.h"

namespace
{

class JournalPostingTest : public JournalTest
{
protected:
    // Builds the stored row that matches a line from linha(), so the period is fixed at 3 as it is
    // there. MovTipo follows the side, "1" for a debit and "2" for a credit. `erro` is true for a
    // line whose document is still unbalanced.
    LinhaGravada gravada(const char *contaGeral, const char *valor, bool debito, qint64 nint = 1, bool erro = false,
                         const char *ana = "", const char *cus = "")
    {
        return LinhaGravada{QString::fromUtf8(contaGeral),
                            QString::fromUtf8(ana),
                            QString::fromUtf8(cus),
                            3,
                            nint,
                            debito,
                            debito ? QStringLiteral("1") : QStringLiteral("2"),
                            reais(valor),
                            erro};
    }
};

TEST_F(JournalPostingTest, BalancedDocumentAdvancesTheNumberAndClearsAsTheOptionsSay)
{
    GravacaoLancamentos gravacao(firma, comum);
    OpcoesLancamentos opcoes;
    // LimparValor is left at its default, so the amount is expected to survive the balancing while
    // account and description go.
    opcoes.LimparConta = true;
    opcoes.LimparDescricao = true;

    LinhaLancamento primeira = linha(QStringLiteral("3181"), "100,00", LadoLinha::Debito, 7);
    const ResultadoLancamento r1 = gravacao.LancarLinha(primeira, opcoes);
    ASSERT_TRUE(r1.gravacao.linhaGravada);
    EXPECT_TRUE(r1.gravacao.mensagens.isEmpty());
    // Unbalanced: the number stays and the options clear nothing; only
    // the analytic account, cost centre, movement code and side go.
    EXPECT_FALSE(r1.apos.documentoEquilibrado);
    EXPECT_EQ(r1.apos.proximaLinha.MovNint, 7);
    EXPECT_EQ(r1.apos.proximaLinha.MovCon, QStringLiteral("3181"));
    EXPECT_EQ(r1.apos.proximaLinha.MovDes, QStringLiteral("Factura 1"));
    EXPECT_EQ(r1.apos.proximaLinha.Lado, LadoLinha::Nenhum);
    EXPECT_FALSE(r1.apos.limparConta);
    // The sign tells the side still missing: a debit of 100,00 with nothing against it leaves
    // -100,00 to post.
    EXPECT_EQ(r1.apos.totais.PorLancar, reais("-100,00"));
    EXPECT_EQ(linhas(), (QList<LinhaGravada>{gravada("3181", "100,00", true, 7, true)}));

    // Continues from the proposed line, as a user would: number 7, amount, dates and description
    // come from it, and only account and side are filled in.
    LinhaLancamento segunda = r1.apos.proximaLinha;
    segunda.MovCon = QStringLiteral("6131");
    segunda.Lado = ladoDoTexto(QStringLiteral("-"));
    const ResultadoLancamento r2 = gravacao.LancarLinha(segunda, opcoes);
    ASSERT_TRUE(r2.gravacao.linhaGravada);
    EXPECT_TRUE(r2.apos.documentoEquilibrado);
    EXPECT_TRUE(r2.apos.totais.PorLancar.isZero());
    // Balancing is what moves the number on, here from 7 to 8; the first line left it alone.
    EXPECT_EQ(r2.apos.proximaLinha.MovNint, 8);
    EXPECT_TRUE(r2.apos.limparConta);
    EXPECT_FALSE(r2.apos.limparValor);
    EXPECT_TRUE(r2.apos.limparDescricao);
    EXPECT_TRUE(r2.apos.proximaLinha.MovCon.isEmpty());
    EXPECT_EQ(r2.apos.proximaLinha.MovValor, reais("100,00"));
    EXPECT_TRUE(r2.apos.proximaLinha.MovDes.isEmpty());
    EXPECT_EQ(r2.apos.proximaLinha.MovDia, 15);
    // Both lines lose the error flag; "-" is stored as a credit.
    EXPECT_EQ(linhas(), (QList<LinhaGravada>{gravada("3181", "100,00", true, 7), gravada("6131", "100,00", false, 7)}));
    // A NULL in any column would make the whole text NULL, so the match also shows that MovSysDate
    // is stored as an empty text and not as NULL.
    EXPECT_EQ(firma
                  .scalar(QStringLiteral("SELECT MovDataLan || '|' || MovDia || '|' || MovDiario || '|' || MovDes "
                                         "|| '|' || MovDesCod || '|' || MovSysDate FROM PLA_MOV LIMIT 1"))
                  .toString(),
              QStringLiteral("2024-03-20|15|1|Factura 1|0|"));
    esperarSaldosIguaisAoDiario();
}

// The next document's number is the first one from the next on that no
// line of the period uses, as the file holds it: documents another
// workstation posted meanwhile are skipped, other periods do not count.
TEST_F(JournalPostingTest, ABalancedDocumentProposesTheNextNumberFreeInThePeriod)
{
    // Takes 8 (twice), 9 and 11 in period 3, and 12 in period 4 only. The rows carry no amount, so
    // they do not disturb the balance of a document with the same number.
    for (const auto &[mes, nint] : {std::pair{3, 8}, {3, 8}, {3, 9}, {3, 11}, {4, 12}})
        firma.insert(QStringLiteral("PLA_MOV"), {{QStringLiteral("MovMes"), mes},
                                                 {QStringLiteral("MovNint"), nint},
                                                 {QStringLiteral("MovCon"), QStringLiteral("3181")}});
    struct Caso {
        qint64 documento; // the number of the document that balances
        qint64 proximo;
    };
    // After 7, both 8 and 9 are taken, so 10 is proposed. After 10, 11 is taken and 12 is used
    // only in period 4, so 12 is free. After 1, the very next number will do.
    const Caso casos[] = {{7, 10}, {9, 10}, {10, 12}, {11, 12}, {1, 2}};
    GravacaoLancamentos gravacao(firma, comum);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.documento);
        ASSERT_TRUE(gravacao
                        .LancarLinha(linha(QStringLiteral("3181"), "10,00", LadoLinha::Debito, c.documento),
                                     OpcoesLancamentos{})
                        .gravacao.linhaGravada);
        const ResultadoLancamento r = gravacao.LancarLinha(
            linha(QStringLiteral("6131"), "10,00", LadoLinha::Credito, c.documento), OpcoesLancamentos{});
        ASSERT_TRUE(r.apos.documentoEquilibrado);
        EXPECT_EQ(r.apos.proximaLinha.MovNint, c.proximo);
        // Removes the two 10,00 lines so that the next case meets the same seeded numbers; the
        // seeded rows stay, since zero or NULL does not satisfy `<> 0`. The delete bypasses the
        // balances, so the charts are not compared in this test.
        firma.exec(QStringLiteral("DELETE FROM PLA_MOV WHERE MovNint = :n AND MovValor <> 0"), {{":n", c.documento}});
    }
}

TEST_F(JournalPostingTest, TheFilesWithLinesCheckWithAnySqliteTool)
{
    GravacaoLancamentos gravacao(firma, comum);
    for (const LinhaLancamento &l : {linha(QStringLiteral("3181"), "1.140,00", LadoLinha::Credito, 3),
                                     linha(QStringLiteral("6131"), "1.140,00", LadoLinha::Debito, 3)})
        ASSERT_TRUE(gravacao.LancarLinha(l, OpcoesLancamentos()).gravacao.linhaGravada);
    ASSERT_EQ(firma.scalar(QStringLiteral("SELECT count(*) FROM PLA_MOV")).toInt(), 2);
    const QString ficheiroFirma = firma.fileName(), ficheiroComum = comum.fileName();
    // Both connections are closed first, so the check reads the files on their own and not beside
    // an open connection of the program.
    firma.close();
    comum.close();
    // A plain connection: none of the program's collations or functions.
    for (const QString &file : {ficheiroFirma, ficheiroComum}) {
        // integrity_check answers with the single row "ok" when it finds no problem. An index that
        // needed a collation known only to the program could not be checked from here.
        SchemaTestDb plain(file);
        EXPECT_EQ(plain.rows(QStringLiteral("PRAGMA integrity_check")), QList<QVariantList>{{QStringLiteral("ok")}})
            << file.toStdString();
    }
}

TEST_F(JournalPostingTest, EngineEventRollsTheLineBackWithTheErrorReport)
{
    // "74" does not exist: the engine would open it above the account.
    conta(Chart::Geral, QStringLiteral("7411"), QStringLiteral("M"));
    // Taken after the account is added, so the later comparison measures the posting alone.
    const QStringList antes = saldos();
    GravacaoLancamentos gravacao(firma, comum);

    const LinhaLancamento typed = linha(QStringLiteral("7411"), "50,00", LadoLinha::Debito);
    const ResultadoLancamento r = gravacao.LancarLinha(typed, OpcoesLancamentos{});
    EXPECT_FALSE(r.gravacao.linhaGravada);
    // With its line refused, document 1 has no lines and so counts as balanced. The number must
    // still not advance, which means that balance alone does not decide it: the line has to have
    // been stored.
    EXPECT_TRUE(r.apos.documentoEquilibrado);
    // The refused line stays in the fields: same number, nothing cleared.
    EXPECT_EQ(r.apos.proximaLinha.MovNint, typed.MovNint);
    EXPECT_EQ(r.apos.proximaLinha.MovCon, typed.MovCon);
    EXPECT_EQ(r.apos.proximaLinha.MovValor, typed.MovValor);
    EXPECT_FALSE(r.apos.limparConta || r.apos.limparValor || r.apos.limparDescricao);
    ASSERT_EQ(r.gravacao.mensagens.size(), 1);
    // The report is spelled out in full here, rule of 57 underscores included, whereas other tests
    // build it with RelatorioErro. A change to the wording or layout shows up in this test.
    EXPECT_EQ(r.gravacao.mensagens[0],
              (MensagemLancamento{QStringLiteral("Ocorreu um erro durante a gravação do documento.\r\n\r\nERRO:\r\n"
                                                 "74 -> Conta aberta automaticamente\r\n") +
                                      QString(57, QLatin1Char('_')) +
                                      QStringLiteral("\r\n\r\n      >>>   A OPERAÇÃO FOI CANCELADA   <<<\r\n\r\n"
                                                     "          Por favor, tente novamente mais tarde."),
                                  ui::MessageType::Error, QString(), false}));
    // Nothing is left behind, the ledger account included.
    EXPECT_TRUE(linhas().isEmpty());
    // saldos() has one text per account, so an account left open by the failed posting would show
    // as an extra entry even with zero balances.
    EXPECT_EQ(saldos(), antes);
    EXPECT_FALSE(firma.inTransaction());
}

TEST_F(JournalPostingTest, ALineThatWouldOverflowABalanceIsRefusedAndNothingOfItIsStored)
{
    GravacaoLancamentos gravacao(firma, comum);
    // Counted in ten-thousandths the amount is just under 10^18. Nine of them come to about 9.0 x
    // 10^18 and fit in a signed 64-bit integer, whose limit is about 9.22 x 10^18; the tenth does
    // not. The lines go to different documents because the balance gathers by account, not by
    // document.
    for (int nint = 1; nint <= 10; ++nint) {
        const ResultadoLancamento r = gravacao.LancarLinha(
            linha(QStringLiteral("3181"), "99.999.999.999.999,9999", LadoLinha::Debito, nint), OpcoesLancamentos{});
        ASSERT_EQ(r.gravacao.linhaGravada, nint < 10) << nint;
        if (nint == 10) {
            ASSERT_EQ(r.gravacao.mensagens.size(), 1);
            EXPECT_TRUE(r.gravacao.mensagens[0].texto.contains(
                QStringLiteral("ERRO:\r\n3181 -> O saldo da conta ultrapassaria o valor máximo permitido\r\n")));
        }
    }
    // The refusal of the tenth line leaves the nine before it in place.
    EXPECT_EQ(linhas().size(), 9);
    EXPECT_FALSE(firma.inTransaction());
    // Every balance is still an integer count: the trial balance and the
    // rebuild read them as before.
    EXPECT_EQ(DinheiroMalGuardado(firma, companyTables()), QStringList());
    // Account 3 stands above 3181, and an amount posted to an account is added to those above it
    // too. SQLite turns an integer sum that overflows into a floating-point number, so an exact
    // match here shows that the count stayed whole.
    EXPECT_EQ(firma.scalar(QStringLiteral("SELECT PLADEB3 FROM PLA_GER WHERE PlaCon = '3'")).toLongLong(),
              9 * reais("99.999.999.999.999,9999").raw());
    esperarSaldosIguaisAoDiario();
}

// One typed amount, VAT included, and the two counterparts expected from it. In the cases below
// `base` and `iva` add up to `valor` exactly, or the document would not balance.
struct CasoContrapartida {
    const char *valor;
    int taxa;
    // Moves half of the VAT into the base: 23,00 of VAT on 123,00 becomes 11,50, and the base
    // rises from 100,00 to 111,50.
    bool iva50;
    LadoLinha lado;
    const char *base;
    const char *iva;
};

TEST_F(JournalPostingTest, CounterpartsWithVatBalanceTheDocumentAndTheCharts)
{
    // The smaller amounts test rounding. 0,98 / 1,12 is 0,875, so the base is 0,88 and the VAT is
    // the remaining 0,10. For 1,55 at 23 with half the VAT, 1,55 / 1,23 rounds to 1,26 and leaves
    // 0,29; half of that, 0,145, rounds to 0,15, and the base takes the other 1,40.
    const CasoContrapartida casos[] = {
        {"123,00", 23, false, LadoLinha::Credito, "100,00", "23,00"},
        {"123,00", 23, true, LadoLinha::Credito, "111,50", "11,50"},
        {"100,00", 23, false, LadoLinha::Debito, "81,30", "18,70"},
        {"100,00", 23, true, LadoLinha::Debito, "90,65", "9,35"},
        {"0,98", 12, false, LadoLinha::Debito, "0,88", "0,10"},
        {"1,55", 23, true, LadoLinha::Debito, "1,40", "0,15"},
        {"0,01", 23, false, LadoLinha::Debito, "0,01", "0,00"},
    };
    GravacaoLancamentos gravacao(firma, comum);
    QList<LinhaGravada> esperadas;
    qint64 nint = 1;
    for (const CasoContrapartida &c : casos) {
        // The code is redefined on every round after `gravacao` was built, so posting has to use
        // the table as it stands at that moment and not a copy from its construction.
        codigoMovimento(51, true, QStringLiteral("6131"), c.taxa, QStringLiteral("34531"), c.iva50);
        LinhaLancamento l = linha(QStringLiteral("3181"), c.valor, c.lado, nint);
        l.MovDesCod = 51;
        const ResultadoLancamento r = gravacao.LancarLinha(l, OpcoesLancamentos{});
        EXPECT_TRUE(r.gravacao.mensagens.isEmpty()) << c.valor;
        // Two even for 0,01, where the VAT comes to 0,00: the zero line is stored as well.
        EXPECT_EQ(r.gravacao.idsContrapartidas.size(), 2) << c.valor;
        EXPECT_TRUE(r.apos.documentoEquilibrado) << c.valor;
        EXPECT_EQ(r.apos.proximaLinha.MovNint, nint + 1);
        const bool debito = c.lado == LadoLinha::Debito;
        // The base line comes before the VAT line, both on the side opposite the typed one.
        esperadas << gravada("3181", c.valor, debito, nint) << gravada("6131", c.base, !debito, nint)
                  << gravada("34531", c.iva, !debito, nint);
        ++nint;
    }
    EXPECT_EQ(linhas(), esperadas);
    // Counterparts copy the typed line's description and movement code.
    EXPECT_EQ(firma
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovDesCod = 51 AND MovDes = "
                                         "'Factura 1' AND MovDia = 15"))
                  .toInt(),
              esperadas.size());
    // Covers the counterparts too: their amounts must have reached the charts just as the typed
    // line's did.
    esperarSaldosIguaisAoDiario();
}

TEST_F(JournalPostingTest, CounterpartWithoutVatAndCodesThatAskForNone)
{
    codigoMovimento(52, true, QStringLiteral("4511"));
    // Names a usable account but is not automatic, so it must produce nothing.
    codigoMovimento(53, false, QStringLiteral("4511"));
    codigoMovimento(54, true, QString(), 23, QStringLiteral("34531")); // names no counterpart account
    GravacaoLancamentos gravacao(firma, comum);

    LinhaLancamento l = linha(QStringLiteral("3181"), "40,00", ladoDoTexto(QStringLiteral("+")));
    l.MovDesCod = 52;
    EXPECT_TRUE(gravacao.LancarLinha(l, {}).apos.documentoEquilibrado);
    // Besides the two codes set up above, 99 is not defined by this test and 0 is what a line
    // without a code carries. None of the four is an error: the line is stored alone, without a
    // message, and its document stays open.
    for (int codigo : {53, 54, 99, 0}) {
        // A document of its own for each code, so that an unbalanced line cannot be offset by
        // another.
        l.MovNint += 1;
        l.MovDesCod = codigo;
        const ResultadoLancamento r = gravacao.LancarLinha(l, {});
        EXPECT_TRUE(r.gravacao.idsContrapartidas.isEmpty()) << codigo;
        EXPECT_TRUE(r.gravacao.mensagens.isEmpty()) << codigo;
        EXPECT_FALSE(r.apos.documentoEquilibrado) << codigo;
    }
    const QList<LinhaGravada> todas = linhas();
    // Two lines from code 52 and one from each of the four codes that ask for no counterpart.
    ASSERT_EQ(todas.size(), 6);
    EXPECT_EQ(todas[0], gravada("3181", "40,00", true, 1));
    EXPECT_EQ(todas[1], gravada("4511", "40,00", false, 1));
    esperarSaldosIguaisAoDiario();
}

TEST_F(JournalPostingTest, CounterpartNamingUnusableAccountsGivesTheWarningOnly)
{
    GravacaoLancamentos gravacao(firma, comum);
    struct Caso {
        const char *conta1;
        int taxa;
        const char *contaIva;
    };
    // A ledger account, a missing account, a missing VAT account, a
    // negative rate.
    const Caso casos[] = {{"61", 0, ""}, {"6199", 0, ""}, {"6131", 23, "34599"}, {"6131", -100, "34531"}};
    qint64 nint = 1;
    for (const Caso &c : casos) {
        // At a rate of -100 the divisor 1 + rate/100 would be zero, so that case also guards the
        // split of the amount.
        codigoMovimento(55, true, QString::fromLatin1(c.conta1), c.taxa, QString::fromLatin1(c.contaIva));
        LinhaLancamento l = linha(QStringLiteral("3181"), "10,00", LadoLinha::Debito, nint++);
        l.MovDesCod = 55;
        const ResultadoGravacao r = gravacao.GravarLinha(l, {});
        EXPECT_TRUE(r.linhaGravada);
        // The whole list is compared: one warning, marked as a system message, and no error report
        // beside it.
        EXPECT_EQ(r.mensagens,
                  (QList<MensagemLancamento>{{AvisoMovimentoAutomatico, ui::MessageType::Warning, QString(), true}}))
            << c.conta1;
    }
    // The four typed lines and nothing else: a counterpart that cannot be made does not undo the
    // line that asked for it.
    EXPECT_EQ(linhas().size(), 4);
}

TEST_F(JournalPostingTest, RefusedCounterpartKeepsTheTypedLineAndGivesBothMessages)
{
    // The counterpart account's default analytic account does not exist.
    conta(Chart::Geral, QStringLiteral("4512"), QStringLiteral("M"), QStringLiteral("9999"));
    codigoMovimento(56, true, QStringLiteral("4512"));
    GravacaoLancamentos gravacao(firma, comum);
    LinhaLancamento l = linha(QStringLiteral("3181"), "25,00", LadoLinha::Debito);
    l.MovDesCod = 56;

    // Typed line and counterpart succeed or fail apart. The counterpart would need analytic
    // account 9999, and opening "99" above it is an event that cancels the counterpart, while the
    // typed line remains.
    const ResultadoLancamento r = gravacao.LancarLinha(l, {});
    EXPECT_TRUE(r.gravacao.linhaGravada);
    EXPECT_TRUE(r.gravacao.idsContrapartidas.isEmpty());
    EXPECT_FALSE(r.apos.documentoEquilibrado);
    // Stored with the error flag, because without its counterpart the document does not balance.
    EXPECT_EQ(linhas(), (QList<LinhaGravada>{gravada("3181", "25,00", true, 1, true)}));
    EXPECT_EQ(firma.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_ANA WHERE AnaCon = '9999'")).toInt(), 0);

    // Has to be in place before MostrarMensagens runs, since it is what records the messages for
    // the checks below.
    ScriptedInteractionGuard ecra;
    MostrarMensagens(r.gravacao.mensagens);
    // The order matters to the reader: first what went wrong in the integration, then that the
    // counterpart was cancelled and must be posted by hand.
    ASSERT_EQ(ecra->messages.size(), 2u);
    EXPECT_EQ(ecra->messages[0].text, QStringLiteral("Ocorreu o seguinte erro na integração do movimento:\r\n \r\n"
                                                     "99 -> Conta analítica aberta automaticamente"));
    EXPECT_EQ(ecra->messages[0].caption, QStringLiteral(" Erro no lançamento"));
    EXPECT_EQ(ecra->messages[0].type, ui::MessageType::Error);
    EXPECT_FALSE(ecra->messages[0].system);
    EXPECT_EQ(ecra->messages[1].text,
              RelatorioErro(QStringLiteral("Ocorreu um erro durante a gravação da contrapartida automática do "
                                           "documento.\r\n\r\nERRO:\r\n"),
                            QStringLiteral("99 -> Conta analítica aberta automaticamente"),
                            QStringLiteral("    >>>   A CONTRAPARTIDA FOI CANCELADA   <<<"),
                            QStringLiteral("       Por favor, lance a contrapartida manualmente.")));
    EXPECT_TRUE(ecra->messages[1].caption.isEmpty());

    // Without the defaults the same counterpart goes through, bare.
    OpcoesLancamentos semReflexoes;
    // The missing analytic account comes in only as a default of 4512. With defaults turned off it
    // is not asked for, and the same movement code now balances the document.
    semReflexoes.ReflexoesContrapartidas = false;
    // Document 1 still holds its unbalanced debit, so the retry needs a number of its own to come
    // out balanced.
    l.MovNint = 2;
    const ResultadoLancamento r2 = gravacao.LancarLinha(l, semReflexoes);
    EXPECT_TRUE(r2.gravacao.mensagens.isEmpty());
    EXPECT_TRUE(r2.apos.documentoEquilibrado);
    EXPECT_EQ(linhas().last(), gravada("4512", "25,00", false, 2));
}

TEST_F(JournalPostingTest, RefusalNamesTheAccountAtFaultNotOneOpenedAfterIt)
{
    // "31" takes no amounts; the analytic account "9999" and its ledger
    // account are missing and would be opened after it, then rolled back.
    conta(Chart::Geral, QStringLiteral("31"), QStringLiteral("R"));
    // Exists but takes no amounts; used further down as the default of a counterpart account.
    conta(Chart::Analitico, QStringLiteral("91"), QStringLiteral("R"));
    const QString geral = QStringLiteral("31 -> A conta não é de movimento");
    GravacaoLancamentos gravacao(firma, comum);
    // Two faults in one line: an account that refuses amounts and an analytic account that does
    // not exist. The message must name the first.
    LinhaLancamento l = linha(QStringLiteral("31"), "10,00", LadoLinha::Debito);
    l.MovAna = QStringLiteral("9999");
    const ResultadoGravacao r = gravacao.GravarLinha(l, {});
    EXPECT_FALSE(r.linhaGravada);
    ASSERT_EQ(r.mensagens.size(), 1);
    EXPECT_EQ(r.mensagens[0].texto, RelatorioErro(relatorio_gravacao::Cabecalho, geral, relatorio_gravacao::Faixa,
                                                  relatorio_gravacao::Rodape));

    // The same on the amendment of a posted line.
    const ResultadoGravacao posta = gravacao.GravarLinha(linha(QStringLiteral("3181"), "10,00", LadoLinha::Debito), {});
    ASSERT_TRUE(posta.linhaGravada);
    // Tries to turn the good line just posted into the faulty one. The same account is named, but
    // under the heading and footer of the amendment report.
    const ResultadoAlteracao e = AlteracaoLancamentos(firma, PeriodoTrabalho{3, false}).EmendarLinha(posta.idLinha, l);
    ASSERT_EQ(e.mensagens.size(), 1);
    EXPECT_EQ(e.mensagens[0].texto, RelatorioErro(relatorio_alteracao::CabecalhoEmenda, geral,
                                                  relatorio_alteracao::FaixaOperacao, relatorio_alteracao::Rodape));

    // A counterpart whose default analytic account takes no amounts and
    // whose missing cost centre would be opened after it.
    conta(Chart::Geral, QStringLiteral("4512"), QStringLiteral("M"), QStringLiteral("91"), QStringLiteral("0999"));
    codigoMovimento(58, true, QStringLiteral("4512"));
    // Document 2, apart from the line posted above. The line itself is sound, so any message comes
    // from its counterpart.
    LinhaLancamento comCodigo = linha(QStringLiteral("3181"), "10,00", LadoLinha::Debito, 2);
    comCodigo.MovDesCod = 58;
    const ResultadoGravacao c = gravacao.GravarLinha(comCodigo, {});
    EXPECT_TRUE(c.linhaGravada);
    // The same fault is told twice, as an integration error and as a cancelled counterpart, and
    // both must name 91 and not the missing cost centre.
    ASSERT_EQ(c.mensagens.size(), 2);
    const QString analitica = QStringLiteral("91 -> A conta analítica não é de movimento");
    EXPECT_EQ(c.mensagens[0].texto, CabecalhoErroIntegracao + analitica);
    EXPECT_EQ(c.mensagens[1].texto, RelatorioErro(relatorio_contrapartida::Cabecalho, analitica,
                                                  relatorio_contrapartida::Faixa, relatorio_contrapartida::Rodape));
}

TEST_F(JournalPostingTest, CounterpartTakesTheAccountsDefaults)
{
    // The accounts above are created by hand, because one that posting had to open itself would
    // cancel the counterpart.
    conta(Chart::Analitico, QStringLiteral("91"), QStringLiteral("R"));
    conta(Chart::Analitico, QStringLiteral("911"), QStringLiteral("M"));
    conta(Chart::Custos, QStringLiteral("01"), QStringLiteral("R"));
    conta(Chart::Custos, QStringLiteral("011"), QStringLiteral("M"));
    conta(Chart::Geral, QStringLiteral("4512"), QStringLiteral("M"), QStringLiteral("911"), QStringLiteral("011"));
    codigoMovimento(57, true, QStringLiteral("4512"));
    GravacaoLancamentos gravacao(firma, comum);
    LinhaLancamento l = linha(QStringLiteral("3181"), "12,34", LadoLinha::Credito);
    l.MovDesCod = 57;
    // Balances only if the counterpart was accepted together with both of its defaults.
    EXPECT_TRUE(gravacao.LancarLinha(l, {}).apos.documentoEquilibrado);
    // The typed credit gives a debit of the same amount, carrying analytic account 911 and cost
    // centre 011 from the account's own row.
    EXPECT_EQ(linhas().last(), gravada("4512", "12,34", true, 1, false, "911", "011"));
    esperarSaldosIguaisAoDiario();
}

TEST_F(JournalPostingTest, SlashBalancesTheDocumentBeingTyped)
{
    conta(Chart::Analitico, QStringLiteral("91"), QStringLiteral("R"));
    conta(Chart::Analitico, QStringLiteral("911"), QStringLiteral("M"));
    GravacaoLancamentos gravacao(firma, comum);
    // A document without lines gives no proposal, not a proposal of zero.
    EXPECT_FALSE(SaldarDocumento(firma, 3, 1).has_value()); // no lines
    gravacao.GravarLinha(linha(QStringLiteral("3181"), "150,00", LadoLinha::Debito), {});
    // Has no general account. If this credit counted, the proposal further down would be 50,00 and
    // not 150,00.
    LinhaLancamento soAnalitica = linha(QString(), "100,00", LadoLinha::Credito);
    soAnalitica.MovAna = QStringLiteral("911");
    gravacao.GravarLinha(soAnalitica, {});
    // Another unbalanced document elsewhere does not matter.
    gravacao.GravarLinha(linha(QStringLiteral("3181"), "999,00", LadoLinha::Debito, 2), {});

    // The analytic-only line counts no more for the proposal than for the
    // document's check: "/" proposes what the check accepts.
    const std::optional<SaldoProposto> proposta = SaldarDocumento(firma, 3, 1);
    ASSERT_TRUE(proposta.has_value());
    EXPECT_EQ(proposta->valor, reais("150,00"));
    // The opposite of the side in excess: the document holds a debit of 150,00, so a credit closes
    // it.
    EXPECT_EQ(proposta->lado, LadoLinha::Credito);

    // The "0" is only there to satisfy the helper; the next line replaces it with the proposed
    // amount.
    LinhaLancamento saldo = linha(QStringLiteral("6131"), "0", proposta->lado);
    saldo.MovValor = proposta->valor;
    const ResultadoLancamento r = gravacao.LancarLinha(saldo, {});
    EXPECT_TRUE(r.apos.totais.PorLancar.isZero());
    EXPECT_TRUE(r.apos.documentoEquilibrado);
    // Limited to document 1, because the 999,00 debit in document 2 is still without a
    // counterpart.
    EXPECT_EQ(firma.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovErro AND MovNint = 1")).toInt(), 0);
    // Already balanced: nothing to propose, so the screen posts nothing.
    EXPECT_FALSE(SaldarDocumento(firma, 3, 1).has_value());
    // The 150,00 debit, the analytic-only line, the 999,00 of document 2 and the closing credit.
    // Asking for a proposal adds no line.
    EXPECT_EQ(linhas().size(), 4);
}

TEST_F(JournalPostingTest, DatabaseErrorRollsBackAndPropagates)
{
    GravacaoLancamentos gravacao(firma, comum);
    // Makes the insert itself fail, for number 666 only, so the same object can post a normal line
    // afterwards.
    firma.exec(QStringLiteral("CREATE TRIGGER recusa BEFORE INSERT ON PLA_MOV WHEN NEW.MovNint = 666 "
                              "BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    const QStringList antes = saldos();
    // A failure of the database reaches the caller as an exception, unlike a refused account,
    // which comes back as a message in the result.
    EXPECT_THROW(gravacao.GravarLinha(linha(QStringLiteral("3181"), "5,00", LadoLinha::Debito, 666), {}), db::Error);
    // The transaction must be closed by the time the exception arrives, or the next posting would
    // start inside it.
    EXPECT_FALSE(firma.inTransaction());
    EXPECT_TRUE(linhas().isEmpty());
    // Shows that no balance change outlives the failed insert, whichever of the two is written
    // first.
    EXPECT_EQ(saldos(), antes);
    // The object stays usable.
    EXPECT_TRUE(gravacao.GravarLinha(linha(QStringLiteral("3181"), "5,00", LadoLinha::Debito, 1), {}).linhaGravada);
}

} // namespace
