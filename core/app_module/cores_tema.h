#pragma once

#include <QColor>
#include <QString>

// Colours of the screen themes as the program stores and computes them:
// 24-bit values 0x00BBGGRR. Sums and differences work per channel and
// saturate, so adding a light grey to a pale colour never carries into the
// next channel.

quint32 SomarCor(quint32 cor, quint32 quantidade);
quint32 SubtrairCor(quint32 cor, quint32 quantidade);

QColor CorParaQColor(quint32 cor);
quint32 QColorParaCor(const QColor &cor);

// The colours the forms paint with, derived from the active theme.
struct CoresTema {
    quint32 CorBorda = 0;
    quint32 CorPaineis = 0;
    quint32 CorPaineis2 = 0;
    quint32 CorRealce = 0;
    quint32 CorPaginas = 0;
    quint32 CorGrelhaFixa = 0;
    int Esquema = 3; // side-bar colour scheme: 1 black, 2 blue, 3 silver

    bool operator==(const CoresTema &) const = default;
};

// Derives the colours from a theme's name and its three base colours
// (border, first and second body colour). Themes without corrections of
// their own keep the highlight, page colour and scheme of `anteriores`.
CoresTema DerivarCoresTema(const QString &nomeTema, quint32 borda, quint32 corpo1, quint32 corpo2,
                           const CoresTema &anteriores);

// The theme numbers that exist are 0 to 13 and 99; anything else is the
// program's own theme, 13.
int NormalizarTema(int numero);
