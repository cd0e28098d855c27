#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace db
{
class Database;
}

// The account lists of a definition line (one general-chart code per
// line) checked against the general chart of the open company-year.

// The description of the general account with exactly that code; nothing
// when the chart has no such account.
using ProcuraContaGeral = std::function<std::optional<QString>(const QString &codigo)>;

// Looks codes up in the general chart of `firma`.
ProcuraContaGeral ProcuraNoPlanoGeral(db::Database &firma);

// The lines of a list as the memo holds them ("\r\n", "\n" or "\r" breaks).
QStringList LinhasDaLista(const QString &texto);

struct VerificacaoDeContas {
    // "Contas não existentes :", an empty line, then each unknown line
    // indented by six blanks; empty when every account exists.
    QString mensagem;
    // For every list (`lista` 0): each known code padded to 8 characters,
    // a blank and the account's description, in list order.
    QStringList detalhes;
};

// Checks list `lista` (1 to 4), or all four (0), of the current year.
// Empty lines are skipped; every other line must be a code of the chart
// as it stands, so a comment or a code with a mark is reported.
VerificacaoDeContas ValidarContas(const std::array<QString, 4> &listas, int lista, const ProcuraContaGeral &procura);
