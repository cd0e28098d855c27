#pragma once

#include <QString>

class QWidget;
struct ContextoMapa;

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
// Runs the listing's query on the common database of `contexto` and shows
// its layout; the report query is left on the company database after.
void ImprimirListagem(const ListagemTabela &listagem, const ContextoMapa &contexto, QWidget *owner);
