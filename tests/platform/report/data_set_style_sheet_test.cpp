/*
 * Checks the report data sets and the installed style sheets by what they give back. Rows go into
 * memory, spooled and aliased data sets and are read again through value() and field(); for the
 * large spooled table, spooledValue() computes the expected value from row and column, so no
 * second copy is kept. Writing goes on after reading, which the spooled set has to allow. The last
 * test prepares one report, then loads a sheet and prepares again to compare colours.
 */
#include "report_fixtures.h"

#include "support/temp_program_folder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <random>

using namespace report;
using namespace report_fixtures;

namespace
{

TEST(AliasedData, ShowsFieldsUnderTheirDisplayNames)
{
    // PlaDeb01 gets no alias below, so it shows that an unlisted field keeps its own name and its
    // place.
    auto chart = std::make_shared<MemoryDataSet>(
        QStringList{QStringLiteral("PlaTip"), QStringLiteral("PlaCon"), QStringLiteral("PlaDeb01")});
    chart->addRow({QStringLiteral("M"), QStringLiteral("111"), QVariant::fromValue(money("12.5"))});
    // In each pair the display name comes first and the source field second.
    const AliasedDataSet aliased(chart, {{QStringLiteral("Tipo"), QStringLiteral("PlaTip")},
                                         {QStringLiteral("Conta"), QStringLiteral("PlaCon")}});
    EXPECT_EQ(aliased.fields(),
              (QStringList{QStringLiteral("Tipo"), QStringLiteral("Conta"), QStringLiteral("PlaDeb01")}));
    // The lower-case name still finds Conta: the look-up by name ignores case.
    EXPECT_EQ(aliased.value(0, QStringLiteral("conta")).toString(), QStringLiteral("111"));
    EXPECT_EQ(aliased.value(0, QStringLiteral("PlaDeb01")).value<Money>(), money("12.5"));
    EXPECT_EQ(aliased.fieldIndex(QStringLiteral("PlaCon")), -1); // reached through its alias only
}

// The value a row of the spooled table below holds, by row and column.
QVariant spooledValue(int row, int column)
{
    // The row number picks the edge cases: row 7 has a null text, row 5 an empty string among the
    // byte arrays, and row 9 a byte array of length 0. Null and empty must stay apart on the way
    // through the spool.
    switch (column) {
    case 0:
        // Odd rows are negative: row 3 gives -3000009.
        return QVariant(qint64(row) * (row % 2 ? -1 : 1) * 1000003);
    case 1:
        return row % 7 == 0 ? QVariant() : QVariant(QStringLiteral("Conta %1 – Depósitos à ordem").arg(row));
    case 2:
        // Eighths are exact in a double, so the values can be compared for equality.
        return QVariant(row / 8.0);
    case 3:
        return row % 5 == 0 ? QVariant(QString()) : QVariant(QByteArray(row % 9, char(row)));
    default:
        // Row 0 gives the raw amount -999, the one negative value here; row 1 gives 11346.
        return QVariant::fromValue(Money::fromRaw(qint64(row) * 12345 - 999));
    }
}

TEST(SpooledData, GivesBackEveryValueWithItsTypeInAnyOrder)
{
    const QStringList fields{QStringLiteral("Numero"), QStringLiteral("Texto"), QStringLiteral("Real"),
                             QStringLiteral("Bytes"), QStringLiteral("Valor")};
    SpooledDataSet rows(fields);
    constexpr int kRows = 2000; // several blocks of rows
    for (int r = 0; r < kRows; ++r) {
        // Rows 0, 3, 6 and so on go in whole through addRow(), the others value by value, so both
        // ways of writing are mixed in one table.
        if (r % 3 == 0) {
            QVariantList values;
            for (int c = 0; c < 5; ++c)
                values << spooledValue(r, c);
            rows.addRow(values);
            continue;
        }
        rows.appendInt(spooledValue(r, 0).toLongLong());
        const QVariant text = spooledValue(r, 1);
        text.isNull() ? rows.appendNull() : rows.appendText(text.toString());
        rows.appendFloat(spooledValue(r, 2).toDouble());
        rows.append(spooledValue(r, 3));
        rows.append(spooledValue(r, 4));
        // The five appends above must follow the order of the fields; endRow() then closes the
        // row.
        rows.endRow();
    }
    // A short row gets nulls, a long one loses what has no field.
    rows.addRow({1});
    rows.addRow({1, QStringLiteral("a"), 2.5, QByteArray("b"), 3, QStringLiteral("sobra")});
    ASSERT_EQ(rows.rowCount(), kRows + 2);
    EXPECT_EQ(rows.fieldIndex(QStringLiteral("texto")), 1);
    EXPECT_EQ(rows.fieldIndex(QStringLiteral("Outro")), -1);

    std::vector<int> order(kRows);
    for (int r = 0; r < kRows; ++r)
        order[std::size_t(r)] = r;
    // The fixed seed makes a failure repeatable, while the shuffle makes reads jump about between
    // blocks.
    std::shuffle(order.begin(), order.end(), std::mt19937(33));
    for (int r : order)
        for (int c = 0; c < 5; ++c) {
            const QVariant expected = spooledValue(r, c), got = rows.value(r, c);
            // The type is compared before the value because QVariant's equality converts between
            // numeric types: an int 1 would pass for a double 1.0.
            ASSERT_EQ(got.metaType(), expected.metaType()) << "row " << r << " column " << c;
            ASSERT_EQ(got, expected) << "row " << r << " column " << c;
            ASSERT_EQ(got.isNull(), expected.isNull()) << "row " << r << " column " << c;
        }
    // Row kRows is the short row: its first field holds 1, and its last was filled with a null.
    EXPECT_FALSE(rows.value(kRows, 0).isNull());
    EXPECT_TRUE(rows.value(kRows, 4).isNull());
    EXPECT_EQ(rows.value(kRows + 1, QStringLiteral("Bytes")).toByteArray(), QByteArray("b"));
    // Here kRows + 2 is one past the last row, and column 5 below is one past the last field. Both
    // read as null; after the next addRow() the same row index holds 7.
    EXPECT_TRUE(rows.value(kRows + 2, 0).isNull());
    EXPECT_TRUE(rows.value(0, 5).isNull());

    // Rows added after reading go on after the others.
    rows.addRow({7});
    EXPECT_EQ(rows.rowCount(), kRows + 3);
    EXPECT_EQ(rows.value(kRows + 2, 0).toLongLong(), 7);
    EXPECT_EQ(rows.value(1, 0), spooledValue(1, 0));
}

// Columns marked as money give their integers back as Money; a report's
// expressions read every value (field()) as value() gives it, on every kind
// of data set.
TEST(SpooledData, MoneyColumnsGiveIntegersAsMoneyAndFieldsReadAsValues)
{
    const QStringList fields{QStringLiteral("Conta"), QStringLiteral("Debito"), QStringLiteral("Linha")};
    // One flag a field, in field order: Debito alone is marked as money.
    auto rows = std::make_shared<SpooledDataSet>(fields, std::vector<bool>{false, true, false});
    auto memory = std::make_shared<MemoryDataSet>(fields);
    const QVariantList values[] = {
        {QStringLiteral("2111"), 125000, 1},
        {QStringLiteral("Conta ção"), -5, 2},
        {QVariant(), QVariant(), QVariant()},
        {QStringLiteral("6"), 2.5, QByteArray("b")}, // a real stays a real
    };
    for (int copy = 0; copy < 300; ++copy) // more than a block of rows
        for (const QVariantList &v : values) {
            rows->addRow(v);
            memory->addRow(v);
        }
    // The integer is taken as the raw amount and is not scaled again.
    EXPECT_EQ(rows->value(0, 1).value<Money>(), Money::fromRaw(125000));
    EXPECT_EQ(rows->value(1, 1).value<Money>(), Money::fromRaw(-5));
    EXPECT_EQ(rows->value(0, 2).typeId(), QMetaType::LongLong); // not a money column
    EXPECT_EQ(rows->value(3, 1).typeId(), QMetaType::Double);
    const AliasedDataSet aliased(rows, {{QStringLiteral("Valor"), QStringLiteral("Debito")}});
    const DataSet *sets[] = {rows.get(), memory.get(), &aliased};
    // The loops run one row and one column past the end, so reads out of range must also agree
    // between field() and value().
    for (const DataSet *set : sets)
        for (int r = 0; r < set->rowCount() + 1; ++r)
            for (int c = 0; c < 4; ++c) {
                const Value field = set->field(r, c), value = Value::fromVariant(set->value(r, c));
                ASSERT_EQ(field.kind(), value.kind()) << "row " << r << " column " << c;
                ASSERT_EQ(field, value) << "row " << r << " column " << c;
            }
}

TEST(InstalledStyleSheets, EachSheetLoadsAndRestylesTheLayoutStyles)
{
    auto r = loaded(smallPage(QStringLiteral(
        R"(<band type="reportTitle" height="10"><text x="0" y="0" w="80" h="10" style="Titulo">Mapa</text></band>)")));
    ASSERT_TRUE(r->prepare());
    // Taken before a sheet is loaded, and copied, because prepare() runs again in the loop. The
    // sheets are loaded one after another into the same report, and each result is compared with
    // this first colour, not with the sheet before.
    const QColor layoutColour = r->prepared().pages.front().items.front().color;
    const QString folder = TempProgramFolder::buildSystemFolder() + QStringLiteral("/Reports/Styles/");
    for (const char *name : {"Estilo Azul.fs3", "Estilo Cinzento.fs3", "Estilo Mono.fs3", "Estilo Vivo.fs3"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(r->loadStyleSheet(folder + QString::fromUtf8(name))) << r->errorText().toStdString();
        ASSERT_TRUE(r->prepare()) << r->errorText().toStdString();
        EXPECT_NE(r->prepared().pages.front().items.front().color, layoutColour);
    }
}

} // namespace
