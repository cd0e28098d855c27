#include "journal_fixture.h"

#include "core/charts/chart_balances.h"
#include "ledger/entry/lancamentos_automatizados.h"
#include "ledger/entry/modelos_automatizados.h"
#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/gravar_linha.h"
#include "ledger/journal/relatorio_erro.h"

#include <tuple>
#include <vector>

namespace
{

// Template groups of their own on the seed company (Angolan chart), in
// period 3 of 2024.
class AutomatedEntries : public JournalTest
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        if (HasFatalFailure())
            return;
        comum.exec(QStringLiteral("DELETE FROM Tab_AutoDet"));
        comum.exec(QStringLiteral("DELETE FROM Tab_AutoTit"));
        motor = std::make_unique<LancamentosAutomatizados>(firma, comum);
    }

    void TearDown() override { motor.reset(); }

    void grupo(int codigo, int soFirma = 0)
    {
        comum.exec(QStringLiteral("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) VALUES (:c, :d, :f)"),
                   {{QStringLiteral(":c"), codigo},
                    {QStringLiteral(":d"), QStringLiteral("Grupo %1").arg(codigo)},
                    {QStringLiteral(":f"), soFirma}});
    }

    void linhaModelo(int codigo, const char *origem, const char *destino, bool saldar, bool semReflexoes,
                     const char *valor = "0")
    {
        comum.exec(QStringLiteral("INSERT INTO Tab_AutoDet (AD_Codigo, AD_ContaD, AD_ContaC, AD_Saldar, AD_NoAuto, "
                                  "AD_Descricao, AD_Valor) VALUES (:c, :o, :d, :s, :n, :t, :v)"),
                   {{QStringLiteral(":c"), codigo},
                    {QStringLiteral(":o"), QString::fromUtf8(origem)},
                    {QStringLiteral(":d"), QString::fromUtf8(destino)},
                    {QStringLiteral(":s"), saldar},
                    {QStringLiteral(":n"), semReflexoes},
                    {QStringLiteral(":t"), QStringLiteral("Linha ") + QString::fromUtf8(origem)},
                    {QStringLiteral(":v"), qlonglong(reais(valor).raw())}});
    }

    // A typed document of two lines, posted as the entry screen does.
    void documento(qint64 nint, const char *debito, const char *credito, const char *valor)
    {
        GravacaoLancamentos gravacao(firma, comum);
        for (const auto &[conta, lado] : {std::pair{debito, LadoLinha::Debito}, {credito, LadoLinha::Credito}})
            ASSERT_TRUE(gravacao.GravarLinha(linha(QString::fromUtf8(conta), valor, lado, nint), {}).linhaGravada);
    }

    Money saldo(const char *conta)
    {
        const QString c = QString::fromUtf8(conta);
        return SumPlaGerDebits(firma, c, 0, 3) - SumPlaGerCredits(firma, c, 0, 3);
    }

    static DocumentoAutomatico doc(qint64 nint)
    {
        return DocumentoAutomatico{3, 31, 2, nint, QDate(2024, 3, 31), false};
    }

    static LinhaGravada gravada(const char *conta, const char *valor, bool debito, const char *ana = "",
                                const char *cus = "")
    {
        return LinhaGravada{QString::fromUtf8(conta),
                            QString::fromUtf8(ana),
                            QString::fromUtf8(cus),
                            3,
                            9,
                            debito,
                            debito ? QStringLiteral("1") : QStringLiteral("2"),
                            reais(valor),
                            false};
    }

    LancamentosAutomatizados &automaticos() { return *motor; }

    std::unique_ptr<LancamentosAutomatizados> motor;
};

TEST_F(AutomatedEntries, OnlyTheGroupsOfEveryCompanyAndOfTheOpenOneAreListed)
{
    for (const auto &[codigo, firmaDoGrupo] : {std::pair{30, 0}, {10, 1}, {20, 2}})
        grupo(codigo, firmaDoGrupo);
    QList<int> codigos;
    for (const GrupoAutomatico &g : automaticos().Grupos(1))
        codigos << g.AT_Codigo;
    EXPECT_EQ(codigos, (QList<int>{10, 30}));
    EXPECT_EQ(automaticos().Grupos(2).size(), 2);
    EXPECT_EQ(automaticos().Grupos(3).size(), 1);
}

