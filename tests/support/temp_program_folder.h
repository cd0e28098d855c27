#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary program folder laid out as an installation: System/ copied
// from the build's program folder (templates, queries, layouts), nothing
// else. Removed with everything in it when the object goes.
class TempProgramFolder {
public:
    TempProgramFolder();

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }
    bool isValid() const { return m_dir.isValid(); }

    // The build's installed System/ folder.
    static QString buildSystemFolder();

private:
    QTemporaryDir m_dir;
};

// Copies a folder tree; false on the first failure.
bool copyFolder(const QString &from, const QString &to);
