#pragma once

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sqlite3.h>

// Leaves a database file as a program killed in the middle of a write
// leaves it: part of the change `sql` already in the file and, beside it,
// the rollback journal that undoes it, with nobody holding the file.
//
// The write runs on a copy with a one-page cache, so that the change
// spills into the file before any commit; the copy and its journal are
// then taken as they stand, and the write on the copy is rolled back.
inline void InterruptedWrite(const QString &file, const char *sql)
{
    const QString copy = file + QStringLiteral(".interrupted");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(file, copy));
    sqlite3 *c = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(copy).constData(), &c), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(c, "PRAGMA cache_size = 1; BEGIN; ", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(c, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(c);
    ASSERT_TRUE(QFile::exists(copy + QStringLiteral("-journal")));
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    ASSERT_TRUE(QFile::copy(copy, file));
    ASSERT_TRUE(QFile::copy(copy + QStringLiteral("-journal"), file + QStringLiteral("-journal")));
    sqlite3_exec(c, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(c);
    QFile::remove(copy);
}
