#include "ledger/journal/divisao_iva.h"
#include "ledger/journal/relatorio_erro.h"

#include <gtest/gtest.h>

namespace
{

Money m(const char *texto)
{
    return *Money::parse(QString::fromLatin1(texto));
}

TEST(JournalVatSplit, ExactHalfAwayFromZeroCents)
{
    struct Caso {
        const char *valor;
        int taxa;
        bool iva50;
        const char *base;
        const char *iva;
    };
    const Caso casos[] = {
        {"123,00", 23, false, "100,00", "23,00"},
        {"123,00", 23, true, "111,50", "11,50"},
        {"100,00", 23, false, "81,30", "18,70"},
        {"100,00", 23, true, "90,65", "9,35"},
        // Exact halves that a double computation rounds down.
        {"0,98", 12, false, "0,88", "0,10"},
        {"1,55", 23, true, "1,40", "0,15"},
        {"0,01", 23, false, "0,01", "0,00"},
        {"0,00", 23, false, "0,00", "0,00"},
        {"50,00", 0, false, "50,00", "0,00"},
        // Negative amounts mirror the positive ones.
        {"-0,98", 12, false, "-0,88", "-0,10"},
        {"-1,55", 23, true, "-1,40", "-0,15"},
        // Amounts with more than two decimals still add up exactly.
        {"10,0049", 14, false, "8,78", "1,2249"},
        // The largest amounts: value * 100 does not fit 64 bits.
        {"99.999.999.999.999,99", 14, false, "87.719.298.245.614,03", "12.280.701.754.385,96"},
        {"99.999.999.999.999,99", 14, true, "93.859.649.122.807,01", "6.140.350.877.192,98"},
        {"99.999.999.999.999,99", 23, false, "81.300.813.008.130,07", "18.699.186.991.869,92"},
        {"-922.337.203.685.477,58", 14, false, "-809.067.722.531.120,68", "-113.269.481.154.356,90"},
    };
    for (const Caso &c : casos) {
        const DivisaoIva d = DividirIva(m(c.valor), c.taxa, c.iva50);
        EXPECT_EQ(d.base.raw(), m(c.base).raw()) << c.valor << " at " << c.taxa << (c.iva50 ? " half" : "");
        EXPECT_EQ(d.iva.raw(), m(c.iva).raw()) << c.valor << " at " << c.taxa << (c.iva50 ? " half" : "");
    }
}

TEST(JournalVatSplit, PartsAlwaysAddUpToTheValue)
{
    for (int taxa : {2, 5, 12, 14, 23, 100, 250})
        for (bool iva50 : {false, true})
            for (std::int64_t cents = -2000; cents <= 20000; cents += 7) {
                const Money valor = Money::fromCents(cents);
                const DivisaoIva d = DividirIva(valor, taxa, iva50);
                ASSERT_EQ((d.base + d.iva).raw(), valor.raw()) << cents << " " << taxa;
                ASSERT_EQ(d.iva.raw() % 100, 0) << cents << " " << taxa;
            }
}

TEST(JournalErrorReport, LaidOutWithCrLf)
{
    const QString esperado = QStringLiteral("Ocorreu um erro durante a gravação do documento.\r\n\r\nERRO:\r\n"
                                            "74 -> Conta aberta automaticamente\r\n"
                                            "_________________________________________________________\r\n"
                                            "\r\n"
                                            "      >>>   A OPERAÇÃO FOI CANCELADA   <<<\r\n"
                                            "\r\n"
                                            "          Por favor, tente novamente mais tarde.");
    EXPECT_EQ(RelatorioErro(relatorio_gravacao::Cabecalho, QStringLiteral("74 -> Conta aberta automaticamente"),
                            relatorio_gravacao::Faixa, relatorio_gravacao::Rodape),
              esperado);
    // Without advice the report ends at the banner.
    EXPECT_TRUE(RelatorioErro(QStringLiteral("H\r\n\r\nERRO:\r\n"), QStringLiteral("x"),
                              QStringLiteral("   >>>   ESTA LINHA FOI CANCELADA   <<<"))
                    .endsWith(QStringLiteral("\r\n\r\n   >>>   ESTA LINHA FOI CANCELADA   <<<\r\n")));
}

} // namespace
