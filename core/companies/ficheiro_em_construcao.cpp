/*
 * Makes a company-year file beside its target: construction clears leftovers, copiar fills the
 * temporary file and colocar gives it its final name.
 */
#include "core/companies/ficheiro_em_construcao.h"

#include "platform/db/database.h"
#include "platform/db/presence_lock.h"
#include "platform/files/files_error.h"
#include "platform/files/replacing_file.h"

#include <QDir>

#include <cerrno>

FicheiroEmConstrucao::FicheiroEmConstrucao(const QString &destino) : m_ficheiro(destino, QStringLiteral(".novo"), true)
{
    db::removeSideFilesWith(m_ficheiro);
    files::StagedFile::removeLeftovers(m_ficheiro.folder(), m_ficheiro.targetName(),
                                       [](const QString &f) { return db::PresenceLock::inUse(f); });
}

void FicheiroEmConstrucao::copiar(const QString &modelo)
{
    files::copyInto(modelo, m_ficheiro.fd());
}

void FicheiroEmConstrucao::colocar(bool substituir)
{
    // Under Never, a false result from install means the name is already taken; it becomes an
    // EEXIST error, and the file there stays.
    if (!m_ficheiro.install(substituir ? files::StagedFile::Replace::Always : files::StagedFile::Replace::Never))
        throw files::Error(files::Error::Kind::System,
                           QStringLiteral("O ficheiro já existe: ") + QDir::toNativeSeparators(destino()), EEXIST);
}
