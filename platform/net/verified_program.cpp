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

void removeEarlierCopies(const QString &folder)
{
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

} // namespace

PreparedProgram prepareVerifiedProgram(const QString &program, const QByteArray &publicKey,
                                       const QString &privateFolder)
{
    PreparedProgram result;
    VerifiedFile verified = readVerified(program, signaturePathFor(program), publicKey);
    result.check = verified.check;
    if (!verified.valid())
        return result;

    if (!QDir().mkpath(privateFolder) || !QFile::setPermissions(privateFolder, kPrivateFolder)) {
        result.errorText = QStringLiteral("Não foi possível preparar a pasta ") + privateFolder;
        return result;
    }
    removeEarlierCopies(privateFolder);

    QTemporaryFile copy(
        QDir(privateFolder).filePath(QFileInfo(program).completeBaseName() + QStringLiteral("-XXXXXX")));
    copy.setAutoRemove(false);
    if (!copy.open()) {
        result.errorText = copy.errorString();
        return result;
    }
    const bool written = copy.write(verified.contents) == verified.contents.size() && copy.flush() &&
                         copy.setPermissions(kPrivateFolder);
    copy.close();
    if (!written) {
        result.errorText = copy.errorString();
        copy.remove();
        return result;
    }
    result.path = copy.fileName();
    return result;
}

} // namespace net
