#pragma once

#include <QString>

// Balances roll up from an account to the accounts whose codes are its
// prefixes. A code longer than the limit (the setting "Tamanho máximo
// intermédias...") goes straight to its prefix of that length, so the
// prefixes between the limit and the code are never visited.
inline constexpr int DefaultRollUpLimit = 10;
// Account codes are at most 15 characters: a larger limit changes nothing.
inline constexpr int MaxRollUpLimit = 15;

// The limit kept within 1..15. Zero or a negative value would switch the
// roll-up off and leave every accumulating account at zero.
int clampRollUpLimit(int limit);

// The code a balance rolls up to: the first `limit` characters of a longer
// code, else the code without its last character; empty for a code of one
// character or none.
QString ParentAccount(const QString &code, int limit);
