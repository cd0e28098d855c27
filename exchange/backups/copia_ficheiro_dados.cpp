#include "exchange/backups/copia_ficheiro_dados.h"

#include "platform/db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace
{

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

// The process's umask. Reading it through umask() sets it for a moment,
// which another thread creating a file then would see; the kernel shows
// it in /proc.
mode_t mascaraDoProcesso()
{
    QFile estado(QStringLiteral("/proc/self/status"));
    if (estado.open(QIODevice::ReadOnly)) {
        for (const QByteArray &linha : estado.readAll().split('\n'))
            if (linha.startsWith("Umask:")) {
                bool ok = false;
                const uint mascara = linha.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mascara);
            }
    }
    const mode_t mascara = ::umask(022);
    ::umask(mascara);
    return mascara;
}

QString textoDiarioPendente(const QString &ficheiro, const QString &motivo)
{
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
        if (e.nativeCode() != SQLITE_READONLY_ROLLBACK)
            throw;
    }
    try {
        // Reading the file through a connection that may write rolls the
        // interrupted write back.
        db::Database recuperacao;
        recuperacao.open(ficheiro, db::OpenMode::Shared);
    } catch (const db::Error &e) {
        throw ErroCopia(textoDiarioPendente(ficheiro, e.message()));
    }
    try {
        origem.open(ficheiro, db::OpenMode::ReadOnly);
    } catch (const db::Error &e) {
        if (e.nativeCode() == SQLITE_READONLY_ROLLBACK)
            throw ErroCopia(textoDiarioPendente(ficheiro, e.message()));
        throw;
    }
}

bool TirarInstantaneo(const QString &ficheiro, const QString &destino, const db::Progress &progresso)
{
    try {
        db::Database origem;
        AbrirParaLer(origem, ficheiro);
        // The read lock taken here is kept until the connection closes.
        origem.exec(QStringLiteral("BEGIN"));
        origem.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        return origem.snapshotTo(destino, progresso);
    } catch (const db::Error &e) {
        throw ErroCopia(QStringLiteral("Não foi possível ler o ficheiro %1:\r\n%2").arg(nativo(ficheiro), e.message()));
    }
}

void DarPermissoesDeFicheiroNovo(const QString &ficheiro, const QString &substituido)
{
    mode_t modo = 0666 & ~mascaraDoProcesso();
    struct stat anterior;
    if (!substituido.isEmpty() && ::stat(QFile::encodeName(substituido).constData(), &anterior) == 0)
        modo = anterior.st_mode & 0777;
    if (::chmod(QFile::encodeName(ficheiro).constData(), modo) != 0)
        throw ErroCopia(QStringLiteral("Não foi possível dar as permissões ao ficheiro %1: %2")
                            .arg(nativo(ficheiro), QString::fromLocal8Bit(std::strerror(errno))));
}
