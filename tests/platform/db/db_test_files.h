#pragma once

#include "platform/db/database.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A temporary folder for database files made by a test.
class DbFiles
{
public:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // A new empty database file.
    QString create(const QString &name) const
    {
        const QString p = path(name);
        db::Database::create(p);
        return p;
    }
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

private:
    QTemporaryDir m_dir;
};

// Declarations for the tables of a test.
inline db::FieldDef field(const QString &name, db::FieldType type, int width = 0)
{
    db::FieldDef f;
    f.name = name;
    f.type = type;
    f.width = width;
    return f;
}

inline db::IndexDef index(const QString &name, const QStringList &fields, bool unique = false,
                          bool caseInsensitive = false)
{
    db::IndexDef ix;
    ix.name = name;
    ix.fields = fields;
    ix.unique = unique;
    ix.caseInsensitive = caseInsensitive;
    return ix;
}

// Runs `work` and returns the kind of db::Error it threw; fails the test
// when it threw nothing.
template <class F> db::Error::Kind errorKindOf(F &&work)
{
    try {
        work();
    } catch (const db::Error &e) {
        return e.kind();
    }
    ADD_FAILURE() << "no db::Error thrown";
    return db::Error::Kind::Other;
}
