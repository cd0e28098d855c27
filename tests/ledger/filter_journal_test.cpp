/*
 * Checks the journal filters by running them on a real cursor over five stored lines. Each filter
 * function returns SQL text with its parameters, or nothing when the input sets no filter. SetUp
 * writes the lines, mostradas() applies a filter and collects the descriptions left, and the tests
 * compare these with the expected ones in month and number order.
 */
#include "journal_fixture.h"

#include "ledger/journal/filtro_lancamentos.h"
#include "platform/db/cursor.h"

namespace
{

class FilterJournalTest : public JournalTest
{
protected:
    void SetUp() override
    {
        JournalTest::SetUp();
        struct Linha {
            int mes, diario;
            qint64 nint;
            const char *descricao, *valor;
            bool erro;
        };
        // The values sit close to the bounds tested later: 99,999 is just under 100,00 and 100,01
        // just over. Number 1 is used in two journals, so a search by number has to find both
        // lines.
        const Linha dados[] = {
            {3, 1, 1, "AQUISIÇÃO DE MATÉRIAS", "100,00", false}, {3, 2, 1, "Aquisição de serviços", "100,00", false},
            {3, 1, 2, "Pagamento 50% água", "99,999", true},     {4, 1, 3, "ÁGUA E LUZ", "250,00", false},
            {4, 2, 4, "Renda O'Neil", "100,01", true},
        };
        for (const Linha &l : dados)
            firma.exec(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, "
                                      "MovDeb, MovValor, MovTipo, MovErro) VALUES ('3181', :m, 1, :d, :n, :des, 1, "
                                      ":v, '1', :e)"),
                       {{QStringLiteral(":m"), l.mes},
                        {QStringLiteral(":d"), l.diario},
                        {QStringLiteral(":n"), l.nint},
                        {QStringLiteral(":des"), QString::fromUtf8(l.descricao)},
                        {QStringLiteral(":v"), qint64(reais(l.valor).raw())},
                        {QStringLiteral(":e"), l.erro}});
    }

    // The descriptions the journal cursor shows under the filter.
    QStringList mostradas(const FiltroLancamentos &filtro)
    {
        db::Cursor c(firma);
        c.setTable(QStringLiteral("PLA_MOV"));
        // Fixes the order of the result, which the comparison with the expected lists depends on.
        c.setIndexFields({QStringLiteral("MovMes"), QStringLiteral("MovNint")});
        c.setFilter(filtro.sql, filtro.params);
        c.open();
        QStringList out;
        for (c.first(); !c.eof(); c.next())
            out << c.asString(QStringLiteral("MovDes"));
        return out;
    }
};

TEST_F(FilterJournalTest, EachFilterShowsItsLines)
{
    struct Caso {
        const char *nome;
        // Empty when the input sets no filter; the expected list of such a case is not looked at.
        std::optional<FiltroLancamentos> filtro;
        QStringList esperadas;
    };
    const QString a1 = QStringLiteral("AQUISIÇÃO DE MATÉRIAS"), a2 = QStringLiteral("Aquisição de serviços"),
                  p = QStringLiteral("Pagamento 50% água"), l = QStringLiteral("ÁGUA E LUZ"),
                  r = QStringLiteral("Renda O'Neil");
    const Caso casos[] = {
        {"month", FiltroMes(4), {l, r}},
        {"journal", FiltroDiario(2), {a2, r}},
        {"errors", FiltroErros(), {p, r}},
        {"number", FiltroNumero(1), {a1, a2}},
        // The amount bounds are taken to cents: 99.999 is 100.00.
        {"amounts", FiltroValores(reais("99,995"), reais("100,00")), {a1, a2}},
        {"amounts wide", FiltroValores(reais("100,01"), reais("300,00")), {l, r}},
        {"amount from 0", FiltroValores(Money(), reais("100,00")), {}},
        {"amount to 0", FiltroValores(reais("100,00"), Money()), {}},
        // Case and accented letters fold both ways.
        {"lower finds capitals", FiltroDescricao(QStringLiteral("aquisição")), {a1, a2}},
        {"capitals find lower", FiltroDescricao(QStringLiteral("ÁGUA")), {p, l}},
        {"accented lower", FiltroDescricao(QStringLiteral("matérias")), {a1}},
        {"quote is text", FiltroDescricao(QStringLiteral("o'neil")), {r}},
        {"empty text", FiltroDescricao(QString()), {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Compared as string_view because == on two const char pointers would compare addresses
        // and not text.
        const bool semFiltro = std::string_view(c.nome) == "amount from 0" ||
                               std::string_view(c.nome) == "amount to 0" || std::string_view(c.nome) == "empty text";
        // Stops the test on a mismatch, before a filter is used or skipped by mistake.
        ASSERT_EQ(c.filtro.has_value(), !semFiltro);
        if (c.filtro) {
            EXPECT_EQ(mostradas(*c.filtro), c.esperadas);
        }
    }
}

TEST_F(FilterJournalTest, ValueInTheTextCannotChangeTheCondition)
{
    // No description holds this text, so nothing may show. Were it joined into the SQL, the quote
    // would end the string and OR 1=1 would let all five lines through.
    EXPECT_EQ(mostradas(*FiltroDescricao(QStringLiteral("' OR 1=1 --"))), QStringList());
}

} // namespace
