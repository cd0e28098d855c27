#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

#include <memory>
#include <optional>

namespace net
{

// Detached Ed25519 signatures (libsodium). A public key is written as the
// Base64 text of its 32 bytes, a signature as the Base64 text of its 64
// bytes (one line; blanks around it are ignored).

enum class SignatureCheck {
    Valid,
    BadKey,           // the public key is not 32 bytes of Base64
    MissingSignature, // no signature file
    Malformed,        // the signature file does not hold 64 bytes of Base64
    Invalid,          // the signature does not match the file and the key
    Unreadable,       // the file itself could not be read
};

// The 32 bytes of a public key written in Base64; nothing when the text
// is not one.
std::optional<QByteArray> decodePublicKey(const QString &text);

// Checks `signatureText` (Base64) over `message` with `publicKey` (32
// bytes).
SignatureCheck verifyDetached(const QByteArray &message, const QByteArray &signatureText, const QByteArray &publicKey);

// The same check over bytes that arrive in pieces, so that a file of any
// size is checked without being held in memory: feed every piece in order
// to update(), then finish() gives the outcome (as verifyDetached would
// over the whole). A key or signature that is not well formed is found at
// once and kept as the outcome.
class StreamVerifier
{
public:
    StreamVerifier(const QByteArray &signatureText, const QByteArray &publicKey);
    ~StreamVerifier();
    StreamVerifier(const StreamVerifier &) = delete;
    StreamVerifier &operator=(const StreamVerifier &) = delete;

    void update(const char *data, qsizetype size);
    SignatureCheck finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Checks the file at `path` against its signature file, reading it in
// pieces; each piece read is also written to `copy` when given, so that
// the copy holds exactly the bytes that were checked. Unreadable also when
// the copy cannot be written.
SignatureCheck verifyFile(const QString &path, const QString &signaturePath, const QByteArray &publicKey,
                          QIODevice *copy = nullptr);

// The signature file of a file: its name with ".sig" added.
QString signaturePathFor(const QString &path);

} // namespace net
