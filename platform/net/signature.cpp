#include "platform/net/signature.h"

#include <QFile>

#include <sodium.h>

namespace net
{

namespace
{

std::optional<QByteArray> decodeExact(const QByteArray &text, qsizetype size)
{
    const auto decoded = QByteArray::fromBase64Encoding(text.trimmed(), QByteArray::Base64Encoding |
                                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != size)
        return std::nullopt;
    return decoded.decoded;
}

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

std::optional<QByteArray> decodePublicKey(const QString &text)
{
    return decodeExact(text.toLatin1(), crypto_sign_PUBLICKEYBYTES);
}

SignatureCheck verifyDetached(const QByteArray &message, const QByteArray &signatureText, const QByteArray &publicKey)
{
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || !sodiumReady())
        return SignatureCheck::BadKey;
    const auto signature = decodeExact(signatureText, crypto_sign_BYTES);
    if (!signature)
        return SignatureCheck::Malformed;
    const int r = crypto_sign_verify_detached(reinterpret_cast<const unsigned char *>(signature->constData()),
                                              reinterpret_cast<const unsigned char *>(message.constData()),
                                              static_cast<unsigned long long>(message.size()),
                                              reinterpret_cast<const unsigned char *>(publicKey.constData()));
    return r == 0 ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

VerifiedFile readVerified(const QString &path, const QString &signaturePath, const QByteArray &publicKey)
{
    VerifiedFile result;
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) {
        result.check = SignatureCheck::BadKey;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.check = SignatureCheck::Unreadable;
        return result;
    }
    QByteArray contents = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.check = SignatureCheck::Unreadable;
        return result;
    }
    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly)) {
        result.check = SignatureCheck::MissingSignature;
        return result;
    }
    // A signature line is 88 characters; anything much longer is not one.
    const QByteArray signatureText = signatureFile.read(1024);
    result.check = verifyDetached(contents, signatureText, publicKey);
    if (result.valid())
        result.contents = std::move(contents);
    return result;
}

QString signaturePathFor(const QString &path)
{
    return path + QStringLiteral(".sig");
}

} // namespace net
