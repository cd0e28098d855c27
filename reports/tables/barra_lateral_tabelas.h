#pragma once

#include <QList>

// How the main window's side bar follows the tables frame: which radio
// groups take which item when the frame's tab (or the page of its
// statements or annual-return tab) changes.

enum class GrupoLateral {
    Principal1,
    Principal2,
    Principal3,
    Principal4,
    Tabelas1,
    Tabelas2,
    Tabelas3,
};

struct EscolhaLateral {
    GrupoLateral grupo;
    int item; // -1 clears the group
    bool operator==(const EscolhaLateral &) const = default;
};

// The choices to make, in order, for the frame on `aba` (1 to 8) with its
// statements page control on `paginaDem` and its annual-return page
// control on `paginaIes`, while the side bar's notebook shows page
// `paginaLateral` (0 the main choices, 1 the tables; any other page takes
// nothing). `principal3Escolhido`: the main choices' "Tabelas" group has
// an item selected.
QList<EscolhaLateral> EscolhasDaBarraLateral(int paginaLateral, int aba, int paginaDem, int paginaIes,
                                             bool principal3Escolhido);

// The item of "Tabelas dos Mapas Gerais" for a page of the statements tab.
inline int ItemDaPaginaDem(int paginaDem)
{
    return paginaDem == 1 ? 4 : 3;
}
