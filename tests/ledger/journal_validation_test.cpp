#include "journal_fixture.h"

#include "ledger/journal/dias_periodo.h"
#include "ledger/journal/validar_linha.h"

#include <functional>

namespace
{

class JournalValidationTest : public JournalTest
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        conta(Chart::Geral, QStringLiteral("3181"), QStringLiteral("M"));
        conta(Chart::Analitico, QStringLiteral("911"), QStringLiteral("M"));
        conta(Chart::Analitico, QStringLiteral("91"), QStringLiteral("I"));
        conta(Chart::Custos, QStringLiteral("011"), QStringLiteral("M"));
        conta(Chart::Custos, QStringLiteral("01"), QStringLiteral("I"));
    }
};

struct CasoValidacao {
    const char *nome;
    std::function<void(LinhaLancamento &, OpcoesLancamentos &)> alterar;
    CampoLinha esperado;
};

TEST_F(JournalValidationTest, FirstFailingFieldInScreenOrder)
{
    const std::vector<CasoValidacao> casos = {
        {"complete line", [](LinhaLancamento &, OpcoesLancamentos &) {}, CampoLinha::Nenhum},
        {"day 0", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovDia = 0; }, CampoLinha::EditDat},
        {"31 March", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovDia = 31; }, CampoLinha::Nenhum},
        {"31 April",
         [](LinhaLancamento &l, OpcoesLancamentos &) {
             l.MovMes = 4;
             l.MovDia = 31;
         },
         CampoLinha::EditDat},
        // The day is tested before everything else, also on a line that
        // fails later fields.
        {"bad day before number",
         [](LinhaLancamento &l, OpcoesLancamentos &) {
             l.MovDia = 32;
             l.MovNint = 0;
         },
         CampoLinha::EditDat},
        {"number 0", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovNint = 0; }, CampoLinha::EditInt},
        {"journal 0 and no account",
         [](LinhaLancamento &l, OpcoesLancamentos &) {
             l.MovDiario = 0;
             l.MovCon.clear();
         },
         CampoLinha::EditDia},
        {"no account at all", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovCon.clear(); }, CampoLinha::EditGer},
        {"analytic account only",
         [](LinhaLancamento &l, OpcoesLancamentos &) {
             l.MovCon.clear();
             l.MovAna = QStringLiteral("911");
         },
         CampoLinha::Nenhum},
        {"cost centre only",
         [](LinhaLancamento &l, OpcoesLancamentos &) {
             l.MovCon.clear();
             l.MovCus = QStringLiteral("011");
         },
         CampoLinha::Nenhum},
        {"value 0 refused",
         [](LinhaLancamento &l, OpcoesLancamentos &o) {
             l.MovValor = Money();
             o.AceitaValorZero = false;
         },
         CampoLinha::EditVal},
        {"value 0 accepted", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovValor = Money(); }, CampoLinha::Nenhum},
        {"no description",
         [](LinhaLancamento &l, OpcoesLancamentos &) {
             l.MovDes.clear();
             l.Lado = LadoLinha::Nenhum;
         },
         CampoLinha::EditDes},
        {"no side",
         [](LinhaLancamento &l, OpcoesLancamentos &) {
             l.Lado = LadoLinha::Nenhum;
             l.MovCon = QStringLiteral("x");
         },
         CampoLinha::EditDC},
        {"missing general account", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovCon = QStringLiteral("3189"); },
         CampoLinha::EditGer},
        {"ledger account", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovCon = QStringLiteral("31"); },
         CampoLinha::EditGer},
        // Codes compare exactly as written.
        {"account with a blank", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovCon = QStringLiteral("3181 "); },
         CampoLinha::EditGer},
        {"intermediate analytic account",
         [](LinhaLancamento &l, OpcoesLancamentos &) {
             l.MovAna = QStringLiteral("91");
             l.MovCus = QStringLiteral("9");
         },
         CampoLinha::EditAna},
        {"missing cost centre", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovCus = QStringLiteral("012"); },
         CampoLinha::EditCus},
        {"intermediate cost centre", [](LinhaLancamento &l, OpcoesLancamentos &) { l.MovCus = QStringLiteral("01"); },
         CampoLinha::EditCus},
    };
    for (const CasoValidacao &caso : casos) {
        LinhaLancamento l = linha(QStringLiteral("3181"), "100,00", LadoLinha::Debito);
        OpcoesLancamentos opcoes;
        caso.alterar(l, opcoes);
        EXPECT_EQ(ValidarLinha(firma, l, 2024, opcoes).campo, caso.esperado) << caso.nome;
    }
}

TEST_F(JournalValidationTest, TwentyNinthOfFebruaryOnlyInLeapYears)
{
    LinhaLancamento l = linha(QStringLiteral("3181"), "10,00", LadoLinha::Credito);
    l.MovMes = 2;
    l.MovDia = 29;
    EXPECT_EQ(ValidarLinha(firma, l, 2023, {}).campo, CampoLinha::EditDat);
    EXPECT_EQ(ValidarLinha(firma, l, 2100, {}).campo, CampoLinha::EditDat);
    EXPECT_TRUE(ValidarLinha(firma, l, 2024, {}).ok());
    EXPECT_TRUE(ValidarLinha(firma, l, 2000, {}).ok());
    l.MovDia = 28;
    EXPECT_TRUE(ValidarLinha(firma, l, 2023, {}).ok());
}

TEST(JournalPeriodDays, LastDayOfEachPeriod)
{
    struct Caso {
        int ano, periodo, dias;
    };
    const Caso casos[] = {{2023, 0, 31},
                          {2023, 1, 31},
                          {2023, 2, 28},
                          {2024, 2, 29},
                          {2023, 4, 30},
                          {2023, 9, 30},
                          {2023, 12, 31},
                          {2023, 13, 31},
                          {2023, 14, 31},
                          {2023, 15, 31},
                          // A working year not yet known allows no 29 February.
                          {-1, 2, 28}};
    for (const Caso &c : casos)
        EXPECT_EQ(UltimoDiaDoPeriodo(c.ano, c.periodo), c.dias) << c.ano << "/" << c.periodo;
}

TEST(JournalSide, PlusAndMinusAreDebitAndCredit)
{
    EXPECT_EQ(ladoDoTexto(QStringLiteral("D")), LadoLinha::Debito);
    EXPECT_EQ(ladoDoTexto(QStringLiteral("+")), LadoLinha::Debito);
    EXPECT_EQ(ladoDoTexto(QStringLiteral("C")), LadoLinha::Credito);
    EXPECT_EQ(ladoDoTexto(QStringLiteral("-")), LadoLinha::Credito);
    EXPECT_EQ(ladoDoTexto(QString()), LadoLinha::Nenhum);
    EXPECT_EQ(ladoDoTexto(QStringLiteral("X")), LadoLinha::Nenhum);
}

} // namespace
