// The national general charts of the templates form proper trees: codes
// are digits, a parent's code is the nearest existing prefix of its
// children's, siblings have codes of one length, and every account's
// type follows from its place in the tree.
#include "schema_test_db.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>

#include <iterator>

#include <gtest/gtest.h>

namespace
{

struct ChartCase {
    const char *file;
    const char *table;
    const char *classes; // the one-digit class accounts the chart has
};

const ChartCase charts[] = {
    {"Std_SNC_Firma000.abs", "PLA_GER", "12345678"},    {"Std_SNC_Firma000.abs", "PLA_GER_AO", "123456789"},
    {"Std_SNC_Firma000.abs", "PLA_GER_MZ", "12345678"}, {"Std_SNC_Firma999.abs", "PLA_GER", "123456789"},
    {"Std_SNC_Firma999.abs", "PLA_GER_PT", "12345678"},
};

struct Account {
    QString type;
    QString description;
};

QMap<QString, Account> readChart(const ChartCase &c)
{
    SchemaTestDb file(templatePath(c.file));
    QMap<QString, Account> chart;
    const auto rows = file.rows(QStringLiteral("SELECT PlaCon, PlaTip, PlaDes FROM \"%1\"").arg(c.table));
    for (const auto &r : rows) {
        EXPECT_FALSE(chart.contains(r[0].toString())) << "repeated " << r[0].toString().toStdString();
        chart.insert(r[0].toString(), Account{r[1].toString(), r[2].toString()});
    }
    return chart;
}

QString nearestExistingPrefix(const QMap<QString, Account> &chart, const QString &code)
{
    for (qsizetype n = code.size() - 1; n > 0; --n)
        if (chart.contains(code.left(n)))
            return code.left(n);
    return QString();
}

} // namespace

TEST(SchemaCharts, EveryChartIsATreeWhoseTypesFollowIt)
{
    for (const auto &c : charts) {
        SCOPED_TRACE(std::string(c.file) + " " + c.table);
        const auto chart = readChart(c);
        ASSERT_FALSE(chart.isEmpty());

        QString classes;
        QHash<QString, QList<QString>> children;
        for (auto it = chart.cbegin(); it != chart.cend(); ++it) {
            const QString &code = it.key();
            const std::string where = code.toStdString();
            EXPECT_FALSE(code.isEmpty());
            EXPECT_LE(code.size(), 15) << where;
            for (QChar ch : code)
                EXPECT_TRUE(ch.isDigit() && ch.unicode() < 128) << where;
            EXPECT_FALSE(it->description.trimmed().isEmpty()) << where;
            if (code.size() == 1) {
                classes += code;
                continue;
            }
            const QString parent = nearestExistingPrefix(chart, code);
            ASSERT_FALSE(parent.isEmpty()) << where << " has no parent";
            if (code.size() == 2) {
                EXPECT_EQ(parent.size(), 1) << where;
            }
            children[parent] << code;
        }
        EXPECT_EQ(classes, QLatin1String(c.classes));

        for (auto it = children.cbegin(); it != children.cend(); ++it)
            for (const QString &child : it.value())
                EXPECT_EQ(child.size(), it.value().first().size())
                    << "siblings under " << it.key().toStdString() << " differ in length: " << child.toStdString();

        for (auto it = chart.cbegin(); it != chart.cend(); ++it) {
            const QString &code = it.key();
            QString expected;
            if (code.size() == 1)
                expected = QStringLiteral("C");
            else if (code.size() == 2)
                expected = QStringLiteral("R");
            else
                expected = children.contains(code) ? QStringLiteral("I") : QStringLiteral("M");
            EXPECT_EQ(it->type, expected) << code.toStdString();
        }
    }
}

TEST(SchemaCharts, AngolanLevelsOfTenOrMoreSiblingsHaveTwoDigits)
{
    const auto chart = readChart(charts[1]);
    struct Expected {
        const char *code;
        const char *description;
    };
    for (const auto &e : {Expected{"4312", "Banco ___"}, Expected{"6801", "Reposição de provisões"},
                          Expected{"6810", "Correcções relativas a exercícios anteriores"},
                          Expected{"6819", "Transferência para resultados não operacionais"}, Expected{"75211", "Água"},
                          Expected{"752321", "Estrangeira"}, Expected{"8201", "Vendas"},
                          Expected{"8219", "Transferência para resultados líquidos"}}) {
        ASSERT_TRUE(chart.contains(QLatin1String(e.code))) << e.code;
        EXPECT_EQ(chart.value(QLatin1String(e.code)).description, QString::fromUtf8(e.description)) << e.code;
    }
    // Written without padding these would be read as children of 681 and 821.
    EXPECT_FALSE(chart.contains(QStringLiteral("681")));
    EXPECT_FALSE(chart.contains(QStringLiteral("821")));
}

TEST(SchemaCharts, SeedCompanyKeepsTheAngolanChartAsItsOwn)
{
    const auto angolan = readChart(charts[1]);
    const auto seed = readChart(charts[3]);
    EXPECT_EQ(seed.keys(), angolan.keys());
    const auto portuguese = readChart(charts[0]);
    EXPECT_EQ(readChart(charts[4]).keys(), portuguese.keys());
}

