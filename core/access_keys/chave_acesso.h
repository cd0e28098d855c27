#pragma once

#include <QString>

// Access keys are kept as Argon2id hashes (libsodium, interactive limits)
// of the key in the form the login compares: upper case, padded on the
// right with blanks to 20 characters. So case does not matter, and an
// empty key still matches an empty key, while nothing stored can give the
// key back.

inline constexpr int kComprimentoChave = 20;

// The key as it is hashed and compared: upper case, padded to 20 blanks.
QString ChaveNormalizada(const QString &chaveDigitada);

// A new hash of the typed key (a fresh salt each time). Throws
// std::runtime_error when the hashing cannot run (out of memory).
QString HashChaveAcesso(const QString &chaveDigitada);

// Whether the typed key matches the stored hash. A stored value that is
// not a hash of this kind matches nothing.
bool ChaveAcessoCorresponde(const QString &chaveDigitada, const QString &hashGuardado);

// Whether a stored value has the form of a key hash.
bool EHashChaveAcesso(const QString &valorGuardado);
