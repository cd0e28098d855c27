#pragma once

#include <QString>

// The listings of the reference tables: by the print button's Tag, the
// report's name (its layout "System/Reports/<name>.fr3") and the fixed
// query on the common database whose rows it lists.
struct ListagemTabela {
    int tag;
    const char *mapa;
    const char *sql;
};

// Null for a Tag that prints nothing.
const ListagemTabela *ListagemDoTag(int tag);
// The layout's path, relative to the program folder.
QString FicheiroListagem(const ListagemTabela &listagem);