// A company created on the Mozambican chart can post at once: every branch
// ends in an account that takes amounts, those of the first documents too.
TEST(SchemaCharts, EveryBranchOfTheMozambicanChartEndsInAMovementAccount)
{
    const auto chart = readChart(charts[2]);
    ASSERT_GT(chart.size(), 400);
    for (auto it = chart.cbegin(); it != chart.cend(); ++it) {
        // Codes sort with an account's sub-accounts right after it.
        const auto next = std::next(it);
        if (next == chart.cend() || !next.key().startsWith(it.key())) {
            EXPECT_EQ(it->type, QStringLiteral("M")) << it.key().toStdString() << " has no sub-account";
        }
    }
    struct Expected {
        const char *code;
        const char *description;
    };
    for (const auto &e :
         {Expected{"111", "Caixa"}, Expected{"121", "Depósitos à ordem"}, Expected{"123", "Depósitos a prazo"},
          Expected{"411", "Clientes c/c"}, Expected{"421", "Fornecedores c/c"}, Expected{"44321", "Inventários"},
          Expected{"44331", "Operações gerais"}, Expected{"511", "Capital"}, Expected{"591", "Resultados transitados"},
          Expected{"6112", "Mercadorias"}, Expected{"711", "Mercadorias"}, Expected{"721", "Serviços prestados"},
          Expected{"881", "Resultado líquido do período"}}) {
        ASSERT_TRUE(chart.contains(QLatin1String(e.code))) << e.code;
        EXPECT_EQ(chart.value(QLatin1String(e.code)).type, QStringLiteral("M")) << e.code;
        EXPECT_EQ(chart.value(QLatin1String(e.code)).description, QString::fromUtf8(e.description)) << e.code;
    }
}

// The shipped Mozambican chart is what the conversion script makes of the
// published source kept beside it, so the two cannot drift apart.
TEST(SchemaCharts, TheMozambicanSeedIsTheConversionOfItsSource)
{
    const QString source = QStringLiteral(PELKO_SOURCE_DIR);
    QProcess script;
    script.start(QStringLiteral("python3"), {source + QStringLiteral("/tools/mozambique_chart.py"),
                                             source + QStringLiteral("/tools/data/mozambique")});
    ASSERT_TRUE(script.waitForFinished(60000)) << "python3 did not run";
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    QFile seed(source + QStringLiteral("/System/Data/seed/company/PLA_GER_MZ.csv"));
    ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
    EXPECT_EQ(script.readAllStandardOutput().toStdString(), seed.readAll().toStdString());
}

// A new company posts to its complete chart from the first day: every
// account with nothing under it takes amounts. A class with no account
// under it (class 9 of the Angolan chart, kept for the analytic
// accounting) is a heading, not an account waiting for postings. The
// Mozambican chart has its own test above.
TEST(SchemaCharts, EveryLeafOfTheShippedChartsIsAMovementAccount)
{
    for (const ChartCase *c : {&charts[0], &charts[1], &charts[3], &charts[4]}) {
        SCOPED_TRACE(std::string(c->file) + " " + c->table);
        const auto chart = readChart(*c);
        ASSERT_FALSE(chart.isEmpty());
        for (auto it = chart.cbegin(); it != chart.cend(); ++it) {
            const QString &code = it.key();
            const auto next = std::next(it);
            const bool leaf = next == chart.cend() || !next.key().startsWith(code);
            if (leaf && code.size() > 1) {
                EXPECT_EQ(it->type, QStringLiteral("M")) << code.toStdString();
            }
        }
    }

    // The movement account of a ledger that had none has the ledger's name.
    struct Expected {
        const ChartCase *chart;
        const char *code;
        const char *description;
    };
    for (const Expected &e :
         {Expected{&charts[0], "111", "Caixa"}, Expected{&charts[0], "121", "Depósitos à ordem"},
          Expected{&charts[0], "511", "Capital"}, Expected{&charts[0], "561", "Resultados transitados"},
          Expected{&charts[0], "891", "Dividendos antecipados"}, Expected{&charts[1], "511", "Capital"},
          Expected{&charts[1], "551", "Reservas legais"}, Expected{&charts[1], "871", "Imposto sobre os lucros"},
          Expected{&charts[1], "881", "Resultado líquido do exercício"},
          Expected{&charts[3], "881", "Resultado líquido do exercício"}}) {
        const auto chart = readChart(*e.chart);
        ASSERT_TRUE(chart.contains(QLatin1String(e.code))) << e.chart->table << " " << e.code;
        EXPECT_EQ(chart.value(QLatin1String(e.code)).type, QStringLiteral("M")) << e.code;
        EXPECT_EQ(chart.value(QLatin1String(e.code)).description, QString::fromUtf8(e.description)) << e.code;
        EXPECT_EQ(chart.value(QLatin1String(e.code).left(2)).description, QString::fromUtf8(e.description)) << e.code;
    }
}
