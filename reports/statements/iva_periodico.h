#pragma once

#include "reports/statements/celulas_mapa.h"
#include "reports/statements/get_valores.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db
{
class Database;
}

// The computation of the two VAT returns from their definition tables:
// the periodic return (table 06, TabIvaMes) and the annual annex L
// (TabIvaAno). Each row adds the movements of its four account lists
// over its months to one numbered cell; rows naming the same cell add up.

// An inclusive range of periods.
struct IntervaloMeses {
    int mesIni = 0;
    int mesFim = 0;
    bool operator==(const IntervaloMeses &) const = default;
};

// --- periodic return ------------------------------------------------------

// The 16 choices of the period list: "1º Trimestre" to "4º Trimestre",
// then the twelve months.
const QStringList &ItensPeriodoIva();
// The months of an item: the quarters 1..3, 4..6, 7..9, 10..12, then the
// months one by one (item - 3).
IntervaloMeses MesesDoItemIva(int item);
// The item a working period opens on: its month, and the fourth quarter
// for the opening period and for the adjustment and closing periods,
// which have no item of their own.
int ItemIvaDoPeriodo(int mesActual);
// "2º Trimestre de 2014", "Mês de Março de 2014".
QString TituloIvaMes(int item, int ano);

struct LinhaTabIvaMes {
    int codigo = 0; // Q6_Codigo, the cell
    ListasContas listas;
};
// TabIvaMes of the common file, by Q6_Codigo.
std::vector<LinhaTabIvaMes> LerTabIvaMes(db::Database &comum);

inline constexpr int kCelulasIvaMes = 110;
// Cells 1 to 110; a row whose code is outside them adds nothing.
CelulasMapa CalcularIvaMes(const PlanoValores &plano, const std::vector<LinhaTabIvaMes> &linhas, IntervaloMeses meses);
// The cells the layout shows, in the order they are handed over.
const std::vector<int> &CelulasDoMapaIvaMes();
// "Titulo do Mapa", "Quadro 06A", then "Q01" .. "Q104".
VariaveisMapa VariaveisIvaMes(const QString &titulo, bool quadro06A, const CelulasMapa &celulas);

// --- annual annex L -----------------------------------------------------------

struct LinhaTabIvaAno {
    QString codigo; // AL_Codigo, "L14"
    ListasContas listas;
};
// TabIvaAno of the common file, by AL_Quadro and AL_Codigo.
std::vector<LinhaTabIvaAno> LerTabIvaAno(db::Database &comum);

// The cell of a code: its characters 2 and 3, two digits forming 1 to 99;
// nothing for any other code.
std::optional<int> CelulaIvaAno(const QString &codigo);

// The three month ranges of the annual dialog: the fixed assets of active
// operations (cells 14 to 18 and 68), of passive operations (32 to 35
// and 77 to 79), and the normal one for every other cell.
struct MesesIvaAno {
    IntervaloMeses normal{0, 14};
    IntervaloMeses activas{0, 14};
    IntervaloMeses passivas{1, 12};
    IntervaloMeses DaCelula(int celula) const;
};

inline constexpr int kCelulasIvaAno = 99;
// Cells 1 to 99; a row whose code names no cell adds nothing.
CelulasMapa CalcularIvaAno(const PlanoValores &plano, const std::vector<LinhaTabIvaAno> &linhas,
                           const MesesIvaAno &meses);
// "ANO DE 2014".
QString TituloIvaAno(int ano);
// "Titulo do Mapa", then the cells of tables 03 to 06, each table under
// its category (" Quadro 03" ...), named "L" + two digits.
VariaveisMapa VariaveisIvaAno(const QString &titulo, const CelulasMapa &celulas);

// The rows whose code names no cell of their table: "Q6_Codigo" outside
// 1..110 or an AL_Codigo without two digits of 1..99. They are left out
// of the return; the dialogs list them with the account check.
QStringList CodigosInvalidosIvaMes(const std::vector<LinhaTabIvaMes> &linhas);
QStringList CodigosInvalidosIvaAno(const std::vector<LinhaTabIvaAno> &linhas);
