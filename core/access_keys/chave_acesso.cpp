/*
 * Turns a typed access key into a storable Argon2id string and checks typed keys against one.
 * Hashing and checking pass the key through the same normal form first; a change to that form
 * would make the hashes already stored stop matching.
 */
#include "core/access_keys/chave_acesso.h"

#include "core/helpers/text.h"

#include <sodium.h>

#include <mutex>
#include <stdexcept>

namespace
{

void iniciarSodium()
{
    // When sodium_init fails, the exception leaves the flag unset, so the next call tries again.
    static std::once_flag feito;
    std::call_once(feito, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

} // namespace

QString ChaveNormalizada(const QString &chaveDigitada)
{
    return PreencherDireita(chaveDigitada.toUpper(), kComprimentoChave);
}

QString HashChaveAcesso(const QString &chaveDigitada)
{
    iniciarSodium();
    const QByteArray chave = ChaveNormalizada(chaveDigitada).toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // The string written holds the salt and cost limits beside the hash, so verification needs
    // nothing else stored.
    if (crypto_pwhash_str(hash, chave.constData(), static_cast<unsigned long long>(chave.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Não foi possível calcular a chave de acesso (memória insuficiente).");
    return QString::fromLatin1(hash);
}

bool ChaveAcessoCorresponde(const QString &chaveDigitada, const QString &hashGuardado)
{
    if (!EHashChaveAcesso(hashGuardado))
        return false;
    iniciarSodium();
    const QByteArray chave = ChaveNormalizada(chaveDigitada).toUtf8();
    const QByteArray hash = hashGuardado.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), chave.constData(),
                                    static_cast<unsigned long long>(chave.size())) == 0;
}

bool EHashChaveAcesso(const QString &valorGuardado)
{
    // crypto_pwhash_STRBYTES counts the terminating zero, hence the strict comparison.
    return valorGuardado.startsWith(QLatin1String("$argon2id$")) && valorGuardado.size() < crypto_pwhash_STRBYTES;
}
