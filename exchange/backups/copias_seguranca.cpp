#include "exchange/backups/copias_seguranca.h"

#include "core/database/ficheiro_valido.h"
#include "platform/db/database.h"
#include "platform/db/presence_lock.h"
#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/files/private_temp.h"
#include "platform/files/replacing_file.h"
#include "platform/files/shared_folder.h"
#include "platform/files/staged_file.h"
#include "platform/zip/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace
{

// Deflate never packs more than about 1032 bytes into one: an entry that
// claims more is lying about its size.
constexpr qint64 kRazaoMaximaDeflate = 1100;
// Left free on the disk after a restore.
constexpr qint64 kMargemDisco = 16 * 1024 * 1024;
constexpr int kMetodoGuardado = 0;
constexpr int kMetodoDeflate = 8;

QString nativo(const QString &caminho)
{
    return QDir::toNativeSeparators(caminho);
}

// The folder when it exists; an invalid one when it does not.
files::Folder pastaExistente(const QString &pasta)
{
    try {
        return files::Folder::open(pasta);
    } catch (const files::Error &e) {
        if (e.code() == ENOENT)
            return files::Folder();
        throw;
    }
}

// The work folders ".copia-XXXXXX" that copies made in the backup folders
// before they worked in the private temporary folder, and what they held
// locked there.
const QString kPrefixoTrabalho = QStringLiteral(".copia-");
const QString kSufixoReposicao = QStringLiteral(".reposicao");

QString marcaDoTrabalho(const QString &pasta)
{
    return pasta + QStringLiteral("/.copia");
}

// Removes what a copy or a restore that was stopped (the program killed,
// the machine off) left in the folders of `c`: work folders, and the
// archives and files being put in place, that no program holds. A
// leftover that cannot be removed stays for the next time; it is in
// nobody's way. Nothing is followed: a link found under one of those
// names (others may write these folders) is removed as a link, what it
// points to is left as it is, and the link is returned to be named to the
// user.
QStringList limparRestos(const CaminhosCopia &c)
{
    QStringList ligacoes;
    QStringList pastas{QFileInfo(c.pastaCopia).absoluteFilePath(), QFileInfo(c.pastaAntigos).absolutePath()};
    pastas.removeDuplicates();
    for (const QString &caminho : std::as_const(pastas)) {
        const files::Folder pasta = pastaExistente(caminho);
        if (!pasta.isValid())
            continue;
        for (const QString &nome : pasta.entries()) {
            if (!nome.startsWith(kPrefixoTrabalho))
                continue;
            const std::optional<struct stat> st = pasta.statAt(nome);
            if (st && (S_ISLNK(st->st_mode) ||
                       (S_ISDIR(st->st_mode) && !db::PresenceLock::inUse(marcaDoTrabalho(pasta.filePath(nome))))))
                pasta.removeTree(nome, &ligacoes);
        }
    }
    const auto emUso = [](const QString &ficheiro) { return db::PresenceLock::inUse(ficheiro); };
    if (const files::Folder copia = pastaExistente(c.pastaCopia); copia.isValid())
        files::StagedFile::removeLeftovers(copia, c.nomeCopia, emUso, &ligacoes);
    if (const files::Folder antigos = pastaExistente(c.pastaAntigos); antigos.isValid())
        files::StagedFile::removeLeftovers(antigos, c.nomeAntigo, emUso, &ligacoes);
    if (const files::Folder dados = pastaExistente(c.pastaDados); dados.isValid())
        files::StagedFile::removeLeftovers(dados, c.nomeDados(), emUso, &ligacoes);
    return ligacoes;
}

// Progress of one stage of the work, between two percentages.
ProgressoCopia troco(const ProgressoCopia &progresso, int de, int ate)
{
    return [progresso, de, ate](int p) { return !progresso || progresso(de + (ate - de) * p / 100); };
}

int percentagem(qint64 feito, qint64 total)
{
    return total > 0 ? int(feito * 100 / total) : 100;
}

// Why the archive cannot restore `nome`; empty when it can.
QString motivoDaCopia(const QString &arquivo, const zipfile::Reader &leitor, const QString &nome, qint64 espacoLivre)
{
    const QList<zipfile::Entry> &entradas = leitor.entries();
    if (entradas.size() != 1 || entradas.first().name != nome) {
        QStringList nomes;
        for (const zipfile::Entry &e : entradas)
            nomes << QLatin1Char('"') + e.name + QLatin1Char('"');
        return QStringLiteral("A cópia %1 deve conter apenas o ficheiro %2, e contém: %3.")
            .arg(nativo(arquivo), nome,
                 nomes.isEmpty() ? QStringLiteral("nenhum ficheiro") : nomes.join(QStringLiteral(", ")));
    }
    const zipfile::Entry &e = entradas.first();
    if (e.method != kMetodoGuardado && e.method != kMetodoDeflate)
        return QStringLiteral("A cópia %1 usa um método de compressão que o programa não conhece.")
            .arg(nativo(arquivo));
    if (e.size < 0 ||
        (e.method == kMetodoDeflate && e.size > std::max<qint64>(e.compressedSize, 1) * kRazaoMaximaDeflate) ||
        (e.method == kMetodoGuardado && e.size != e.compressedSize))
        return QStringLiteral("A cópia %1 não é válida: o ficheiro que contém declara um tamanho impossível.")
            .arg(nativo(arquivo));
    if (e.size > kTamanhoMaximoReposicao)
        return QStringLiteral("A cópia %1 não é válida: o ficheiro que contém declara %2 MB, mais do que um ficheiro "
                              "de dados do programa pode ter (%3 MB).")
            .arg(nativo(arquivo))
            .arg(e.size >> 20)
            .arg(kTamanhoMaximoReposicao >> 20);
    if (e.size > espacoLivre - kMargemDisco)
        return QStringLiteral("Não há espaço no disco para repor a cópia %1 (%2 bytes).")
            .arg(nativo(arquivo))
            .arg(e.size);
    return QString();
}

// The free space where `pasta` is, or would be once made.
qint64 espacoLivre(const QString &pasta)
{
    QFileInfo f(pasta);
    while (!f.exists() && !f.isRoot() && f.absolutePath() != f.absoluteFilePath())
        f = QFileInfo(f.absolutePath());
    return QStorageInfo(f.absoluteFilePath()).bytesAvailable();
}

} // namespace

