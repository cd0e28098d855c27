#pragma once

#include "platform/db/database.h"
#include "platform/db/open_mode.h"

#include <QList>
#include <QString>

namespace db
{
class CursorBase;
}

// One connection of the database module: a name by which the rest of the
// program refers to it, the file it points at and the mode it opens in.
// It can be pointed at a file and given a mode without connecting; the
// file is opened only by Connect().
//
// A relative file name is taken from the program folder (see
// NaPastaDoPrograma), whatever the current directory is at the time.
class DbConnection
{
public:
    explicit DbConnection(QString databaseName);
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    const QString &DatabaseName() const { return m_databaseName; }

    const QString &DatabaseFileName() const { return m_fileName; }
    // Takes effect at the next Connect().
    void setDatabaseFileName(const QString &fileName) { m_fileName = fileName; }

    db::OpenMode mode() const { return m_mode; }
    void setMode(db::OpenMode mode) { m_mode = mode; }
    bool Exclusive() const { return m_mode == db::OpenMode::Exclusive; }
    void setExclusive(bool exclusive) { m_mode = exclusive ? db::OpenMode::Exclusive : db::OpenMode::Shared; }

    // Opens the file in the set mode; nothing when already connected.
    // Throws db::Error (NotFound, ExclusiveRefused, NotADatabase, ...).
    void Connect();
    // Closes the cursors attached to it, then the file; nothing when not
    // connected.
    void Disconnect();
    bool Connected() const { return m_database.isOpen(); }
    // How many times the file was connected: a screen that noted it can
    // tell that the file was closed and opened again (a restored copy,
    // another year, a maintenance run) since it last read it.
    quint64 Ligacoes() const { return m_ligacoes; }

    // The open database. Throws db::Error when not connected.
    db::Database &database();

    // The database object the connection opens and closes, for cursors
    // made before the connection is connected.
    db::Database &handle() { return m_database; }
    // A cursor on this connection: closed before the file is.
    void attach(db::CursorBase &cursor) { m_cursors << &cursor; }
    // For a cursor that goes before the connection does.
    void detach(db::CursorBase &cursor) { m_cursors.removeAll(&cursor); }

    // The file name as the connection opens it.
    QString resolvedFileName() const;

private:
    QString m_databaseName;
    QString m_fileName;
    db::OpenMode m_mode = db::OpenMode::Shared;
    quint64 m_ligacoes = 0;
    db::Database m_database;
    QList<db::CursorBase *> m_cursors;
};
