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

// The two cell statements of the annual declaration: annex A's income
// statement (TabDemA03) and annex I's table 05 (TabDemI05). Each row adds
// the balances of its four account lists, from the opening period to the
// reference period, to one numbered cell; the subtotal cells are worked
// out from the others and replace whatever rows fed them.

struct LinhaCelula {
    QString quadro; // A3_Quadro or I5_Quadro
    QString nome;   // the row's description, for the account-list check
    ListasContas listas;
};

// TabDemA03 by A3_Ordem; TabDemI05 by I5_Ordem.
std::vector<LinhaCelula> LerTabDemA03(db::Database &comum);
std::vector<LinhaCelula> LerTabDemI05(db::Database &comum);

// The cell of a code: two digits forming 1 to 99 at `posicao` (0-based:
// 3 for "A0124", 2 for "I105"); nothing for any other code.
std::optional<int> CelulaDoQuadro(const QString &quadro, int posicao);

inline constexpr int kCelulasDemonstracao = 99;

// Annex A: rows with an empty code or "A0122" are passed over; the
// computed cells A0112 ... A0147 are worked out in the order the report
// takes them. Returns every cell, the computed ones included.
CelulasMapa CalcularDemA03(const PlanoValores &plano, const std::vector<LinhaCelula> &linhas, int mesFim);
// "Titulo do Mapa", "Ano do Mapa", then "A0124" ... in the report's order.
VariaveisMapa VariaveisDemA03(int ano, const CelulasMapa &celulas);

// Annex I: the subtotals I104, I112, I122 and I124 worked out.
CelulasMapa CalcularDemI05(const PlanoValores &plano, const std::vector<LinhaCelula> &linhas, int mesFim);
VariaveisMapa VariaveisDemI05(int ano, const CelulasMapa &celulas);

// The rows whose code names no cell; they are left out of the statement
// and listed in the dialog's notes.
QStringList QuadrosInvalidos(const std::vector<LinhaCelula> &linhas, int posicao, bool ignorarVaziosEA0122);

// The description as the account-list check names the row: without its
// leading blanks.
QString SemBrancosIniciais(const QString &texto);

// "EXERCÍCIO DE 2014".
QString TituloExercicio(int ano);
