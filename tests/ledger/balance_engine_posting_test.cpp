// Posting and taking back one journal line: the accounts and columns that
// change, the accounts opened, and the events with their texts.
#include "balance_engine_fixture.h"

#include "ledger/balance_engine/balance_engine.h"

namespace
{

const qint64 Hundred = Money::fromUnits(100).raw();

QString amount(qint64 raw)
{
    return QString::number(raw);
}

struct PostingCase {
    const char *name;
    JournalLine line;
    bool reverse = false;
    bool withAna = true;
    bool withCus = true;
    int limit = DefaultRollUpLimit;
    QStringList events;  // texts of the events, in order
    QStringList changes; // as changesBetween() writes them
};

JournalLine line(const char *con, int mes, bool deb, Money value = Money::fromUnits(100), const char *ana = "",
                 const char *cus = "")
{
    return {QString::fromUtf8(con), QString::fromUtf8(ana), QString::fromUtf8(cus), mes, deb, value};
}

// Each column of `codes` in `chart` set to `value`.
QStringList columnIn(const char *chart, QStringList codes, const QString &column, const QString &value)
{
    QStringList out;
    for (const QString &code : codes)
        out << QString::fromLatin1(chart) + QLatin1Char(':') + code + QLatin1Char(':') + column + QLatin1Char('=') +
                   value;
    return out;
}

const QString AutoDesc = QStringLiteral("* FT 2024/17");

std::vector<PostingCase> postingCases()
{
    const QString opened = QStringLiteral(" -> Conta aberta automaticamente");
    const QString fixedDesc = QStringLiteral("* ABERTO AUTOMATICAMENTE *");
    return {
        {"movement account posts to itself and every accumulating ancestor",
         line("21111", 3, true),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {},
         columnIn("G", {"21111", "2111", "211", "21", "2"}, "PLADEB3", amount(Hundred))},
        {"credit side in all three charts",
         line("21112", 5, false, Money::fromUnits(100), "911", "C11"),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {},
         columnIn("G", {"21112", "2111", "211", "21", "2"}, "PLACRE5", amount(Hundred)) +
             columnIn("A", {"911", "91", "9"}, "ANACRE5", amount(Hundred)) +
             columnIn("C", {"C11", "C1", "C"}, "CUSCRE5", amount(Hundred))},
        {"analytic and cost-centre charts only when asked",
         line("21112", 5, false, Money::fromUnits(100), "911", "C11"),
         false,
         false,
         false,
         DefaultRollUpLimit,
         {},
         columnIn("G", {"21112", "2111", "211", "21", "2"}, "PLACRE5", amount(Hundred))},
        {"reversal puts the negative amount in the same column",
         line("21111", 15, true),
         true,
         true,
         true,
         DefaultRollUpLimit,
         {},
         columnIn("G", {"21111", "2111", "211", "21", "2"}, "PLADEB15", amount(-Hundred))},
        {"missing account and its ledger account are opened and take the amount",
         line("7111", 3, true),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"7111" + opened, "71" + opened},
         QStringList{"G+7111:M:" + AutoDesc, "G+71:R:" + fixedDesc} +
             columnIn("G", {"7111", "71"}, "PLADEB3", amount(Hundred))},
        {"missing account under an existing ledger account",
         line("2112", 0, true),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"2112" + opened},
         QStringList{"G+2112:M:" + AutoDesc} + columnIn("G", {"2112", "211", "21", "2"}, "PLADEB0", amount(Hundred))},
        {"taking back a line of a deleted account opens it again",
         line("2112", 0, true),
         true,
         true,
         true,
         DefaultRollUpLimit,
         {"2112" + opened},
         QStringList{"G+2112:M:" + AutoDesc} + columnIn("G", {"2112", "211", "21", "2"}, "PLADEB0", amount(-Hundred))},
        {"missing two-character code is opened as a movement account",
         line("72", 1, true),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"72" + opened},
         QStringList{"G+72:M:" + AutoDesc} + columnIn("G", {"72"}, "PLADEB1", amount(Hundred))},
        {"missing one-character code has no ancestors",
         line("8", 1, false),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"8" + opened},
         QStringList{"G+8:M:" + AutoDesc} + columnIn("G", {"8"}, "PLACRE1", amount(Hundred))},
        {"account that is not a movement account takes nothing",
         line("211", 3, true),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"211 -> A conta não é de movimento"},
         {}},
        {"not movement accounts in all three charts: the cost centre's text is the last",
         line("21", 3, true, Money::fromUnits(100), "92", "C2"),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"21 -> A conta não é de movimento", "92 -> A conta analítica não é de movimento",
          "C2 -> O Centro de Custo não é de movimento"},
         {}},
        {"limit 10: a 12-character code skips its 11- and 10-character prefixes",
         line("211111111111", 2, true),
         false,
         true,
         true,
         10,
         {},
         columnIn("G", {"211111111111", "211111111", "2111", "211", "21", "2"}, "PLADEB2", amount(Hundred))},
        {"limit 4: the same code goes straight to its 4-character prefix",
         line("211111111111", 2, true),
         false,
         true,
         true,
         4,
         {},
         columnIn("G", {"211111111111", "2111", "211", "21", "2"}, "PLADEB2", amount(Hundred))},
        {"amount 0 still leaves every touched empty column at 0",
         line("21111", 4, false, Money(), "911"),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {},
         columnIn("G", {"21111", "2111", "211", "21", "2"}, "PLACRE4", "0") +
             columnIn("A", {"911", "91", "9"}, "ANACRE4", "0")},
        {"analytic account and cost centre opened; cost-centre codes are case-sensitive",
         line("", 3, true, Money::fromUnits(100), "93", "c11"),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"93 -> Conta analítica aberta automaticamente", "c11 -> Centro de Custo aberto automaticamente",
          "c1 -> Centro de Custo aberto automaticamente"},
         QStringList{"A+93:M:" + AutoDesc, "C+c11:M:" + AutoDesc, "C+c1:R:" + fixedDesc} +
             columnIn("A", {"93", "9"}, "ANADEB3", amount(Hundred)) +
             columnIn("C", {"c11", "c1"}, "CUSDEB3", amount(Hundred))},
        {"a code longer than its column is missing and nothing is opened for it",
         line("2111111111111111", 3, true, Money::fromUnits(100), "9111111111111111"),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"2111111111111111 -> Conta não existente", "9111111111111111 -> Conta analítica não existente"},
         {}},
        {"period 16 is refused before any account is opened",
         line("7111", 16, true, Money::fromUnits(100), "93", "C11"),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"Mês 16 -> Período inválido, o movimento não foi integrado"},
         {}},
        {"a negative period is refused too",
         line("21111", -1, true),
         false,
         true,
         true,
         DefaultRollUpLimit,
         {"Mês -1 -> Período inválido, o movimento não foi integrado"},
         {}},
    };
}

