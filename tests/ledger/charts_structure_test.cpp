/*
 * Checks the chart rules behind the dialogs by calling them directly on the company file, with no
 * form shown. The functions that check return an optional refusal with text and caption, where no
 * value means accepted; the others propose parent accounts and create them. The tests mostly run
 * tables of cases against accounts that are already in the file. Validating or proposing does not
 * add the account in question, so the cases of a table do not build on one another.
 */
#include "charts_fixture.h"

#include "ledger/charts/estrutura_plano.h"
#include "platform/db/transaction.h"

namespace
{

// One call and its expected answer. The caption defaults to the one used for structure errors, so
// only the cases for repeated accounts state another.
struct StructureCase {
    Chart chart;
    const char *code;
    const char *type;
    const char *text; // empty: accepted
    const char *caption = " Erro: Estrutura incorrecta";
};

class StructureRules : public ChartsTest
{
protected:
    void SetUp() override
    {
        // Has to run first: it opens the company file that addAccount writes to.
        ChartsTest::SetUp();
        // Beside the seed chart: a class-7 area without 74, and small
        // analytic and cost-centre charts.
        addAccount(Chart::Geral, QStringLiteral("74211"), QStringLiteral("I"));
        // 74211 accumulates and 74311 is a movement account. They make the pair that tells 7421,
        // which is refused for what lies under it, from 7431, which is accepted.
        addAccount(Chart::Geral, QStringLiteral("74311"), QStringLiteral("M"));
        // This code and the next test how long codes find their parent. 74212345 begins with the
        // six characters 742123, an existing movement account, and is refused. 74512345 begins
        // with 7451234, but that has seven characters and is not looked at, so it is accepted.
        addAccount(Chart::Geral, QStringLiteral("742123"), QStringLiteral("M"));
        addAccount(Chart::Geral, QStringLiteral("7451234"), QStringLiteral("M"));
        addAccount(Chart::Analitico, QStringLiteral("91"), QStringLiteral("R"));
        addAccount(Chart::Analitico, QStringLiteral("911"), QStringLiteral("M"));
        addAccount(Chart::Custos, QStringLiteral("01"), QStringLiteral("R"));
    }
};

} // namespace

TEST_F(StructureRules, CodesAndTypesOfEachChart)
{
    // The same code can pass or fail by its type alone: 74 is right as "R", too long for "C" and
    // too short for "M" or "I". An empty code is accepted, so this function does not require one
    // to be filled in.
    const StructureCase cases[] = {
        {Chart::Geral, "", "M", ""},
        {Chart::Geral, "9123", "M", "As contas da Contabilidade Geral não podem começar por \"0\" ou \"9\""},
        {Chart::Geral, "0123", "M", "As contas da Contabilidade Geral não podem começar por \"0\" ou \"9\""},
        {Chart::Geral, "211", "M", "Já existe uma conta com esse número", " Erro: Conta repetida"},
        {Chart::Geral, "74", "C", "As contas de Classe têm de ter um digito"},
        {Chart::Geral, "742", "R", "As contas de Razão têm de ter dois digitos"},
        {Chart::Geral, "74", "R", ""},
        {Chart::Geral, "74", "M", "As contas Movimentos têm de ter mais de dois digitos"},
        {Chart::Geral, "74", "I", "As contas Intermédias têm de ter mais de dois digitos"},
        {Chart::Geral, "749", "M", ""},
        // A movement account under a movement account, or above an
        // accumulating one, is refused; above a movement one it is not.
        {Chart::Geral, "2111", "M", "A conta de nível anterior já é de movimento (Conta 211)"},
        {Chart::Geral, "2111", "I", "A conta de nível anterior já é de movimento (Conta 211)"},
        {Chart::Geral, "7421", "M", "Já existe uma conta de nivel seguinte acumuladora (Conta 74211)"},
        {Chart::Geral, "7431", "M", ""},
        // Long codes look for their parent from their first six characters.
        {Chart::Geral, "74212345", "M", "A conta de nível anterior já é de movimento (Conta 742123)"},
        {Chart::Geral, "74512345", "M", ""},
        // The balance engine never rolls amounts up to a longer intermediate.
        {Chart::Geral, "74211234567", "I", "As contas Intermédias não podem ter mais de 10 digitos"},
        {Chart::Geral, "7421123456", "I", ""},
        {Chart::Analitico, "123", "M", "As contas da Contabilidade Analítica têm de começar por \"9\""},
        {Chart::Analitico, "0123", "M", "As contas da Contabilidade Analítica têm de começar por \"9\""},
        {Chart::Analitico, "9111", "M", "A conta de nível anterior já é de movimento (Conta 911)"},
        {Chart::Analitico, "912", "M", ""},
        {Chart::Analitico, "9", "C", ""},
        {Chart::Custos, "123", "M", "Os Centros de Custo têm de começar por \"0\""},
        {Chart::Custos, "01", "R", "Já existe uma conta com esse número", " Erro: Conta repetida"},
        {Chart::Custos, "011", "M", ""},
        {Chart::Custos, "02", "M", "As contas Movimentos têm de ter mais de dois digitos"},
    };
    for (const StructureCase &c : cases) {
        // true says that the account is new, which turns on the test for repeated codes. 10 is the
        // greatest length of an intermediate account: 7421123456 has ten digits and passes,
        // 74211234567 has eleven and does not.
        const auto refusal =
            ValidarEstrutura(firma(), c.chart, QString::fromUtf8(c.code), QString::fromUtf8(c.type), true, 10);
        SCOPED_TRACE(std::string(c.code) + " " + c.type);
        if (*c.text == 0) {
            // The streamed text is evaluated only when the check fails, that is, when there is a
            // refusal to read.
            EXPECT_FALSE(refusal.has_value()) << refusal->texto.toStdString();
        } else {
            // Asserted, because the lines below read the refusal.
            ASSERT_TRUE(refusal.has_value());
            EXPECT_EQ(refusal->texto, QString::fromUtf8(c.text));
            EXPECT_EQ(refusal->caption, QString::fromUtf8(c.caption));
        }
    }
}

