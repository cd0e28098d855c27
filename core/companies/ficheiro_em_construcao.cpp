#include "core/companies/ficheiro_em_construcao.h"

#include "platform/db/presence_lock.h"
#include "platform/files/files_error.h"
#include "platform/files/replacing_file.h"

#include <QDir>

#include <cerrno>

FicheiroEmConstrucao::FicheiroEmConstrucao(const QString &destino) : m_ficheiro(destino, QStringLiteral(".novo"), true)
{
    // The file SQLite and the presence lock leave beside it go with it.
    m_ficheiro.alsoRemove(QStringLiteral("-journal"));
    m_ficheiro.alsoRemove(QStringLiteral("-lock"));
    files::StagedFile::removeLeftovers(m_ficheiro.folder(), m_ficheiro.targetName(),
                                       [](const QString &f) { return db::PresenceLock::inUse(f); });
}

void FicheiroEmConstrucao::copiar(const QString &modelo)
{
    files::copyInto(modelo, m_ficheiro.fd());
}

void FicheiroEmConstrucao::colocar(bool substituir)
{
    if (!m_ficheiro.install(substituir ? files::StagedFile::Replace::Always : files::StagedFile::Replace::Never))
        throw files::Error(files::Error::Kind::System,
                           QStringLiteral("O ficheiro já existe: ") + QDir::toNativeSeparators(destino()), EEXIST);
}