TEST_F(AutomatedEntries, ApplyingAGroupPostsItsPairsSettlesWhereAskedAndKeepsTheBalancesExact)
{
    documento(1, "34521", "4511", "150,00"); // a debit balance to settle
    documento(2, "4511", "34531", "400,00"); // a credit balance to settle
    conta(Chart::Analitico, QStringLiteral("A1"), QStringLiteral("M"));
    conta(Chart::Custos, QStringLiteral("C1"), QStringLiteral("M"));
    for (const char *c : {"7313", "722"})
        conta(Chart::Geral, QString::fromUtf8(c), QStringLiteral("M"), QStringLiteral("A1"), QStringLiteral("C1"));
    grupo(40);
    linhaModelo(40, "7313", "1813", false, false, "250,00");
    linhaModelo(40, "34531", "34551", true, true);
    linhaModelo(40, "722", "3612", false, true, "1000,00");
    linhaModelo(40, "34521", "34551", true, true, "5,00"); // a settling line ignores its fixed amount

    // Listing reads only, in the order of the origin accounts.
    const QStringList antes = saldos();
    const QList<LinhaAutomatica> lista = automaticos().Linhas(40, 3);
    EXPECT_EQ(saldos(), antes);
    ASSERT_EQ(lista.size(), 4);
    const struct {
        const char *origem;
        const char *valor;
        bool debito;
    } esperadas[] = {
        {"34521", "150,00", false}, {"34531", "400,00", true}, {"722", "1000,00", true}, {"7313", "250,00", true}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lista[i].AD_ContaD, QString::fromUtf8(esperadas[i].origem));
        EXPECT_EQ(lista[i].AD_Valor, reais(esperadas[i].valor));
        EXPECT_EQ(lista[i].AD_Debito, esperadas[i].debito);
        EXPECT_TRUE(lista[i].ContasValidas());
        EXPECT_FALSE(lista[i].Apagada());
    }

    EXPECT_EQ(automaticos().Verificar(lista, doc(9)).impedimento, Impedimento::Nenhum);
    const ResultadoAutomatico r = automaticos().Lancar(lista, doc(9));
    ASSERT_TRUE(r.lancado) << r.relatorio.toStdString();
    EXPECT_EQ(r.lancadas, 4);
    EXPECT_EQ(r.ignoradas, 0);
    EXPECT_EQ(r.ids.size(), 8);
    EXPECT_EQ(r.Resumo(), QStringLiteral("RESUMO:\r\n\r\nLinhas lançadas:     4\r\n\r\nLinhas ignoradas:   0"));
    // Each template line is a pair of opposite sides; the defaults of the
    // accounts go along unless the line refuses them.
    const QList<LinhaGravada> escritas = linhas().mid(4);
    EXPECT_EQ(escritas,
              (QList<LinhaGravada>{gravada("34521", "150,00", false), gravada("34551", "150,00", true),
                                   gravada("34531", "400,00", true), gravada("34551", "400,00", false),
                                   gravada("722", "1000,00", true), gravada("3612", "1000,00", false),
                                   gravada("7313", "250,00", true, "A1", "C1"), gravada("1813", "250,00", false)}));
    EXPECT_EQ(firma
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 9 AND MovDia = 31 AND "
                                         "MovDiario = 2 AND MovDesCod = 0 AND MovDes = 'Linha 722'"))
                  .toInt(),
              2);
    EXPECT_TRUE(saldo("34521").isZero());
    EXPECT_TRUE(saldo("34531").isZero());
    EXPECT_EQ(saldo("34551"), reais("-250,00"));
    esperarSaldosIguaisAoDiario();

    // Listed again, the settled accounts have nothing left to move.
    const QList<LinhaAutomatica> depois = automaticos().Linhas(40, 3);
    EXPECT_TRUE(depois[0].AD_Valor.isZero());
    EXPECT_TRUE(depois[0].Apagada());
}