TEST_F(StructureRules, AnExistingCodeIsNoDuplicateWhenAmended)
{
    // 211 is refused as repeated in the table above. With false, for an account being amended,
    // finding its own code is no error.
    EXPECT_FALSE(ValidarEstrutura(firma(), Chart::Geral, QStringLiteral("211"), QStringLiteral("M"), false, 10));
}

TEST_F(StructureRules, ProposedLedgerAndIntermediateAccounts)
{
    // raz and inter are the expected parent codes, empty when none is proposed. The flags tell
    // whether a proposed parent is still to be created.
    struct Case {
        const char *code;
        const char *type;
        const char *raz;
        bool razNova;
        const char *inter;
        bool intNova;
    };
    // 7421 gives 74 and 742, both new. 749 is itself three characters long, so only 74 lies above
    // it. For 2181 both parents are already in the chart: the codes are given but neither is new.
    // Ledger and class accounts get no proposal.
    const Case cases[] = {
        {"7421", "M", "74", true, "742", true},   {"7401", "M", "74", true, "", false}, // third character "0"
        {"749", "M", "74", true, "", false},                                            // three characters
        {"2181", "M", "21", false, "218", false}, {"74", "R", "", false, "", false},
        {"7", "C", "", false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const ContasAcumuladoras p =
            PrepararContasAcumuladoras(firma(), Chart::Geral, QString::fromUtf8(c.code), QString::fromUtf8(c.type));
        EXPECT_EQ(p.contaRaz, QString::fromUtf8(c.raz));
        EXPECT_EQ(p.razNova, c.razNova);
        EXPECT_EQ(p.contaInt, QString::fromUtf8(c.inter));
        EXPECT_EQ(p.intNova, c.intNova);
    }
    const ContasAcumuladoras existing =
        PrepararContasAcumuladoras(firma(), Chart::Geral, QStringLiteral("2181"), QStringLiteral("M"));
    // An existing parent brings its description along, which the dialog can show without letting
    // it be changed.
    EXPECT_FALSE(existing.descRaz.isEmpty());
}

TEST_F(StructureRules, ProposalsWithoutDescriptionAreNotCreated)
{
    // 4621 proposes 46 and 462, and only the first is given a description.
    ContasAcumuladoras p =
        PrepararContasAcumuladoras(firma(), Chart::Geral, QStringLiteral("4621"), QStringLiteral("M"));
    p.descRaz = QStringLiteral("Razão nova");
    // The parents are created inside a transaction that the caller opens and commits, so that they
    // can be stored or dropped together with the account itself.
    db::Transaction t(firma());
    EXPECT_TRUE(CriarContasAcumuladoras(firma(), Chart::Geral, p));
    t.commit();
    EXPECT_EQ(typeOf(Chart::Geral, QStringLiteral("46")), QStringLiteral("R"));
    // Leaving out 462 is not a failure: the call returned true and 46 was created.
    EXPECT_FALSE(exists(Chart::Geral, QStringLiteral("462")));
}

TEST_F(StructureRules, ReflectionsMustBeMovementAccounts)
{
    struct Case {
        Chart chart;
        const char *code;
        const char *text;
        const char *caption;
    };
    // Covers the possible outcomes: an empty code means no reflection and passes, a movement
    // account passes, one of another type is refused, and so is a missing one. Wording and caption
    // depend on the chart. The analytic and cost-centre accounts come from SetUp above, 21 and 211
    // from the seed chart.
    const Case cases[] = {
        {Chart::Analitico, "", "", ""},
        {Chart::Analitico, "911", "", ""},
        {Chart::Analitico, "91", "A conta Analítica não é de movimento (Conta 91)", " Erro: Conta Analítica"},
        {Chart::Analitico, "999", "A conta Analítica não existe (Conta 999)", " Erro: Conta Analítica"},
        {Chart::Custos, "01", "O Centro de Custo não é de movimento (Conta 01)", " Erro: Centro de Custo"},
        {Chart::Custos, "099", "O Centro de Custo não existe (Conta 099)", " Erro: Centro de Custo"},
        {Chart::Geral, "211", "", ""},
        {Chart::Geral, "21", "A conta Geral não é de movimento (Conta 21)", " Erro: Conta Geral"},
        {Chart::Geral, "2199", "A conta Geral não existe (Conta 2199)", " Erro: Conta Geral"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const auto refusal = VerificarReflexao(firma(), c.chart, QString::fromUtf8(c.code));
        if (*c.text == 0) {
            EXPECT_FALSE(refusal.has_value());
        } else {
            ASSERT_TRUE(refusal.has_value());
            // The text ends with the code in question, so the comparison also shows that the
            // refusal names the right account.
            EXPECT_EQ(refusal->texto, QString::fromUtf8(c.text));
            EXPECT_EQ(refusal->caption, QString::fromUtf8(c.caption));
        }
    }
}