QString CaminhosCopia::nomeDados() const
{
    return QFileInfo(ficheiroDados).fileName();
}

CaminhosCopia CaminhosDaCopia(const QString &pastaPrograma, FicheirosCopia ficheiros, int firma, int ano,
                              const QDate &data, const QString &unidade)
{
    const QDir programa(pastaPrograma);
    const QString numero = QStringLiteral("%1").arg(firma, 3, 10, QLatin1Char('0'));
    const QString dia = data.toString(QStringLiteral("yyyyMMdd"));
    CaminhosCopia c;
    QString base;
    QString pastaLocal;
    if (ficheiros == FicheirosCopia::FirmaAno) {
        base = QStringLiteral("SNC_Firma%1_%2").arg(numero).arg(ano, 4, 10, QLatin1Char('0'));
        c.pastaDados = programa.filePath(QStringLiteral("UserDB/") + numero);
        pastaLocal = programa.filePath(QStringLiteral("Backups/") + numero);
    } else {
        base = QStringLiteral("SNC_DbFirmas");
        c.pastaDados = programa.filePath(QStringLiteral("UserDB"));
        pastaLocal = programa.filePath(QStringLiteral("Backups/000"));
    }
    c.ficheiroDados = c.pastaDados + QLatin1Char('/') + base + QStringLiteral(".abs");
    c.outraUnidade = !unidade.isEmpty();
    c.pastaCopia = c.outraUnidade ? QDir(unidade).filePath(QStringLiteral("Pelko/Backups")) : pastaLocal;
    c.nomeCopia = base + QStringLiteral(".zip");
    c.pastaAntigos = pastaLocal + QStringLiteral("/Antigos");
    c.nomeAntigo = base + QLatin1Char('-') + dia + QStringLiteral(".zip");
    return c;
}

