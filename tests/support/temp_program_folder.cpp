#include "support/temp_program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

bool copyFolder(const QString &from, const QString &to)
{
    QDir src(from);
    if (!src.exists())
        return false;
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString rel = src.relativeFilePath(p);
        const QString target = QDir(to).filePath(rel);
        if (QFileInfo(p).isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else {
            QDir().mkpath(QFileInfo(target).path());
            if (!QFile::copy(p, target))
                return false;
        }
    }
    return true;
}

QString TempProgramFolder::buildSystemFolder()
{
    return QStringLiteral(PELKO_PROGRAM_DIR "/System");
}

TempProgramFolder::TempProgramFolder()
{
    if (m_dir.isValid())
        copyFolder(buildSystemFolder(), m_dir.filePath(QStringLiteral("System")));
}
