#include "reports/tables/barra_lateral_tabelas.h"

QList<EscolhaLateral> EscolhasDaBarraLateral(int paginaLateral, int aba, int paginaDem, int paginaIes,
                                             bool principal3Escolhido)
{
    using G = GrupoLateral;
    QList<EscolhaLateral> e;
    if (paginaLateral == 0) {
        for (G g : {G::Tabelas1, G::Tabelas2, G::Tabelas3, G::Principal1, G::Principal2, G::Principal3, G::Principal4})
            e << EscolhaLateral{g, -1};
        if (aba == 1 || aba == 2)
            e << EscolhaLateral{G::Tabelas1, aba - 1} << EscolhaLateral{G::Principal3, aba - 1};
        return e;
    }
    if (paginaLateral != 1)
        return e;
    for (G g : {G::Tabelas1, G::Tabelas2, G::Tabelas3})
        e << EscolhaLateral{g, -1};
    if (principal3Escolhido)
        e << EscolhaLateral{G::Principal3, aba == 1 || aba == 2 ? aba - 1 : -1};
    if (aba >= 1 && aba <= 3)
        e << EscolhaLateral{G::Tabelas1, aba - 1};
    else if (aba >= 4 && aba <= 6)
        e << EscolhaLateral{G::Tabelas2, aba - 4};
    else if (aba == 7)
        e << EscolhaLateral{G::Tabelas2, ItemDaPaginaDem(paginaDem)};
    else if (aba == 8)
        e << EscolhaLateral{G::Tabelas3, paginaIes};
    return e;
}
