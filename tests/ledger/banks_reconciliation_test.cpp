#include "banks_fixture.h"

#include "ledger/banks/conciliacao_bancaria.h"

namespace
{

class BankReconciliation : public BanksTest
{
protected:
    void SetUp() override
    {
        BanksTest::SetUp();
        conciliacao = std::make_unique<ConciliacaoBancaria>(firma());
        conciliacao->DefinirSqlLista(kSqlBancosLista);
    }
    void TearDown() override
    {
        conciliacao.reset();
        BanksTest::TearDown();
    }

    db::Cursor &detalhe() { return conciliacao->Q_BancoDetalhe; }

    // Puts the lines on document `nint`.
    void irPara(qint64 nint) { ASSERT_TRUE(detalhe().locate({QStringLiteral("MovNint")}, {nint})); }

    QList<qint64> documentosVistos()
    {
        QList<qint64> out;
        for (detalhe().first(); !detalhe().eof(); detalhe().next())
            out << detalhe().asInteger(QStringLiteral("MovNint"));
        return out;
    }

    std::unique_ptr<ConciliacaoBancaria> conciliacao;
    const QDate hoje{2026, 12, 16};
};

} // namespace

TEST_F(BankReconciliation, TheListHoldsTheBankLedgerAndMovementAccountsAndStartsOnItsSecondRow)
{
    conciliacao->AbrirLista();
    EXPECT_EQ(conciliacao->PlaCon(), QStringLiteral("4211"));
    QStringList contas;
    for (conciliacao->Q_BancosLista.first(); !conciliacao->Q_BancosLista.eof(); conciliacao->Q_BancosLista.next()) {
        const QString conta = conciliacao->PlaCon();
        contas << conta;
        EXPECT_TRUE(conta.startsWith(QLatin1String("42")) || conta.startsWith(QLatin1String("43")) ||
                    conta.startsWith(QLatin1String("44")))
            << conta.toStdString();
        EXPECT_EQ(conciliacao->ContaSeleccionavel(), conciliacao->PlaTip() == QLatin1String("M"));
    }
    // The intermediate accounts stay out; the list is in code order.
    EXPECT_FALSE(contas.contains(QStringLiteral("431")));
    EXPECT_TRUE(contas.contains(QStringLiteral("43")));
    EXPECT_TRUE(contas.contains(QStringLiteral("4311")));
    QStringList ordenadas = contas;
    ordenadas.sort();
    EXPECT_EQ(contas, ordenadas);
}

TEST_F(BankReconciliation, TotalsAreTheSumsOfTheMarkedAndUnmarkedLines)
{
    conciliacao->LerConta(QStringLiteral("4311"));
    // On the last line, in date order.
    EXPECT_EQ(detalhe().asInteger(QStringLiteral("MovNint")), 5);
    EXPECT_EQ(documentosVistos(), (QList<qint64>{1, 2, 3, 4, 5}));

    auto [marcadas, porMarcar] = somasDasLinhas(QStringLiteral("4311"));
    EXPECT_EQ(marcadas, dinheiro("12095,32"));
    EXPECT_EQ(conciliacao->Totais(), (TotaisBanco{marcadas + porMarcar, marcadas}));
    EXPECT_EQ(conciliacao->Totais().sumValor, dinheiro("12595,32"));

    // Each change moves the reconciled total by the line's signed amount
    // and leaves the posted total alone.
    conciliacao->ActualizacaoAutomatica = true;
    for (const auto &[nint, accao] : {std::pair{3, ConciliacaoBancaria::Consolidar},
                                      {5, ConciliacaoBancaria::Consolidar},
                                      {4, ConciliacaoBancaria::AnularConsolidacao}}) {
        SCOPED_TRACE(nint);
        irPara(nint);
        ASSERT_TRUE(conciliacao->MarcarLinha(accao, hoje));
        std::tie(marcadas, porMarcar) = somasDasLinhas(QStringLiteral("4311"));
        EXPECT_EQ(conciliacao->Totais(), (TotaisBanco{marcadas + porMarcar, marcadas}));
        EXPECT_EQ(conciliacao->Totais().sumValor, dinheiro("12595,32"));
    }

    // An account without lines totals nothing.
    conciliacao->LerConta(QStringLiteral("4411"));
    EXPECT_TRUE(detalhe().isEmpty());
    EXPECT_EQ(conciliacao->Totais(), TotaisBanco{});
    EXPECT_FALSE(conciliacao->MarcarLinha(ConciliacaoBancaria::Consolidar, hoje));
}

