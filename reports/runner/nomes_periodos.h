#pragma once

#include <QString>
#include <QStringList>

#include <array>

// The names of the periods as the reports print them, indexed by period
// (0 opening, 1 to 12 the months, 13 adjustments, 14 closing); the last
// two are choices of the report dialogs, not periods of the journal.
inline constexpr int kNomesPeriodosCount = 17;
const std::array<QString, kNomesPeriodosCount> &NomesPeriodos();

// The name at an index, empty outside 0..16.
QString NomePeriodo(int indice);

// The items of the report dialogs' period list " Mês para o Mapa ": the
// seventeen periods and closing choices, "Abertura" to "Depois do Fecho
// (mês 14)".
QStringList ItensMesDoMapa();