TEST_F(AutomatedEntries, ASettlingLineTakesTheBalanceTheLinesBeforeItLeave)
{
    documento(1, "34521", "4511", "150,00"); // VAT deductible: a debit balance
    documento(2, "4511", "34531", "400,00"); // VAT charged: a credit balance
    // Each group in list (origin) order; what every line proposes.
    const struct {
        const char *caso;
        std::vector<std::tuple<const char *, const char *, bool, const char *>> modelo;
        std::vector<std::pair<const char *, bool>> propostas; // amount, origin debited
        std::vector<std::pair<const char *, const char *>> saldosFinais;
    } casos[] = {
        {"the same origin twice: settled once",
         {{"34531", "34551", true, "0"}, {"34531", "34561", true, "0"}},
         {{"400,00", true}, {"0,00", true}},
         {{"34531", "0,00"}, {"34551", "-400,00"}, {"34561", "0,00"}}},
        {"an earlier settling line feeds the origin",
         {{"34521", "34551", true, "0"}, {"34531", "34551", true, "0"}, {"34551", "34561", true, "0"}},
         {{"150,00", false}, {"400,00", true}, {"250,00", true}},
         {{"34521", "0,00"}, {"34531", "0,00"}, {"34551", "0,00"}, {"34561", "-250,00"}}},
        {"an earlier fixed line feeds the origin",
         {{"34511", "34521", false, "100,00"}, {"34521", "34551", true, "0"}},
         {{"100,00", true}, {"50,00", false}},
         {{"34511", "100,00"}, {"34521", "0,00"}, {"34551", "50,00"}}},
    };
    int codigo = 1;
    qint64 nint = 10;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        grupo(codigo);
        for (const auto &[origem, destino, saldar, valor] : c.modelo)
            linhaModelo(codigo, origem, destino, saldar, true, valor);
        const QList<LinhaAutomatica> lista = automaticos().Linhas(codigo, 3);
        ASSERT_EQ(lista.size(), qsizetype(c.propostas.size()));
        for (int i = 0; i < lista.size(); ++i) {
            EXPECT_EQ(lista[i].AD_Valor, reais(c.propostas[i].first)) << i;
            EXPECT_EQ(lista[i].AD_Debito || !lista[i].AD_Saldar, c.propostas[i].second) << i;
        }
        // Posted in a transaction taken back afterwards, so that each case
        // starts from the same balances.
        db::Transaction prova(firma);
        ASSERT_TRUE(automaticos().Lancar(lista, doc(nint++)).lancado);
        for (const auto &[conta, saldoFinal] : c.saldosFinais)
            EXPECT_EQ(saldo(conta), reais(saldoFinal)) << conta;
        esperarSaldosIguaisAoDiario();
        prova.rollback();
        ++codigo;
    }

    // An amount changed in the grid prices the settling lines after it again.
    ModeloLinhasAutomaticas modelo;
    modelo.setLinhas(automaticos().Linhas(3, 3));
    ASSERT_TRUE(modelo.setData(modelo.index(0, ModeloLinhasAutomaticas::Valor), QStringLiteral("120,00")));
    EXPECT_EQ(modelo.linhas()[1].AD_Valor, reais("30,00"));
    // A settling amount the user types is kept.
    ASSERT_TRUE(modelo.setData(modelo.index(1, ModeloLinhasAutomaticas::Valor), QStringLiteral("20,00")));
    EXPECT_EQ(modelo.linhas()[1].AD_Valor, reais("20,00"));
}

TEST_F(AutomatedEntries, AGroupThatNamesAWrongAccountPostsNothing)
{
    documento(1, "34521", "4511", "150,00");
    const QStringList antes = saldos();
    const struct {
        const char *origem;
        const char *destino;
        const char *texto;
    } casos[] = {
        {"722", "999999", "999999 -> Conta não existente"},
        {"722", "3455", "3455 -> A conta não é de movimento"},
        {"", "3612", " -> Conta não existente"},
    };
    int codigo = 1;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        grupo(codigo);
        linhaModelo(codigo, "34521", "34551", true, true);
        linhaModelo(codigo, c.origem, c.destino, false, true, "80,00");
        const QList<LinhaAutomatica> lista = automaticos().Linhas(codigo, 3);
        ASSERT_EQ(lista.size(), 2);
        const LinhaAutomatica &errada = lista[0].ContasValidas() ? lista[1] : lista[0];
        EXPECT_FALSE(errada.ContasValidas());
        EXPECT_TRUE(errada.Apagada());

        const QString relatorio =
            RelatorioErro(relatorio_gravacao::Cabecalho, QString::fromUtf8(c.texto), relatorio_automatico::Faixa);
        const Verificacao v = automaticos().Verificar(lista, doc(9));
        EXPECT_EQ(v.impedimento, Impedimento::ContaInvalida);
        EXPECT_EQ(v.mensagem, relatorio);
        // Posting anyway changes nothing either.
        const ResultadoAutomatico r = automaticos().Lancar(lista, doc(9));
        EXPECT_FALSE(r.lancado);
        EXPECT_EQ(r.relatorio, relatorio);
        EXPECT_EQ(r.lancadas, 0);
        EXPECT_EQ(linhas().size(), 2);
        EXPECT_EQ(saldos(), antes);
        ++codigo;
    }
}

