#include "platform/net/signature.h"

#include "platform/files/reading_file.h"

#include <sodium.h>

#include <cstring>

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

// Ed25519 verification with the message hashed as it arrives: the
// signature (R, S) is valid when [S]B = R + [h]A, with h the SHA-512 of
// R, A and the message reduced modulo the group order. S must be reduced
// and A and R points of the group; the rare inputs whose sums fall on the
// neutral point are refused, as no honest signature makes them.
struct StreamVerifier::State {
    SignatureCheck early = SignatureCheck::Valid;
    unsigned char r[32];
    unsigned char s[32];
    unsigned char a[32];
    crypto_hash_sha512_state hash;
};

StreamVerifier::StreamVerifier(const QByteArray &signatureText, const QByteArray &publicKey)
    : m_state(std::make_unique<State>())
{
    State &st = *m_state;
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || !sodiumReady()) {
        st.early = SignatureCheck::BadKey;
        return;
    }
    const auto signature = decodeExact(signatureText, crypto_sign_BYTES);
    if (!signature) {
        st.early = SignatureCheck::Malformed;
        return;
    }
    std::memcpy(st.r, signature->constData(), 32);
    std::memcpy(st.s, signature->constData() + 32, 32);
    std::memcpy(st.a, publicKey.constData(), 32);
    crypto_hash_sha512_init(&st.hash);
    crypto_hash_sha512_update(&st.hash, st.r, 32);
    crypto_hash_sha512_update(&st.hash, st.a, 32);
}

StreamVerifier::~StreamVerifier() = default;

void StreamVerifier::update(const char *data, qsizetype size)
{
    if (m_state->early == SignatureCheck::Valid && size > 0)
        crypto_hash_sha512_update(&m_state->hash, reinterpret_cast<const unsigned char *>(data),
                                  static_cast<unsigned long long>(size));
}

SignatureCheck StreamVerifier::finish()
{
    State &st = *m_state;
    if (st.early != SignatureCheck::Valid)
        return st.early;
    unsigned char digest[crypto_hash_sha512_BYTES];
    crypto_hash_sha512_final(&st.hash, digest);
    unsigned char h[32];
    crypto_core_ed25519_scalar_reduce(h, digest);
    // S reduced: reducing it again changes nothing.
    unsigned char wide[64] = {};
    std::memcpy(wide, st.s, 32);
    unsigned char reduced[32];
    crypto_core_ed25519_scalar_reduce(reduced, wide);
    if (sodium_memcmp(reduced, st.s, 32) != 0 || !crypto_core_ed25519_is_valid_point(st.a) ||
        !crypto_core_ed25519_is_valid_point(st.r))
        return SignatureCheck::Invalid;
    unsigned char sb[32];
    unsigned char ha[32];
    unsigned char sum[32];
    if (crypto_scalarmult_ed25519_base_noclamp(sb, st.s) != 0 || crypto_scalarmult_ed25519_noclamp(ha, h, st.a) != 0 ||
        crypto_core_ed25519_add(sum, st.r, ha) != 0)
        return SignatureCheck::Invalid;
    return sodium_memcmp(sb, sum, 32) == 0 ? SignatureCheck::Valid : SignatureCheck::Invalid;
}

SignatureCheck verifyFile(const QString &path, const QString &signaturePath, const QByteArray &publicKey,
                          QIODevice *copy)
{
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES)
        return SignatureCheck::BadKey;
    // Both are read by the shared folders' rule: a download may lie in a
    // folder other users can write.
    files::ReadingFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SignatureCheck::Unreadable;
    files::ReadingFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return SignatureCheck::MissingSignature;
    // A signature line is 88 characters; anything much longer is not one.
    StreamVerifier verifier(signatureFile.read(1024), publicKey);
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(piece.data(), piece.size());
        if (n < 0)
            return SignatureCheck::Unreadable;
        if (n == 0)
            break;
        verifier.update(piece.constData(), n);
        if (copy && copy->write(piece.constData(), n) != n)
            return SignatureCheck::Unreadable;
    }
    return verifier.finish();
}

QString signaturePathFor(const QString &path)
{
    return path + QStringLiteral(".sig");
}

} // namespace net