ResultadoCopia FazerCopia(const CaminhosCopia &c, const ProgressoCopia &progresso)
{
    ResultadoCopia r;
    if (!QFileInfo(c.ficheiroDados).isFile())
        throw ErroCopia(QStringLiteral("Não foi possível encontrar o ficheiro:\r\n") + nativo(c.ficheiroDados));
    try {
        // Another drive's folder is the user's to make; the program's
        // Backups/ is shared, and when it cannot be made the message says
        // what to do.
        if (c.outraUnidade)
            files::Folder::make(c.pastaCopia);
        else
            files::makeSharedFolder(c.pastaCopia);
        r.ligacoes = limparRestos(c);

        // The snapshot is made in the private temporary folder, where
        // nobody else can put anything in its way; the archive is put in
        // place from there.
        QTemporaryDir trabalho(files::privateTempPath() + QStringLiteral("/copia-XXXXXX"));
        if (!trabalho.isValid())
            throw ErroCopia(
                QStringLiteral("Não foi possível criar uma pasta temporária: %1").arg(trabalho.errorString()));

        // A snapshot of the file as one moment left it, even while another
        // program writes to it.
        const QString instantaneo = trabalho.filePath(c.nomeDados());
        const ProgressoCopia primeira = troco(progresso, 0, 30);
        if (!TirarInstantaneo(c.ficheiroDados, instantaneo,
                              [&](qint64 feito, qint64 total) { return primeira(percentagem(feito, total)); }))
            return r;

        const ProgressoCopia segunda = troco(progresso, 30, 100);
        try {
            if (!zipfile::writeSingleFileArchive(
                    c.ficheiroCopia(), instantaneo, c.nomeDados(),
                    [&](qint64 feito, qint64 total) { return segunda(percentagem(feito, total)); }))
                return r;
        } catch (const zipfile::Error &e) {
            throw ErroCopia(e.message());
        }
        r.feita = true;
    } catch (const files::Error &e) {
        throw ErroCopia(e.message());
    }

    try {
        files::makeSharedFolder(c.pastaAntigos);
        files::copyFile(c.ficheiroCopia(), c.ficheiroAntigo());
    } catch (const files::Error &e) {
        r.avisoAntigo = QStringLiteral("Não foi possível guardar a cópia datada %1:\r\n%2")
                            .arg(nativo(c.ficheiroAntigo()), e.message());
    }
    return r;
}

QString TextoLigacoesRemovidas(const QStringList &ligacoes)
{
    if (ligacoes.isEmpty())
        return QString();
    QStringList nomes;
    for (const QString &l : ligacoes)
        nomes << QStringLiteral("   ") + nativo(l);
    return QStringLiteral("Foram encontradas ligações simbólicas onde o programa esperava restos de uma cópia "
                          "anterior. Foram apagadas as ligações, sem tocar naquilo para que apontavam:\r\n\r\n") +
           nomes.join(QStringLiteral("\r\n"));
}

QString NomeDoFicheiroSubstituido(const QString &nomeDados, const QDateTime &agora)
{
    return QFileInfo(nomeDados).completeBaseName() + QLatin1Char('-') +
           agora.toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral(".abs");
}