TEST_F(AutomatedEntries, ALineTheEngineRefusesTakesBackTheLinesBeforeIt)
{
    // The destination's default analytic account does not exist: the
    // engine would open it, and so refuses the line.
    conta(Chart::Geral, QStringLiteral("3612"), QStringLiteral("M"), QStringLiteral("X9"));
    grupo(5);
    linhaModelo(5, "721", "3611", false, false, "300,00");
    linhaModelo(5, "722", "3612", false, false, "700,00");
    const QStringList antes = saldos();
    const QList<LinhaAutomatica> lista = automaticos().Linhas(5, 3);
    ASSERT_EQ(automaticos().Verificar(lista, doc(9)).impedimento, Impedimento::Nenhum);
    const ResultadoAutomatico r = automaticos().Lancar(lista, doc(9));
    EXPECT_FALSE(r.lancado);
    EXPECT_EQ(r.relatorio, QStringLiteral("Ocorreu um erro durante a gravação do documento.\r\n\r\nERRO:\r\n"
                                          "X9 -> Conta analítica aberta automaticamente\r\n") +
                               QString(57, QLatin1Char('_')) +
                               QStringLiteral("\r\n\r\n      >>>   ESTA LINHA FOI CANCELADA   <<<\r\n"));
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_EQ(saldos(), antes);
}

TEST_F(AutomatedEntries, PostingChecksTheDocumentAgainUnderItsLock)
{
    grupo(1);
    linhaModelo(1, "722", "3612", false, true, "100,00");
    const QList<LinhaAutomatica> lista = automaticos().Linhas(1, 3);
    ASSERT_EQ(automaticos().Verificar(lista, doc(9)).impedimento, Impedimento::Nenhum);
    // Between the check and the posting the number was taken elsewhere,
    // or the period locked.
    documento(9, "34521", "4511", "150,00");
    DocumentoAutomatico bloqueado = doc(10);
    bloqueado.bloqueado = true;
    const QStringList antes = saldos();
    for (const auto &[d, mensagem] :
         {std::pair{doc(9), texto_automatico::NumeroExistente}, std::pair{bloqueado, relatorio_alteracao::MesBloqueado},
          std::pair{doc(0), texto_automatico::SemNumero}}) {
        SCOPED_TRACE(mensagem.toStdString());
        const ResultadoAutomatico r = automaticos().Lancar(lista, d);
        EXPECT_FALSE(r.lancado);
        EXPECT_EQ(r.relatorio, mensagem);
        EXPECT_EQ(linhas().size(), 2);
        EXPECT_EQ(saldos(), antes);
    }
}

TEST_F(AutomatedEntries, TheChecksBeforePostingStopInTheirOrder)
{
    documento(9, "34521", "4511", "150,00");
    grupo(1);
    linhaModelo(1, "722", "3612", false, true, "100,00");
    linhaModelo(1, "7313", "1813", false, true); // an amount left to the user
    QList<LinhaAutomatica> lista = automaticos().Linhas(1, 3);

    const auto com = [](qint64 nint, bool bloqueado, int mes = 3) {
        DocumentoAutomatico d = doc(nint);
        d.bloqueado = bloqueado;
        d.mes = mes;
        return d;
    };
    const struct {
        DocumentoAutomatico documento;
        Impedimento impedimento;
        QString mensagem;
    } casos[] = {
        {com(10, true), Impedimento::Bloqueado,
         QStringLiteral("O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês.")},
        {com(0, false), Impedimento::SemNumero,
         QStringLiteral("Por favor introduza um Número Interno para os lançamentos")},
        {com(9, false), Impedimento::NumeroExistente, QStringLiteral("Já existe um documento com esse Número Interno")},
        {com(9, false, 4), Impedimento::LinhasIgnoradas, texto_automatico::LinhasIgnoradas},
    };
    for (const auto &c : casos) {
        const Verificacao v = automaticos().Verificar(lista, c.documento);
        EXPECT_EQ(v.impedimento, c.impedimento);
        EXPECT_EQ(v.mensagem, c.mensagem);
    }
    EXPECT_EQ(automaticos().Verificar(lista, com(9, false, 4)).tipo, ui::MessageType::Warning);

    // Answered Yes: the line with nothing to post is left out, the other
    // goes; an amount typed in the list is what goes.
    lista[0].AD_Valor = reais("120,00");
    const ResultadoAutomatico r = automaticos().Lancar(lista, doc(10));
    ASSERT_TRUE(r.lancado);
    EXPECT_EQ(r.lancadas, 1);
    EXPECT_EQ(r.ignoradas, 1);
    EXPECT_EQ(linhas().mid(2).size(), 2);
    EXPECT_EQ(linhas().at(2).MovValor, reais("120,00"));
    esperarSaldosIguaisAoDiario();
}

} // namespace