class PostingTest : public ::testing::TestWithParam<PostingCase>
{
protected:
    void SetUp() override
    {
        db::Transaction transaction(file.db);
        for (auto [code, type] : {std::pair{"2", "C"},
                                  {"21", "R"},
                                  {"211", "I"},
                                  {"2111", "I"},
                                  {"21111", "M"},
                                  {"21112", "M"},
                                  {"211111111", "I"},
                                  {"2111111111", "M"},
                                  {"21111111111", "I"},
                                  {"211111111111", "M"}})
            file.addAccount(Chart::Geral, code, type, QStringLiteral("Conta ") + code);
        for (auto [code, type] : {std::pair{"9", "C"}, {"91", "R"}, {"911", "M"}, {"92", "R"}, {"921", "I"}})
            file.addAccount(Chart::Analitico, code, type);
        for (auto [code, type] : {std::pair{"C", "C"}, {"C1", "R"}, {"C11", "M"}, {"C2", "I"}})
            file.addAccount(Chart::Custos, code, type);
        file.emptyAllBalances();
        transaction.commit();
    }

    CompanyFile file;
};

TEST_P(PostingTest, ChangesExactlyTheExpectedColumnsAndReportsEveryEvent)
{
    const PostingCase &c = GetParam();
    const ChartSnapshot before = file.snapshot();
    BalanceEngine engine(file.db, c.limit);

    const PostingResult result = engine.IntegrarMovimento(c.line, c.reverse, c.withAna, c.withCus, AutoDesc);

    QStringList texts;
    for (const PostingEvent &e : result.events)
        texts << e.text();
    EXPECT_EQ(texts, c.events);
    EXPECT_EQ(result.lastText(), c.events.isEmpty() ? QString() : c.events.last());
    QStringList expected = c.changes;
    expected.sort();
    EXPECT_EQ(changesBetween(before, file.snapshot()), expected);
}

// Cases are named after their description, so a failure says which one.
void PrintTo(const PostingCase &c, std::ostream *os)
{
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, PostingTest, ::testing::ValuesIn(postingCases()), [](const auto &info) {
    std::string name;
    bool upper = true;
    for (const char *p = info.param.name; *p; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p))) {
            name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
});

