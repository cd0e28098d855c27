#include "core/database/document_totals.h"
#include "core/database/tdm.h"

#include "database_test_fixture.h"

#include <gtest/gtest.h>

namespace
{

using DatabaseDocumentTotals = DatabaseModuleTest;

TEST_F(DatabaseDocumentTotals, SumsTheLinesWithAGeneralAccountBySide)
{
    module->DatabaseFirma.setDatabaseFileName(QStringLiteral("UserDB/999/SNC_Firma999_2010.abs"));
    module->DatabaseFirma.Connect();
    db::Database &firma = module->DatabaseFirma.database();
    struct Line {
        int mes;
        qint64 nint;
        const char *conta;
        QVariant deb; // null: a line without a side
        Money valor;
    } lines[] = {
        {3, 10, "111", true, Money::fromCents(12345)},  {3, 10, "211", false, Money::fromCents(10000)},
        {3, 10, "", false, Money::fromCents(2345)},  // no general account: not counted
        {3, 12, "", true, Money::fromCents(700)},    // a document of analytic lines only
        {3, 11, "111", true, Money::fromCents(999)}, // another document
        {4, 10, "111", true, Money::fromCents(500)}, // another period
        {5, 20, "111", true, Money::fromCents(100)},    {5, 20, "211", false, Money::fromCents(99)},
        {5, 20, "211", QVariant(), Money::fromRaw(60)},
    };
    for (const Line &l : lines)
        firma.exec(QStringLiteral(
                       "INSERT INTO PLA_MOV (MovMes, MovNint, MovCon, MovDeb, MovValor) VALUES (:m, :n, :c, :d, :v)"),
                   {{QStringLiteral(":m"), l.mes},
                    {QStringLiteral(":n"), l.nint},
                    {QStringLiteral(":c"), QString::fromUtf8(l.conta)},
                    {QStringLiteral(":d"), l.deb},
                    {QStringLiteral(":v"), QVariant::fromValue(l.valor.raw())}});

    struct Case {
        int mes;
        qint64 nint;
        bool hasRows;
        Money debitos, creditos, porLancar;
        bool visivel;
    } cases[] = {
        {3, 10, true, Money::fromCents(12345), Money::fromCents(10000), Money::fromCents(-2345), true},
        {3, 11, true, Money::fromCents(999), Money(), Money::fromCents(-999), true},
        {3, 12, true, Money(), Money(), Money(), false},
        // Less than half a cent apart balances on screen.
        {5, 20, true, Money::fromCents(100), Money::fromRaw(9960), Money::fromRaw(-40), false},
        {6, 1, false, Money(), Money(), Money(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nint);
        const DocumentTotals t = computeDocumentTotals(firma, c.mes, c.nint);
        EXPECT_EQ(t.hasRows, c.hasRows);
        EXPECT_EQ(t.TotDebitos, c.debitos);
        EXPECT_EQ(t.TotCreditos, c.creditos);
        EXPECT_EQ(t.PorLancar, c.porLancar);
        EXPECT_EQ(t.porLancarVisivel(), c.visivel);
    }

    // The module keeps what it read and for which document.
    EXPECT_EQ(module->CalcularTotaisDocumento(3, 11).TotDebitos, Money::fromCents(999));
    EXPECT_EQ(module->ParMes, 3);
    EXPECT_EQ(module->ParNint, 11);
}

} // namespace
