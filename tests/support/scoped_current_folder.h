#pragma once

#include <QDir>
#include <QString>

// Keeps the process's current folder for the lifetime of the object, or
// makes `folder` the current one for that time, and goes back to the
// previous one afterwards, also when an assertion ends the test early.
class ScopedCurrentFolder
{
public:
    ScopedCurrentFolder() : m_previous(QDir::currentPath()) {}
    explicit ScopedCurrentFolder(const QString &folder) : ScopedCurrentFolder() { QDir::setCurrent(folder); }
    ~ScopedCurrentFolder() { QDir::setCurrent(m_previous); }
    ScopedCurrentFolder(const ScopedCurrentFolder &) = delete;
    ScopedCurrentFolder &operator=(const ScopedCurrentFolder &) = delete;

private:
    QString m_previous;
};