bool ReporCopia(const QString &arquivo, const CaminhosCopia &c, FicheirosCopia ficheiros, const QDateTime &agora,
                const ProgressoCopia &progresso, QStringList *ligacoes)
{
    if (!QFileInfo(arquivo).isFile())
        throw ErroCopia(QStringLiteral("O ficheiro ") + nativo(QFileInfo(arquivo).absoluteFilePath()).toUpper() +
                        QStringLiteral(" não foi encontrado"));
    try {
        zipfile::Reader leitor(arquivo);
        const QString motivo = motivoDaCopia(arquivo, leitor, c.nomeDados(), espacoLivre(c.pastaDados));
        if (!motivo.isEmpty())
            throw ErroCopia(motivo);
        const files::Folder dados = files::makeSharedFolder(c.pastaDados);
        const QStringList encontradas = limparRestos(c);
        if (ligacoes)
            *ligacoes = encontradas;

        // The staging file, made anew beside the file and held open: it is
        // written, checked and put in place through its descriptor, and
        // goes with the files beside it whatever happens.
        files::StagedFile provisorio(c.ficheiroDados, kSufixoReposicao);
        db::removeSideFilesWith(provisorio);
        {
            QFile saida;
            if (!saida.open(provisorio.fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
                throw ErroCopia(QStringLiteral("Não foi possível escrever na pasta %1").arg(nativo(c.pastaDados)));
            const ProgressoCopia extrair = troco(progresso, 0, 90);
            if (!leitor.extract(0, saida, kTamanhoMaximoReposicao,
                                [&](qint64 feito, qint64 total) { return extrair(percentagem(feito, total)); }))
                return false;
            if (!saida.flush())
                throw ErroCopia(QStringLiteral("Não foi possível gravar o ficheiro %1: %2")
                                    .arg(nativo(c.ficheiroDados), saida.errorString()));
        }
        const QString recusa = MotivoDeRecusaDoFicheiro(provisorio.path(), ficheiros == FicheirosCopia::FirmaAno
                                                                               ? TipoFicheiroDados::Firma
                                                                               : TipoFicheiroDados::Comum);
        if (!recusa.isEmpty())
            throw ErroCopia(QStringLiteral("A cópia %1 não pode ser reposta:\r\n%2").arg(nativo(arquivo), recusa));

        const QString nomeDiario = c.nomeDados() + QStringLiteral("-journal");
        if (dados.statAt(nomeDiario)) {
            // A write that a program left half done is undone first, so
            // that the file kept below is whole. When that cannot be done
            // the journal goes with the kept file, below.
            try {
                db::Database recuperacao;
                recuperacao.open(c.ficheiroDados, db::OpenMode::Shared);
            } catch (const db::Error &) {
            }
        }

        // Nobody may have the file open while it is replaced.
        db::PresenceLock posse;
        std::optional<files::Folder> guardados;
        QString guardado;
        if (dados.statAt(c.nomeDados())) {
            try {
                posse = db::PresenceLock::acquire(c.ficheiroDados, db::OpenMode::Exclusive);
            } catch (const db::Error &) {
                throw ErroCopia(QStringLiteral("O ficheiro %1 está a ser usado por outro programa.\r\nFeche-o e tente "
                                               "novamente a operação.")
                                    .arg(nativo(c.ficheiroDados)));
            }
            guardados = dados.folder(QStringLiteral("Antigos"), true);
            guardado = NomeDoFicheiroSubstituido(c.nomeDados(), agora);
            guardados->remove(guardado);
            // A second name for the same file: the current name never
            // points at anything but a complete file.
            if (!dados.link(c.nomeDados(), *guardados, guardado))
                files::copyFile(c.ficheiroDados, guardados->filePath(guardado));
            // A journal left by a broken write belongs to the old file.
            if (dados.statAt(nomeDiario))
                dados.rename(nomeDiario, *guardados, guardado + QStringLiteral("-journal"));
        }
        try {
            provisorio.install();
        } catch (const files::Error &) {
            if (guardados) {
                if (guardados->statAt(guardado + QStringLiteral("-journal")))
                    guardados->rename(guardado + QStringLiteral("-journal"), dados, nomeDiario);
                guardados->remove(guardado);
            }
            throw;
        }
        if (progresso)
            progresso(100);
        return true;
    } catch (const zipfile::Error &e) {
        throw ErroCopia(e.message());
    } catch (const files::Error &e) {
        throw ErroCopia(e.message());
    }
}

void CarimbarCopia(db::Database &comum, int firma, int ano, const QDate &data)
{
    comum.exec(QStringLiteral("UPDATE FirmasControl SET FUltBak = :d WHERE FNumero = :f AND FAno = :a"),
               {{QStringLiteral("d"), data}, {QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}});
}
