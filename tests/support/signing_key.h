#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sodium.h>

// A fresh Ed25519 key pair for tests that sign files as the maker would.
class SigningKey
{
public:
    SigningKey()
    {
        if (sodium_init() < 0)
            return;
        m_public.resize(crypto_sign_PUBLICKEYBYTES);
        m_secret.resize(crypto_sign_SECRETKEYBYTES);
        crypto_sign_keypair(reinterpret_cast<unsigned char *>(m_public.data()),
                            reinterpret_cast<unsigned char *>(m_secret.data()));
    }

    const QByteArray &publicKey() const { return m_public; }
    QString publicKeyText() const { return QString::fromLatin1(m_public.toBase64()); }

    // The Base64 line of a detached signature over `message`.
    QByteArray sign(const QByteArray &message) const
    {
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(message.constData()),
                             static_cast<unsigned long long>(message.size()),
                             reinterpret_cast<const unsigned char *>(m_secret.constData()));
        return signature.toBase64() + '\n';
    }

    // Writes `contents` to `path` and its signature to `path` + ".sig".
    bool writeSigned(const QString &path, const QByteArray &contents) const
    {
        return write(path, contents) && write(path + QStringLiteral(".sig"), sign(contents));
    }

    static bool write(const QString &path, const QByteArray &contents)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(contents) == contents.size();
    }

private:
    QByteArray m_public;
    QByteArray m_secret;
};
