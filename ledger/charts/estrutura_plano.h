#pragma once

#include "core/charts/chart.h"

#include <QString>

#include <optional>

namespace db
{
class Database;
}

// The structure rules of the three charts: which codes and types an
// account may have, the ledger and intermediate accounts proposed above a
// new code, and the reflections an account may name. Plain functions over
// the company file, so that the account dialogs only gather and show.

// A refusal: the message and its caption, as the user sees them.
struct RecusaEstrutura {
    QString texto;
    QString caption;
};

// The type and description of an account; nullopt when the chart has no
// account with that code (compared exactly).
struct ContaLida {
    QString tipo;
    QString descricao;
};
std::optional<ContaLida> LerConta(db::Database &db, Chart chart, const QString &code);

// The structure rules of `code` with `tipo` in the chart; nullopt when
// they hold. `inserir` is true for a new account (a code that exists is
// then refused). `tamanhoMaximoIntermedias` is the roll-up limit of the
// balance engine: an intermediate account longer than it would never
// receive an amount, so it is refused.
std::optional<RecusaEstrutura> ValidarEstrutura(db::Database &db, Chart chart, const QString &code, const QString &tipo,
                                                bool inserir, int tamanhoMaximoIntermedias);

// The accumulating accounts proposed above a code: its two-character
// ledger account and, unless the third character is "0", its
// three-character intermediate account. An existing one is shown with
// its description; a missing one asks for a description.
struct ContasAcumuladoras {
    QString contaRaz;
    QString descRaz;
    bool razNova = false; // the ledger account does not exist yet
    QString contaInt;
    QString descInt;
    bool intNova = false;
};
ContasAcumuladoras PrepararContasAcumuladoras(db::Database &db, Chart chart, const QString &code, const QString &tipo);

// Creates the proposed accounts that are still missing and have a
// description: the ledger account as "R", the intermediate one as "I".
// Runs inside the caller's transaction. True when one was taken into
// account.
bool CriarContasAcumuladoras(db::Database &db, Chart chart, const ContasAcumuladoras &propostas);

// A reflection names an account of `chart` (the analytic account or cost
// centre of a general account, the general account of an analytic
// account): it must exist and be a movement account. nullopt when it
// does, or when the code is empty.
std::optional<RecusaEstrutura> VerificarReflexao(db::Database &db, Chart chart, const QString &code);
