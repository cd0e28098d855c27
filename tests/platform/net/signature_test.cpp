/*
 * Checks the verification of detached signatures, over a whole byte array and in pieces, and the
 * preparation of a signed program for its start. Keys are made afresh by SigningKey, so a second
 * key can play a foreign signer. verifyDetached() serves as the reference for StreamVerifier,
 * which must reach the same verdict however the bytes are cut. The last test goes through the
 * disk: a signed program is copied to a private folder, copied again, and refused once its bytes
 * have changed.
 */
#include "platform/net/signature.h"
#include "platform/net/verified_program.h"
#include "support/signing_key.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

using net::SignatureCheck;

namespace
{

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(Signature, PublicKeysAreThirtyTwoBytesOfBase64)
{
    const SigningKey key;
    EXPECT_EQ(net::decodePublicKey(key.publicKeyText()), key.publicKey());
    EXPECT_EQ(net::decodePublicKey(QStringLiteral("  ") + key.publicKeyText() + QStringLiteral("\n")), key.publicKey());
    // Base64 that decodes without error is still refused when the length is wrong: "AAAA" gives 3
    // bytes, not 32.
    for (const char *bad : {"", "abc", "!!!!", "AAAA"})
        EXPECT_FALSE(net::decodePublicKey(QString::fromLatin1(bad))) << bad;
    // 33 bytes is not a key either.
    EXPECT_FALSE(net::decodePublicKey(QString::fromLatin1(QByteArray(33, 'k').toBase64())));
}

TEST(Signature, OnlyTheMakersSignatureOverTheSameBytesIsValid)
{
    const SigningKey key;
    const SigningKey other;
    const QByteArray program = "#!/bin/sh\necho instalar\n";
    const QByteArray signature = key.sign(program);
    // The length stays the same and one byte differs, the "b" of "/bin", so a comparison of sizes
    // would not notice it.
    QByteArray tampered = program;
    tampered[3] = 'X';

    EXPECT_EQ(net::verifyDetached(program, signature, key.publicKey()), SignatureCheck::Valid);
    EXPECT_EQ(net::verifyDetached(tampered, signature, key.publicKey()), SignatureCheck::Invalid);
    EXPECT_EQ(net::verifyDetached(program, other.sign(program), key.publicKey()), SignatureCheck::Invalid);
    // Text that is no signature at all is told apart from a well-formed signature that does not
    // match, and a key of the wrong length from both.
    EXPECT_EQ(net::verifyDetached(program, "nao e assinatura", key.publicKey()), SignatureCheck::Malformed);
    EXPECT_EQ(net::verifyDetached(program, signature, QByteArray(5, 'k')), SignatureCheck::BadKey);
}

TEST(Signature, CheckedInPiecesAsWholeWithoutHoldingTheFile)
{
    const SigningKey key;
    const SigningKey other;
    // The size, 3145735 bytes, is no multiple of the piece sizes below, so the last piece is
    // short: 7 bytes with 4096, and 145726 with 1000003.
    QByteArray large(3 * 1024 * 1024 + 7, '\0');
    // The pattern repeats every 251 bytes, which does not divide the piece sizes, so pieces that
    // were swapped or left out would change the message.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 131) % 251);
    QByteArray tampered = large;
    // Flips one bit two megabytes in, which a check that read only the beginning would miss.
    tampered[2 * 1024 * 1024] = char(tampered[2 * 1024 * 1024] ^ 1);
    const struct {
        const char *name;
        QByteArray message;
        QByteArray signature;
        QByteArray key;
    } cases[] = {
        {"empty", {}, key.sign({}), key.publicKey()},
        {"small", "#!/bin/sh\n", key.sign("#!/bin/sh\n"), key.publicKey()},
        {"large", large, key.sign(large), key.publicKey()},
        {"large, one bit changed", tampered, key.sign(large), key.publicKey()},
        {"another key", large, other.sign(large), key.publicKey()},
        {"not a signature", large, "nao e assinatura", key.publicKey()},
        {"signature of zeros", large, QByteArray(64, '\0').toBase64(), key.publicKey()},
        {"bad key", large, key.sign(large), QByteArray(5, 'k')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const SignatureCheck whole = net::verifyDetached(c.message, c.signature, c.key);
        for (const qsizetype piece : {qsizetype(1), qsizetype(4096), qsizetype(1000003)}) {
            // Single bytes are tried with the short messages only; the large one would take more
            // than three million calls.
            if (piece == 1 && c.message.size() > 4096)
                continue;
            // A bad key or signature shows only in finish(), so the pieces are fed in all cases.
            // The empty message gets no update() at all and must still be judged.
            net::StreamVerifier verifier(c.signature, c.key);
            for (qsizetype at = 0; at < c.message.size(); at += piece)
                verifier.update(c.message.constData() + at, std::min(piece, c.message.size() - at));
            EXPECT_EQ(verifier.finish(), whole) << piece;
        }
    }
    // The loop only compares the two ways with each other, so both could be wrong alike; these two
    // lines fix the verdicts themselves.
    EXPECT_EQ(net::verifyDetached(large, key.sign(large), key.publicKey()), SignatureCheck::Valid);
    EXPECT_EQ(net::verifyDetached(tampered, key.sign(large), key.publicKey()), SignatureCheck::Invalid);
}

TEST(VerifiedProgram, StartsFromAPrivateCopyOfExactlyTheVerifiedBytes)
{
    QTemporaryDir dir;
    const SigningKey key;
    const QString program = dir.filePath(QStringLiteral("PelkoTeamViewerQS.exe"));
    const QString privateFolder = dir.filePath(QStringLiteral("privada"));
    ASSERT_TRUE(key.writeSigned(program, "#!/bin/sh\nexit 0\n"));

    const net::PreparedProgram first = net::prepareVerifiedProgram(program, key.publicKey(), privateFolder);
    ASSERT_TRUE(first.ready()) << first.errorText.toStdString();
    EXPECT_EQ(QFileInfo(first.path).absolutePath(), QFileInfo(privateFolder).absoluteFilePath());
    EXPECT_EQ(readAll(first.path), QByteArray("#!/bin/sh\nexit 0\n"));
    EXPECT_TRUE(QFileInfo(first.path).isExecutable());
    // Masks out the read and write rights of group and others, none of which may be set on the
    // folder.
    EXPECT_EQ(QFile::permissions(privateFolder) &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup | QFileDevice::WriteOther | QFileDevice::WriteGroup),
              QFileDevice::Permissions());

    // A second start replaces the earlier copy.
    const net::PreparedProgram second = net::prepareVerifiedProgram(program, key.publicKey(), privateFolder);
    ASSERT_TRUE(second.ready());
    // The second copy has another path, so a path from an earlier result must not be used after a
    // new start.
    EXPECT_FALSE(QFile::exists(first.path));

    // A program changed after it was signed gets no copy at all.
    ASSERT_TRUE(SigningKey::write(program, "#!/bin/sh\nrm -rf ~\n"));
    const net::PreparedProgram changed = net::prepareVerifiedProgram(program, key.publicKey(), privateFolder);
    EXPECT_EQ(changed.check, SignatureCheck::Invalid);
    EXPECT_FALSE(changed.ready());
    EXPECT_TRUE(changed.path.isEmpty());
    // The refused start adds no file, and the copy from the second start is still there.
    EXPECT_EQ(QDir(privateFolder).entryList(QDir::Files).size(), 1);
}
