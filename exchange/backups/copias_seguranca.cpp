#include "exchange/backups/copias_seguranca.h"

#include "core/database/ficheiro_valido.h"
#include "platform/db/database.h"
#include "platform/db/presence_lock.h"
#include "platform/zip/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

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

void criarPasta(const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        throw ErroCopia(QStringLiteral("Não foi possível criar a pasta %1").arg(nativo(pasta)));
}

// Copies a file under a temporary name beside the target, renamed over it
// when complete.
void copiarFicheiro(const QString &origem, const QString &destino)
{
    QFile entrada(origem);
    if (!entrada.open(QIODevice::ReadOnly))
        throw ErroCopia(entrada.errorString());
    QSaveFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        throw ErroCopia(saida.errorString());
    QByteArray bloco;
    while (!(bloco = entrada.read(1 << 20)).isEmpty())
        if (saida.write(bloco) != bloco.size())
            throw ErroCopia(saida.errorString());
    if (entrada.error() != QFile::NoError || !saida.commit())
        throw ErroCopia(saida.errorString());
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

// Removes a temporary database file with the files SQLite and the presence
// lock leave beside it.
void apagarComAnexos(const QString &ficheiro)
{
    for (const QString &f : {ficheiro, ficheiro + QStringLiteral("-journal"), db::PresenceLock::lockFilePath(ficheiro)})
        QFile::remove(f);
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
    c.pastaCopia = unidade.isEmpty() ? pastaLocal : QDir(unidade).filePath(QStringLiteral("Pelko/Backups"));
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
    criarPasta(c.pastaCopia);
    QTemporaryDir temporaria(c.pastaCopia + QStringLiteral("/.copia-XXXXXX"));
    if (!temporaria.isValid())
        throw ErroCopia(QStringLiteral("Não foi possível escrever na pasta %1").arg(nativo(c.pastaCopia)));
    const QString instantaneo = temporaria.filePath(c.nomeDados());

    // A snapshot of the file as one moment left it, even while another
    // program writes to it.
    const ProgressoCopia primeira = troco(progresso, 0, 30);
    try {
        db::Database origem;
        origem.open(c.ficheiroDados, db::OpenMode::ReadOnly);
        if (!origem.snapshotTo(instantaneo,
                               [&](qint64 feito, qint64 total) { return primeira(percentagem(feito, total)); }))
            return r;
    } catch (const db::Error &e) {
        throw ErroCopia(
            QStringLiteral("Não foi possível ler o ficheiro %1:\r\n%2").arg(nativo(c.ficheiroDados), e.message()));
    }
    QFile::remove(db::PresenceLock::lockFilePath(instantaneo));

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

    try {
        criarPasta(c.pastaAntigos);
        copiarFicheiro(c.ficheiroCopia(), c.ficheiroAntigo());
    } catch (const ErroCopia &e) {
        r.avisoAntigo = QStringLiteral("Não foi possível guardar a cópia datada %1:\r\n%2")
                            .arg(nativo(c.ficheiroAntigo()), e.mensagem());
    }
    return r;
}

QString NomeDoFicheiroSubstituido(const QString &nomeDados, const QDateTime &agora)
{
    return QFileInfo(nomeDados).completeBaseName() + QLatin1Char('-') +
           agora.toString(QStringLiteral("yyyyMMdd-hhmmss")) + QStringLiteral(".abs");
}

bool ReporCopia(const QString &arquivo, const CaminhosCopia &c, FicheirosCopia ficheiros, const QDateTime &agora,
                const ProgressoCopia &progresso)
{
    if (!QFileInfo(arquivo).isFile())
        throw ErroCopia(QStringLiteral("O ficheiro ") + nativo(QFileInfo(arquivo).absoluteFilePath()).toUpper() +
                        QStringLiteral(" não foi encontrado"));
    try {
        zipfile::Reader leitor(arquivo);
        const QString motivo = motivoDaCopia(arquivo, leitor, c.nomeDados(), espacoLivre(c.pastaDados));
        if (!motivo.isEmpty())
            throw ErroCopia(motivo);
        criarPasta(c.pastaDados);

        QString provisorio;
        {
            QTemporaryFile t(c.ficheiroDados + QStringLiteral(".XXXXXX.reposicao"));
            t.setAutoRemove(false);
            if (!t.open())
                throw ErroCopia(QStringLiteral("Não foi possível escrever na pasta %1").arg(nativo(c.pastaDados)));
            provisorio = t.fileName();
        }
        // The staging file goes whatever happens, unless it became the file.
        struct Provisorio {
            QString caminho;
            ~Provisorio()
            {
                if (!caminho.isEmpty())
                    apagarComAnexos(caminho);
            }
        } guarda{provisorio};

        const ProgressoCopia extrair = troco(progresso, 0, 90);
        if (!leitor.extract(0, provisorio, leitor.entries().first().size,
                            [&](qint64 feito, qint64 total) { return extrair(percentagem(feito, total)); }))
            return false;
        const QString recusa = MotivoDeRecusaDoFicheiro(
            provisorio, ficheiros == FicheirosCopia::FirmaAno ? TipoFicheiroDados::Firma : TipoFicheiroDados::Comum);
        QFile::remove(db::PresenceLock::lockFilePath(provisorio));
        if (!recusa.isEmpty())
            throw ErroCopia(QStringLiteral("A cópia %1 não pode ser reposta:\r\n%2").arg(nativo(arquivo), recusa));

        // Nobody may have the file open while it is replaced.
        db::PresenceLock posse;
        const bool existe = QFileInfo::exists(c.ficheiroDados);
        QString guardado;
        if (existe) {
            try {
                posse = db::PresenceLock::acquire(c.ficheiroDados, db::OpenMode::Exclusive);
            } catch (const db::Error &) {
                throw ErroCopia(QStringLiteral("O ficheiro %1 está a ser usado por outro programa.\r\nFeche-o e tente "
                                               "novamente a operação.")
                                    .arg(nativo(c.ficheiroDados)));
            }
            const QString pastaGuardados = c.pastaDados + QStringLiteral("/Antigos");
            criarPasta(pastaGuardados);
            guardado = pastaGuardados + QLatin1Char('/') + NomeDoFicheiroSubstituido(c.nomeDados(), agora);
            QFile::remove(guardado);
            // A second name for the same file: the current name never
            // points at anything but a complete file.
            if (::link(QFile::encodeName(c.ficheiroDados).constData(), QFile::encodeName(guardado).constData()) != 0)
                copiarFicheiro(c.ficheiroDados, guardado);
            // A journal left by a broken write belongs to the old file.
            const QString diario = c.ficheiroDados + QStringLiteral("-journal");
            if (QFileInfo::exists(diario))
                QFile::rename(diario, guardado + QStringLiteral("-journal"));
        }
        if (std::rename(QFile::encodeName(provisorio).constData(), QFile::encodeName(c.ficheiroDados).constData()) !=
            0) {
            if (!guardado.isEmpty()) {
                QFile::rename(guardado + QStringLiteral("-journal"), c.ficheiroDados + QStringLiteral("-journal"));
                QFile::remove(guardado);
            }
            throw ErroCopia(QStringLiteral("Não foi possível substituir o ficheiro %1").arg(nativo(c.ficheiroDados)));
        }
        guarda.caminho.clear();
        if (progresso)
            progresso(100);
        return true;
    } catch (const zipfile::Error &e) {
        throw ErroCopia(e.message());
    }
}

void CarimbarCopia(db::Database &comum, int firma, int ano, const QDate &data)
{
    comum.exec(QStringLiteral("UPDATE FirmasControl SET FUltBak = :d WHERE FNumero = :f AND FAno = :a"),
               {{QStringLiteral("d"), data}, {QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}});
}
