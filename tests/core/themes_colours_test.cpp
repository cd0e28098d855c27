/*
 * Checks the colour arithmetic behind the themes: adding to and subtracting from packed colours,
 * converting them to QColor, deriving a theme's colours from three base ones, and mapping stored
 * theme numbers to loadable ones. The functions take plain values, so the cases are tables and
 * need no application module.
 */
#include "core/app_module/cores_tema.h"

#include <gtest/gtest.h>

namespace
{

struct CasoCor {
    quint32 cor;
    quint32 quantidade;
    quint32 soma;
    quint32 diferenca;
};

} // namespace

TEST(CoresTema, SumsAndDifferencesSaturatePerChannel)
{
    const CasoCor casos[] = {
        {0x000000, 0x303030, 0x303030, 0x000000},
        {0xE0E0E0, 0x0E0E0E, 0xEEEEEE, 0xD2D2D2},
        // No carry into the next channel, no borrow from it.
        {0x00E0D0, 0x303030, 0x30FFFF, 0x00B0A0},
        {0xFFFFFF, 0x101010, 0xFFFFFF, 0xEFEFEF},
        {0x102030, 0x202020, 0x304050, 0x000010},
    };
    for (const CasoCor &c : casos) {
        // In the third row 0xD0 + 0x30 is 0x100, which stops at 0xFF, while 0x00 - 0x30 stops at
        // 0x00.
        EXPECT_EQ(SomarCor(c.cor, c.quantidade), c.soma) << std::hex << c.cor;
        EXPECT_EQ(SubtrairCor(c.cor, c.quantidade), c.diferenca) << std::hex << c.cor;
    }
}

TEST(CoresTema, PlatformValuesAreBlueGreenRed)
{
    // The low byte 0x99 is red, 0x66 green and 0x33 blue, the reverse of QColor's argument order.
    const QColor c = CorParaQColor(0x00336699);
    EXPECT_EQ(c, QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(QColorParaCor(c), 0x00336699u);
}

TEST(CoresTema, DerivationByThemeName)
{
    // Recognisable earlier values: a theme whose derivation leaves a field alone must hand back
    // 111, 222 or 2 there, as the Athen row expects.
    CoresTema antes;
    antes.CorRealce = 111;
    antes.CorPaginas = 222;
    antes.Esquema = 2;

    struct Caso {
        const char *nome;
        quint32 borda, corpo1, corpo2;
        CoresTema esperado;
    };
    // The sixth result is the second plus 0x0E0E0E when the second is below 15790321 (0xF0F0F1).
    // Xito's 0xF0F0F0 is just under and gives 0xFEFEFE; Tremonvalde's 0xF6EBE7 is above and stays
    // as it is.
    const Caso casos[] = {
        // The plain look: fixed colours; 16514043 is not below 15790321.
        {"Default", 1, 2, 3, {13684944, 16514043, 13684944, 13684944, 15921908, 16514043, 1}},
        // Flat: second colour and highlight from the border, pages a shade
        // darker than the panels; a panel of 14737632 gives 15658734.
        {"Aluminum", 0x909090, 14737632, 0xC0C0C0, {0x909090, 14737632, 0x909090, 0x909090, 0xD0D0D0, 15658734, 1}},
        {"Human", 0x808080, 0xE2EBEF, 0xB9CDD7, {12108490, 0xE2EBEF, 12108490, 12108490, 0xD2DBDF, 0xF0F9FD, 1}},
        {"Leopard", 0x8C8C8C, 0xD6D6D6, 0xBEBEBE, {0x8C8C8C, 0xDEDEDE, 0xBEBEBE, 0xBEBEBE, 0xDEDEDE, 0xECECEC, 1}},
        {"Office 2003", 5, 6, 7, {13684944, 16514043, 13684944, 13684944, 0xEBEBEB, 16514043, 1}},
        {"Office 2007 Blue",
         0xCF9365,
         0xF2E4D5,
         0xFFDBBF,
         {0xCF9365, 0xF2E4D5, 0xFFDBBF, 0xEFCBAF, 0xF2E4D5, 0xF2E4D5, 2}},
        {"Office 2007 Black",
         0x5C534C,
         0xD0CBC8,
         0x535353,
         {0x5C534C, 0xD8D3D0, 0x535353, 0x535353, 0xD8D3D0, 0xE6E1DE, 3}},
        {"Office 2007 Silver",
         0x74706F,
         0xE7E1DD,
         0xD4C8C4,
         {0x74706F, 0xF3EDE9, 0xD4C8C4, 0xD4C8C4, 0xF3EDE9, 0xF3EDE9, 3}},
        {"Vista Blue", 7686148, 16777215, 13549237, {0xA57834, 15787489, 13549237, 13549237, 15787489, 0xFEF3EF, 1}},
        {"Tremonvalde", 0x825A3C, 0xF4E8E4, 0xECD4C8, {0xB28A6C, 16182247, 0xECD4C8, 0xECD4C8, 16182247, 16182247, 1}},
        {"Xito", 0x202020, 0xF0F0F0, 0xE1E1E1, {0x000000, 0xF0F0F0, 0x000000, 0x000000, 0xE0E0E0, 0xFEFEFE, 1}},
        // No corrections: highlight, pages and scheme stay as they were.
        {"Athen", 0xAA8C78, 0xE0D0C0, 0xE8DAD2, {0xAA8C78, 0xE0D0C0, 0xE8DAD2, 111, 222, 0xEEDECE, 2}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(DerivarCoresTema(QString::fromLatin1(c.nome), c.borda, c.corpo1, c.corpo2, antes), c.esperado)
            << c.nome;
}

TEST(CoresTema, ThemeNumbersOutsideTheListBecomeTheProgramsOwn)
{
    // 0, 12 and 13 pass through, as does 99, the value for disabled themes; 14 and 98 are the
    // edges of the gap between them.
    const std::pair<int, int> casos[] = {{-1, 13}, {0, 0}, {12, 12}, {13, 13}, {14, 13}, {98, 13}, {99, 99}, {250, 13}};
    for (const auto &[guardado, carregado] : casos)
        EXPECT_EQ(NormalizarTema(guardado), carregado) << guardado;
}
