#pragma once

#include "platform/db/progress.h"

#include <QString>

#include <stdexcept>

namespace db
{
class Database;
}
namespace files
{
class StagedFile;
}

// Copies of the database files, which other workstations may be writing
// while they are made, and the files that copies become.

// Raised with the message for the user when a copy cannot be made or a
// file cannot be read for one; nothing has then been changed.
class ErroCopia : public std::runtime_error
{
public:
    explicit ErroCopia(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem) {}
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Opens `ficheiro` read-only. A program that stopped in the middle of a
// write leaves its rollback journal beside the file, and a read-only
// connection cannot roll it back: the file is then opened read-write for
// a moment, which rolls the write back, and opened read-only again. When
// that cannot be done ErroCopia says what happened and what to do; other
// failures throw db::Error.
void AbrirParaLer(db::Database &origem, const QString &ficheiro);

// Copies `ficheiro` to `destino` (replaced) as its last commit left it,
// while other programs go on writing it: the copy is read under one read
// transaction, so that nothing written meanwhile can make it start over;
// a writer waits for the copy, which takes the time of reading the file
// once. Progress in pages; false when cancelled, with nothing written.
// Throws ErroCopia, with nothing written.
bool TirarInstantaneo(const QString &ficheiro, const QString &destino, const db::Progress &progresso = {});
// The same into a file staged by the caller, which installs it.
bool TirarInstantaneo(const QString &ficheiro, files::StagedFile &destino, const db::Progress &progresso = {});