TEST(PostingEvents, TextsFollowTheCodeLetterForLetter)
{
    const struct {
        PostingEventKind kind;
        Chart chart;
        const char *text;
    } cases[] = {
        {PostingEventKind::Opened, Chart::Geral, "X -> Conta aberta automaticamente"},
        {PostingEventKind::LedgerOpened, Chart::Geral, "X -> Conta aberta automaticamente"},
        {PostingEventKind::Missing, Chart::Geral, "X -> Conta não existente"},
        {PostingEventKind::NotMovement, Chart::Geral, "X -> A conta não é de movimento"},
        {PostingEventKind::Opened, Chart::Analitico, "X -> Conta analítica aberta automaticamente"},
        {PostingEventKind::LedgerOpened, Chart::Analitico, "X -> Conta analítica aberta automaticamente"},
        {PostingEventKind::Missing, Chart::Analitico, "X -> Conta analítica não existente"},
        {PostingEventKind::NotMovement, Chart::Analitico, "X -> A conta analítica não é de movimento"},
        {PostingEventKind::Opened, Chart::Custos, "X -> Centro de Custo aberto automaticamente"},
        {PostingEventKind::LedgerOpened, Chart::Custos, "X -> Centro de Custo aberto automaticamente"},
        {PostingEventKind::Missing, Chart::Custos, "X -> Centro de Custo não existente"},
        {PostingEventKind::NotMovement, Chart::Custos, "X -> O Centro de Custo não é de movimento"},
    };
    for (const auto &c : cases) {
        const PostingEvent event{c.kind, c.chart, QStringLiteral("X")};
        EXPECT_EQ(event.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(event.isFailure(), c.kind == PostingEventKind::Missing || c.kind == PostingEventKind::NotMovement)
            << c.text;
    }
}

TEST(PostingEvents, AFailureIsNotHiddenBehindALaterOpening)
{
    CompanyFile file;
    file.addAccount(Chart::Geral, QStringLiteral("21"), QStringLiteral("R"));
    BalanceEngine engine(file.db);

    const PostingResult result = engine.IntegrarMovimento(line("21", 3, true, Money::fromUnits(5), "93"), false, true,
                                                          true, AutoOpenedDescription);

    EXPECT_EQ(result.lastText(), QStringLiteral("93 -> Conta analítica aberta automaticamente"));
    EXPECT_TRUE(result.hasFailure());
}

TEST(PostingEvents, PostingThenTakingBackLeavesEveryColumnAsItWasWithEmptyOnesAtZero)
{
    CompanyFile file;
    for (auto [code, type] : {std::pair{"6", "C"}, {"62", "R"}, {"622", "I"}, {"6221", "M"}})
        file.addAccount(Chart::Geral, code, type);
    file.emptyAllBalances();
    file.db.exec(QStringLiteral("UPDATE PLA_GER SET PLADEB7 = :value WHERE PlaCon = :code"),
                 {{QStringLiteral("value"), 12345}, {QStringLiteral("code"), QStringLiteral("6")}});
    BalanceEngine engine(file.db);
    // The stored row is what gets posted and taken back.
    const qint64 row = file.addLine(line("6221", 7, true, Money::parse(QStringLiteral("1234,5678")).value()));
    const JournalLine posted = readJournalLine(file.db, row).value();
    EXPECT_EQ(posted.MovValor, Money::fromRaw(12345678));
    EXPECT_FALSE(readJournalLine(file.db, row + 1).has_value());

    EXPECT_TRUE(engine.IntegrarMovimento(posted, false, true, true, AutoOpenedDescription).isClean());
    EXPECT_TRUE(engine.IntegrarMovimento(posted, true, true, true, AutoOpenedDescription).isClean());

    const auto rows = file.db.query(QStringLiteral("SELECT PlaCon, PLADEB7, PLACRE7 FROM PLA_GER"));
    ASSERT_EQ(rows.size(), 4);
    for (const QVariantMap &row : rows) {
        const QString code = row.value(QStringLiteral("PlaCon")).toString();
        const QVariant debit = row.value(QStringLiteral("PLADEB7"));
        EXPECT_FALSE(debit.isNull()) << code.toStdString();
        EXPECT_EQ(debit.toLongLong(), code == QStringLiteral("6") ? 12345 : 0) << code.toStdString();
        // A column the line does not name is not touched.
        EXPECT_TRUE(row.value(QStringLiteral("PLACRE7")).isNull()) << code.toStdString();
    }
}

} // namespace
