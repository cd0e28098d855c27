#include "core/database/db_connection.h"

#include "core/database/program_paths.h"
#include "platform/db/cursor_base.h"

DbConnection::DbConnection(QString databaseName) : m_databaseName(std::move(databaseName))
{
}

QString DbConnection::resolvedFileName() const
{
    return NaPastaDoPrograma(m_fileName);
}

void DbConnection::Connect()
{
    if (Connected())
        return;
    if (m_fileName.isEmpty())
        throw db::Error(db::Error::Kind::NotFound,
                        QStringLiteral("A ligação \"%1\" não tem ficheiro de base de dados.").arg(m_databaseName));
    m_database.open(resolvedFileName(), m_mode);
    ++m_ligacoes;
}

void DbConnection::Disconnect()
{
    for (db::CursorBase *cursor : m_cursors)
        if (cursor->isOpen())
            cursor->close();
    m_database.close();
}

db::Database &DbConnection::database()
{
    if (!Connected())
        throw db::Error(db::Error::Kind::Other, QStringLiteral("A ligação \"%1\" não está aberta.").arg(m_databaseName),
                        m_fileName);
    return m_database;
}
