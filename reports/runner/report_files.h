#pragma once

#include <QMarginsF>
#include <QString>

#include <optional>

// The installed files of a report, by its name, relative to the program
// folder: "System/Reports/<name>.fr3" and "System/SQL/<name>.sql".
QString FicheiroMapa(const QString &nomeMapa);
QString FicheiroQueryMapa(const QString &nomeMapa);

// The style sheet of a report colour style (TID::EstiloMapas): 0 and 1
// blue, 2 grey, 3 mono, 4 vivid; none for any other value.
std::optional<QString> FolhaDeEstilo(int estiloMapas);

// The page margins a report prints with, from the layout's own and the
// four settings in whole millimetres: a setting of 10 keeps the layout's
// value of that side.
struct MargensMapa {
    int superior = 10;
    int esquerda = 10;
    int direita = 10;
    int inferior = 10;
    bool todasPorDefeito() const { return superior == 10 && esquerda == 10 && direita == 10 && inferior == 10; }
};
QMarginsF MargensAplicadas(const QMarginsF &doMapa, const MargensMapa &definidas);
