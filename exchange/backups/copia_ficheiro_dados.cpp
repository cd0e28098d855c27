/*
 * Opens a database file for reading even when an interrupted write is pending, and copies it
 * inside a single read transaction. Both copy functions hand a lambda to one template, which opens
 * the source, takes the read lock and runs the copy; they differ only in the destination. Database
 * errors met there become ErroCopia, while an ErroCopia raised during opening passes through
 * unchanged.
 */
#include "exchange/backups/copia_ficheiro_dados.h"

#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace
{

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

QString textoDiarioPendente(const QString &ficheiro, const QString &motivo)
{
    // One arg() call fills the three places together, so a "%1" inside a path or message is not
    // replaced in turn.
    return QStringLiteral("O ficheiro %1 tem uma gravação interrompida: um programa terminou a meio de gravar e "
                          "deixou ao lado dele o diário %2, com o que é preciso para a desfazer. Não foi possível "
                          "desfazê-la agora:\r\n%3\r\n\r\nAbra o ficheiro no programa (a firma e o ano, ou a "
                          "lista de firmas) num posto com permissão para escrever na pasta do ficheiro, o que "
                          "desfaz a gravação, e tente novamente a operação. Não apague o diário: sem ele o ficheiro "
                          "fica danificado.")
        .arg(nativo(ficheiro), QFileInfo(ficheiro).fileName() + QStringLiteral("-journal"), motivo);
}

} // namespace

void AbrirParaLer(db::Database &origem, const QString &ficheiro)
{
    try {
        origem.open(ficheiro, db::OpenMode::ReadOnly);
        return;
    } catch (const db::Error &e) {
        // Only a pending journal is handled here; other failures, such as a missing file, go to
        // the caller as they are.
        if (e.nativeCode() != SQLITE_READONLY_ROLLBACK)
            throw;
    }
    try {
        // Reading the file through a connection that may write rolls the
        // interrupted write back.
        db::Database recuperacao;
        // This connection closes with the block, before the read-only open below.
        recuperacao.open(ficheiro, db::OpenMode::Shared);
    } catch (const db::Error &e) {
        throw ErroCopia(textoDiarioPendente(ficheiro, e.message()));
    }
    try {
        origem.open(ficheiro, db::OpenMode::ReadOnly);
    } catch (const db::Error &e) {
        // A journal can be pending again if another program stopped mid-write after the recovery.
        if (e.nativeCode() == SQLITE_READONLY_ROLLBACK)
            throw ErroCopia(textoDiarioPendente(ficheiro, e.message()));
        throw;
    }
}

namespace
{

// Copies `ficheiro` with `copiar`, given the source opened under one read
// transaction.
template <typename Copiar> bool instantaneo(const QString &ficheiro, Copiar &&copiar)
{
    try {
        db::Database origem;
        AbrirParaLer(origem, ficheiro);
        // The read lock taken here is kept until the connection closes.
        origem.exec(QStringLiteral("BEGIN"));
        // BEGIN alone takes no lock in SQLite; this first read does, and fixes the state the copy
        // sees.
        origem.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        return copiar(origem);
    } catch (const db::Error &e) {
        throw ErroCopia(QStringLiteral("Não foi possível ler o ficheiro %1:\r\n%2").arg(nativo(ficheiro), e.message()));
    }
}

} // namespace

bool TirarInstantaneo(const QString &ficheiro, const QString &destino, const db::Progress &progresso)
{
    return instantaneo(ficheiro, [&](db::Database &origem) { return origem.snapshotTo(destino, progresso); });
}

bool TirarInstantaneo(const QString &ficheiro, files::StagedFile &destino, const db::Progress &progresso)
{
    return instantaneo(ficheiro, [&](db::Database &origem) { return origem.snapshotTo(destino, progresso); });
}
