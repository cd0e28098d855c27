/*
 * Verifies a program while copying it into a folder closed to other users, and gives out the
 * copy's path only after the check, the flush and the permissions have all succeeded. Earlier
 * copies are removed last, so a failed attempt leaves them in place.
 */
#include "platform/net/verified_program.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace net
{

namespace
{

constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Takes out the files directly in the folder, hidden ones included, whoever made them, so nothing
// else should be kept there.
void removeEarlierCopies(const QString &folder, const QString &keep)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (name != QFileInfo(keep).fileName())
            dir.remove(name);
}

} // namespace

PreparedProgram prepareVerifiedProgram(const QString &program, const QByteArray &publicKey,
                                       const QString &privateFolder)
{
    PreparedProgram result;
    // mkpath() also succeeds for an existing folder, so its permissions are set again at each
    // call.
    if (!QDir().mkpath(privateFolder) || !QFile::setPermissions(privateFolder, kPrivateFolder)) {
        result.errorText = QStringLiteral("Não foi possível preparar a pasta ") + privateFolder;
        return result;
    }

    // The bytes are checked as they are copied: the copy holds exactly
    // what was checked, and no file is held whole in memory.
    QTemporaryFile copy(
        QDir(privateFolder).filePath(QFileInfo(program).completeBaseName() + QStringLiteral("-XXXXXX")));
    // The copy must outlive this object, so the failure path below removes it explicitly.
    copy.setAutoRemove(false);
    if (!copy.open()) {
        result.errorText = copy.errorString();
        return result;
    }
    result.check = verifyFile(program, signaturePathFor(program), publicKey, &copy);
    const bool written = result.check == SignatureCheck::Valid && copy.flush() && copy.setPermissions(kPrivateFolder);
    if (!written && result.check == SignatureCheck::Valid)
        result.errorText = copy.errorString();
    copy.close();
    if (!written) {
        copy.remove();
        return result;
    }
    result.path = copy.fileName();
    removeEarlierCopies(privateFolder, result.path);
    return result;
}

} // namespace net
