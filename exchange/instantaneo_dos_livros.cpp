#include "exchange/instantaneo_dos_livros.h"

#include "platform/db/transaction.h"
#include "platform/files/files_error.h"
#include "platform/files/private_temp.h"

namespace
{

QString pastaDaCopia(const db::Database &livros)
{
    try {
        return files::privateTempPath() + QStringLiteral("/livros-XXXXXX");
    } catch (const files::Error &e) {
        throw db::Error(db::Error::Kind::Other, e.message(), livros.fileName());
    }
}

} // namespace

InstantaneoDosLivros::InstantaneoDosLivros(db::Database &livros) : m_pasta(pastaDaCopia(livros))
{
    if (!m_pasta.isValid())
        throw db::Error(db::Error::Kind::Other,
                        QStringLiteral("Não foi possível criar uma pasta temporária para ler os dados: %1")
                            .arg(m_pasta.errorString()),
                        livros.fileName());
    const QString copia = m_pasta.filePath(QStringLiteral("livros.db"));
    {
        db::SharedRead leitura(livros);
        // The first read takes the lock that the copy then keeps: without
        // it each step of the copy would read the file anew.
        livros.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        livros.snapshotTo(copia);
    }
    m_copia.open(copia, db::OpenMode::ReadOnly);
}