TEST_F(BankReconciliation, MarkingWritesOnlyTheReconciliationFields)
{
    firma().exec(
        QStringLiteral("UPDATE PLA_MOV SET MovBanDataVal = '2024-01-07' WHERE MovCon = '4311' AND MovNint = 1"));
    const QStringList antes = retrato();
    conciliacao->LerConta(QStringLiteral("4311"));
    irPara(1);
    ASSERT_TRUE(conciliacao->MarcarLinha(ConciliacaoBancaria::Consolidar, hoje));
    const auto guardado = [&](const char *campo) {
        return firma().scalar(
            QStringLiteral("SELECT %1 FROM PLA_MOV WHERE MovCon = '4311' AND MovNint = 1").arg(QLatin1String(campo)));
    };
    EXPECT_EQ(guardado("MovBanConciliado").toInt(), 1);
    EXPECT_EQ(guardado("MovBanDataCon").toString(), QStringLiteral("2026-12-16"));
    // Marking twice is refused and writes nothing.
    EXPECT_FALSE(conciliacao->MarcarLinha(ConciliacaoBancaria::Consolidar, hoje.addDays(1)));
    EXPECT_EQ(guardado("MovBanDataCon").toString(), QStringLiteral("2026-12-16"));

    ASSERT_TRUE(conciliacao->MarcarLinha(ConciliacaoBancaria::AnularConsolidacao, hoje));
    EXPECT_EQ(guardado("MovBanConciliado").toInt(), 0);
    EXPECT_TRUE(guardado("MovBanDataCon").isNull());
    EXPECT_FALSE(conciliacao->MarcarLinha(ConciliacaoBancaria::AnularConsolidacao, hoje));
    // A line never marked cannot be unmarked either.
    irPara(3);
    EXPECT_FALSE(conciliacao->MarcarLinha(ConciliacaoBancaria::AnularConsolidacao, hoje));

    // Amounts, balances and the value date are as they were.
    EXPECT_EQ(retrato(), antes);
    EXPECT_EQ(guardado("MovBanDataVal").toString(), QStringLiteral("2024-01-07"));
}

TEST_F(BankReconciliation, MarkingSurvivesClosingAndReopeningTheYear)
{
    conciliacao->LerConta(QStringLiteral("4311"));
    irPara(5);
    ASSERT_TRUE(conciliacao->MarcarLinha(ConciliacaoBancaria::Consolidar, hoje));
    conciliacao->LerTotais();
    const TotaisBanco totais = conciliacao->Totais();

    conciliacao->Fechar();
    module->DatabaseFirma.Disconnect();
    ASSERT_TRUE(OpenFirmaTables(false));

    conciliacao->AbrirLista();
    conciliacao->LerConta(QStringLiteral("4311"));
    EXPECT_EQ(conciliacao->Totais(), totais);
    irPara(5);
    EXPECT_TRUE(detalhe().asBool(QStringLiteral("MovBanConciliado")));
    EXPECT_EQ(detalhe().asDate(QStringLiteral("MovBanDataCon")), hoje);
}

TEST_F(BankReconciliation, OnlyTheLinesStillToReconcile)
{
    conciliacao->LerConta(QStringLiteral("4311"));
    conciliacao->VerSoPorConsolidar(true);
    // Lines the journal wrote without a mark are still to reconcile.
    EXPECT_EQ(detalhe().asInteger(QStringLiteral("MovNint")), 1);
    EXPECT_EQ(documentosVistos(), (QList<qint64>{1, 3, 5}));

    irPara(3);
    ASSERT_TRUE(conciliacao->MarcarLinha(ConciliacaoBancaria::Consolidar, hoje));
    EXPECT_EQ(documentosVistos(), (QList<qint64>{1, 5}));

    conciliacao->VerSoPorConsolidar(false);
    EXPECT_EQ(detalhe().asInteger(QStringLiteral("MovNint")), 5);
    EXPECT_EQ(detalhe().recordCount(), 5);
}

TEST_F(BankReconciliation, ALineChangedByAnotherUserSinceItWasReadIsJudgedAsStored)
{
    conciliacao->LerConta(QStringLiteral("4311"));
    const auto guardado = [&](qint64 nint) {
        return firma()
            .scalar(QStringLiteral("SELECT MovBanConciliado || '/' || COALESCE(MovBanDataCon, '') FROM PLA_MOV "
                                   "WHERE MovCon = '4311' AND MovNint = :n"),
                    {{QStringLiteral(":n"), nint}})
            .toString();
    };
    // Another workstation reconciles document 1 and cancels document 2
    // after this one read them.
    struct Caso {
        qint64 nint;
        ConciliacaoBancaria::Accao accao;
        const char *sql;
    };
    for (const Caso &c :
         {Caso{1, ConciliacaoBancaria::Consolidar, "MovBanConciliado = 1, MovBanDataCon = '2026-12-10'"},
          Caso{2, ConciliacaoBancaria::AnularConsolidacao, "MovBanConciliado = 0, MovBanDataCon = NULL"}}) {
        SCOPED_TRACE(c.nint);
        irPara(c.nint);
        firma().exec(QStringLiteral("UPDATE PLA_MOV SET %1 WHERE MovCon = '4311' AND MovNint = %2")
                         .arg(QLatin1String(c.sql))
                         .arg(c.nint));
        const QString antes = guardado(c.nint);
        // Already in that state: refused, and the other user's date stays.
        EXPECT_FALSE(conciliacao->MarcarLinha(c.accao, hoje));
        EXPECT_EQ(guardado(c.nint), antes);
        EXPECT_EQ(detalhe().state(), db::CursorState::Browse);
        // The line shows what is stored.
        EXPECT_EQ(detalhe().asBool(QStringLiteral("MovBanConciliado")), c.accao == ConciliacaoBancaria::Consolidar);
    }
}

TEST_F(BankReconciliation, NoAccountChosenTotalsNothing)
{
    // Lines without a general account (analytic only) are no bank's.
    inserir({"", 1, 7, 9, true, "5,00", true});
    conciliacao->LerTotais();
    EXPECT_EQ(conciliacao->Totais(), TotaisBanco{});
    conciliacao->LerConta(QString());
    EXPECT_EQ(conciliacao->Totais(), TotaisBanco{});
    EXPECT_FALSE(detalhe().isOpen() && !detalhe().isEmpty());
}
