// The standard rows of the statement definition tables that the common
// template ships: every account list names accounts of the chart the
// statement is meant for.
#include "platform/db/database.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace
{

// PELKO_PROGRAM_DIR has to be a string literal: it is joined to the path when the program is
// compiled.
QString templatePath(const char *fileName)
{
    return QStringLiteral(PELKO_PROGRAM_DIR "/System/Data/") + QLatin1String(fileName);
}

// The codes go into a set, so that the test can look up each list entry directly. The table's name
// goes into the SQL as text, because a bound value cannot stand for a table.
QSet<QString> chartCodes(const QString &table)
{
    db::Database company;
    company.open(templatePath("Std_SNC_Firma000.abs"), db::OpenMode::Template);
    QSet<QString> codes;
    for (const QVariantMap &row : company.query(QStringLiteral("SELECT PlaCon FROM %1").arg(table)))
        codes << row.value(QStringLiteral("PlaCon")).toString();
    return codes;
}

// The names are pasted into the SELECT as they stand, so each must be a real table or column of
// the template.
struct Statement {
    const char *table;
    const char *chart;      // chart table of the company template
    const char *order;      // order field
    QStringList listFields; // every list of the row, the previous year's too
};

// With "BC" and the previous year, the names run BC_ContasSD, BC_ContasSD_1, BC_ContasSC and so
// on, eight in all; without it, four.
QStringList lists(const QString &prefix, bool previousYear)
{
    QStringList fields;
    for (const char *list : {"ContasSD", "ContasSC", "ContasMenosSD", "ContasMenosSC"}) {
        fields << prefix + QLatin1Char('_') + QLatin1String(list);
        if (previousYear)
            fields << prefix + QLatin1Char('_') + QLatin1String(list) + QStringLiteral("_1");
    }
    return fields;
}

} // namespace

TEST(StatementStandardRows, EveryListNamesOnlyAccountsOfItsChart)
{
    const Statement statements[] = {
        {"TabBalCon", "PLA_GER", "BC_Ordem", lists(QStringLiteral("BC"), true)},
        {"TabDemNat", "PLA_GER", "DN_Ordem", lists(QStringLiteral("DN"), true)},
        {"TabDemFun", "PLA_GER", "DF_Ordem", lists(QStringLiteral("DF"), true)},
        {"TabFluxos", "PLA_GER", "FC_Ordem", lists(QStringLiteral("FC"), true)},
        {"TabDemA03", "PLA_GER", "A3_Ordem", lists(QStringLiteral("A3"), false)},
        {"TabDemI05", "PLA_GER", "I5_Ordem", lists(QStringLiteral("I5"), false)},
        {"TabBalA04",
         "PLA_GER",
         "A4_Ordem",
         {QStringLiteral("A4_contasSD_AB"), QStringLiteral("A4_contasSC_AB"), QStringLiteral("A4_contasSD_AA"),
          QStringLiteral("A4_contasSC_AA")}},
        {"AO_TabBalCon", "PLA_GER_AO", "BC_Ordem", lists(QStringLiteral("BC"), true)},
        {"AO_TabDemNat", "PLA_GER_AO", "DN_Ordem", lists(QStringLiteral("DN"), true)},
        {"AO_TabFluxos", "PLA_GER_AO", "FC_Ordem", lists(QStringLiteral("FC"), true)},
    };
    const QSet<QString> portugal = chartCodes(QStringLiteral("PLA_GER"));
    const QSet<QString> angola = chartCodes(QStringLiteral("PLA_GER_AO"));
    // Guards against reading the wrong table or a cut-down chart, which would make the lookups
    // below meaningless.
    ASSERT_GT(portugal.size(), 400);
    ASSERT_GT(angola.size(), 700);

    db::Database common;
    common.open(templatePath("Std_SNC_DbFirmas.abs"), db::OpenMode::Template);
    for (const Statement &s : statements) {
        SCOPED_TRACE(s.table);
        // A chart name other than PLA_GER falls to the Angolan set; a third chart needs its own
        // branch here.
        const QSet<QString> &chart = QLatin1String(s.chart) == QLatin1String("PLA_GER") ? portugal : angola;
        const auto rows = common.query(
            QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %1")
                .arg(QLatin1String(s.order), s.listFields.join(QStringLiteral(", ")), QLatin1String(s.table)));
        ASSERT_GT(rows.size(), 10);
        int named = 0;
        for (const QVariantMap &row : rows)
            for (const QString &field : s.listFields)
                for (const QString &line : row.value(field).toString().split(QLatin1Char('\n'))) {
                    // A list holds one code per line, so an empty list or a final line break
                    // yields an empty piece. Other pieces are compared whole and untrimmed: a
                    // stray space makes a different code.
                    if (line.isEmpty())
                        continue;
                    ++named;
                    EXPECT_TRUE(chart.contains(line))
                        << "row " << row.value(QLatin1String(s.order)).toInt() << " " << field.toStdString() << ": \""
                        << line.toStdString() << "\" is not an account of " << s.chart;
                }
        // Were all the lists empty, the loops above would pass without checking a single code.
        EXPECT_GT(named, 10);
    }
}
