#pragma once

#include "core/charts/plano_nacional.h"

#include <QString>

#include <optional>

namespace db
{
class Database;
}

// The balance sheet, the income statement by nature and the cash-flow
// statement are computed from definition tables of the common database,
// shared by every company of the office. The installation's common
// template holds them in their Portuguese form (TabBalCon, TabDemNat,
// TabFluxos) and in their Angolan one (AO_TabBalCon, AO_TabDemNat,
// AO_TabFluxos), which the maintenance copies over the working ones.
struct TabelasMapas {
    bool balanco = false; // TabBalCon
    bool demNat = false;  // TabDemNat
    bool fluxos = false;  // TabFluxos

    bool alguma() const { return balanco || demNat || fluxos; }
};

// A statement's definition table: its name, the field of its row
// descriptions, and how the messages name it.
struct TabelaDoMapa {
    const char *tabela;
    const char *campo;
    const char *nome; // UTF-8, after "a tabela": "do Balanço"
};
inline constexpr TabelaDoMapa kTabelaBalanco{"TabBalCon", "BC_Descritivo", "do Balanço"};
inline constexpr TabelaDoMapa kTabelaDemNat{"TabDemNat", "DN_Descritivo", "da Demonstração de Resultados por Natureza"};
inline constexpr TabelaDoMapa kTabelaFluxos{"TabFluxos", "FC_Descritivo", "da Demonstração de Fluxos de Caixa"};
// Shipped for Portugal only.
inline constexpr TabelaDoMapa kTabelaDemFun{"TabDemFun", "DF_Descritivo", "da Demonstração de Resultados por Funções"};

// The tables of TabelasMapas, in its order.
struct TabelaEscolhida {
    bool TabelasMapas::*escolhida;
    const TabelaDoMapa *tabela;
};
inline constexpr TabelaEscolhida kTabelasComVersaoDeAngola[] = {
    {&TabelasMapas::balanco, &kTabelaBalanco},
    {&TabelasMapas::demNat, &kTabelaDemNat},
    {&TabelasMapas::fluxos, &kTabelaFluxos},
};

// Which of the working tables are the Portuguese ones: a table whose row
// descriptions are more like those of the template's Portuguese table
// than like those of its Angolan version. A table the user has adapted
// stays on the side it came from. Only the tables asked in `quais` are
// looked at; none is when the template is missing. Throws db::Error
// when a file cannot be read.
TabelasMapas TabelasPortuguesas(db::Database &comum, const QString &modeloComum, TabelasMapas quais);

// The chart the working definition table was written for, judged by its
// row descriptions: Portugal when they are more like those of the
// template's table of the same name, Angola when more like those of its
// Angolan version (AO_ + the name; a table without one is Portuguese
// only). Nothing when they are as like one as the other (a table the
// office wrote for its own chart) or the template is missing. Throws
// db::Error when a file cannot be read.
std::optional<PaisPlano> PlanoDaTabela(db::Database &comum, const QString &modeloComum, const TabelaDoMapa &tabela);
