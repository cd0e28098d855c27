#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db
{
class CursorBase;
}
struct ContextoMapa;

// What the developer window knows of the data sets of the program: the
// ones it lists, whether each is open, and the texts of its buttons.

struct DataSetDevelop {
    QString nome;  // "tbPlaGer", "QueryMapas", ...
    QString grupo; // " Querys ", " DB Comum ", " DB Firma "
    bool tabela;   // a table (its controls can be disabled), not a query
};

// The listed data sets, group by group, in the order they are shown.
const std::vector<DataSetDevelop> &DataSetsDevelop();
// The order in which "Control" opens and closes them.
const QStringList &OrdemAbrirFechar();

// The data set of the database module by its name; null for one the
// program does not keep as an object (the document totals query, the
// companies frame's status query, the balance engine's posting cursors)
// and for the report query, which is not a cursor.
db::CursorBase *CursorDevelop(const QString &nome);
bool DataSetAberto(const QString &nome);
bool ControlosDesactivados(const QString &nome);
// Opens or closes a listed data set; throws what opening throws. The
// report query opens under the query progress window of `contexto`.
void AbrirFecharDataSet(const QString &nome, bool abrir, const ContextoMapa &contexto);
// Whether tbPlaMov is in an order other than its index ixMovMesNint.
bool PlaMovForaDoIndice();

// The lines of the "Querys" and "Open Tables" buttons.
QStringList LinhasQuerys();
QStringList LinhasOpenTables();
// A line of 25 "-".
QString LinhaSeparadora();

// Width of the trace window: what the desktop leaves beside the main
// window less 15, at most 300.
int LarguraDevelop(int larguraDesktop, int larguraPrincipal);
