/*
 * Does arithmetic on packed theme colours and turns a theme's three base colours into the full set
 * the forms paint with. The derivation starts from the previous set, overwrites the base colours,
 * applies the corrections of the named theme and works out the fixed grid colour last. Nothing
 * here keeps state between calls.
 */
#include "core/app_module/cores_tema.h"

#include <algorithm>

namespace
{

// n is 0 for red, 1 for green and 2 for blue: canal(0x00F6EBE7, 2) shifts by 16 and gives 0xF6.
quint32 canal(quint32 cor, int n)
{
    return (cor >> (8 * n)) & 0xFFu;
}

} // namespace

// A channel at 0xF0 plus 0x30 makes 0x120 and is held at 0xFF; the top byte comes out zero.
quint32 SomarCor(quint32 cor, quint32 quantidade)
{
    quint32 r = 0;
    for (int n = 0; n < 3; ++n)
        r |= std::min<quint32>(canal(cor, n) + canal(quantidade, n), 0xFFu) << (8 * n);
    return r;
}

quint32 SubtrairCor(quint32 cor, quint32 quantidade)
{
    quint32 r = 0;
    for (int n = 0; n < 3; ++n) {
        const quint32 a = canal(cor, n);
        const quint32 b = canal(quantidade, n);
        // The values are unsigned, so without the test 0x08 minus 0x10 would wrap and spill beyond
        // its channel; here it gives 0.
        r |= (a > b ? a - b : 0u) << (8 * n);
    }
    return r;
}

QColor CorParaQColor(quint32 cor)
{
    return QColor(int(canal(cor, 0)), int(canal(cor, 1)), int(canal(cor, 2)));
}

quint32 QColorParaCor(const QColor &cor)
{
    return quint32(cor.red()) | (quint32(cor.green()) << 8) | (quint32(cor.blue()) << 16);
}

CoresTema DerivarCoresTema(const QString &nome, quint32 borda, quint32 corpo1, quint32 corpo2,
                           const CoresTema &anteriores)
{
    // Amounts as the original values write them: 0x303030, 0x404040, ...
    constexpr quint32 k48 = 3158064, k64 = 4210752, k32 = 2105376, k16 = 1052688, k14 = 921102, k12 = 789516,
                      k8 = 526344;

    CoresTema c = anteriores;
    c.CorBorda = borda;
    c.CorPaineis = corpo1;
    c.CorPaineis2 = corpo2;

    const auto paginasComoPaineis = [&c] {
        c.CorRealce = c.CorPaineis2;
        c.CorPaginas = c.CorPaineis;
    };
    // Like the helper above, this reads c at the moment of the call, so a branch must set its
    // border and panel colours first. Office 2003 sets panels of 0xFBFBFB, from which the pages
    // become 0xEBEBEB.
    const auto plano = [&c] {
        c.CorPaineis2 = c.CorBorda;
        c.CorRealce = c.CorBorda;
        c.CorPaginas = SubtrairCor(c.CorPaineis, k16);
    };

    if (nome == QLatin1String("Tremonvalde")) {
        c.Esquema = 1;
        c.CorBorda = SomarCor(c.CorBorda, k48);
        c.CorPaineis = 16182247;
        paginasComoPaineis();
    } else if (nome == QLatin1String("Pelko WMP11")) {
        c.Esquema = 3;
        c.CorBorda = SomarCor(c.CorBorda, k48);
        c.CorPaineis = SomarCor(c.CorPaineis, k64);
        paginasComoPaineis();
    } else if (nome == QLatin1String("Default")) {
        c.Esquema = 1;
        c.CorBorda = 13684944;
        c.CorPaineis = 16514043;
        c.CorPaineis2 = c.CorBorda;
        c.CorRealce = c.CorBorda;
        c.CorPaginas = 15921908;
    } else if (nome == QLatin1String("Aluminum")) {
        c.Esquema = 1;
        plano();
    } else if (nome == QLatin1String("Human")) {
        c.Esquema = 1;
        c.CorBorda = 12108490;
        c.CorPaineis2 = 12108490;
        c.CorRealce = c.CorBorda;
        c.CorPaginas = SubtrairCor(c.CorPaineis, k16);
    } else if (nome == QLatin1String("Leopard")) {
        c.Esquema = 1;
        c.CorPaineis = SomarCor(c.CorPaineis, k8);
        // Taken from the panel colour already raised by 8: a channel of 0xC0 becomes 0xC8, and
        // here 0xA8.
        c.CorPaineis2 = SubtrairCor(c.CorPaineis, k32);
        c.CorRealce = c.CorPaineis2;
        c.CorPaginas = c.CorPaineis;
    } else if (nome == QLatin1String("Office 2003")) {
        c.Esquema = 1;
        c.CorBorda = 13684944;
        c.CorPaineis = 16514043;
        plano();
    } else if (nome == QLatin1String("Office 2007 Black")) {
        c.Esquema = 3;
        c.CorPaineis = SomarCor(c.CorPaineis, k8);
        paginasComoPaineis();
    } else if (nome == QLatin1String("Office 2007 Blue")) {
        c.Esquema = 2;
        c.CorRealce = SubtrairCor(c.CorPaineis2, k16);
        c.CorPaginas = c.CorPaineis;
    } else if (nome == QLatin1String("Office 2007 Silver")) {
        c.Esquema = 3;
        c.CorPaineis = SomarCor(c.CorPaineis, k12);
        paginasComoPaineis();
    } else if (nome == QLatin1String("Vista Blue")) {
        c.Esquema = 1;
        c.CorBorda = SomarCor(c.CorBorda, k48);
        c.CorPaineis = 15787489;
        paginasComoPaineis();
    } else if (nome == QLatin1String("Xito")) {
        c.Esquema = 1;
        c.CorBorda = SubtrairCor(c.CorBorda, k48);
        plano();
    }

    // Needs the final panel colour, so it follows the branches. The comparison takes the whole
    // number, in which blue is the highest byte: Vista Blue's 0xF0E5E1 is below the limit and
    // becomes 0xFEF3EF, while Tremonvalde's 0xF6EBE7 stays.
    c.CorGrelhaFixa = c.CorPaineis < 15790321u ? SomarCor(c.CorPaineis, k14) : c.CorPaineis;
    return c;
}

int NormalizarTema(int numero)
{
    return (numero >= 0 && numero <= 13) || numero == 99 ? numero : 13;
}
