#include "exchange/backups/copias_seguranca.h"

#include "core/database/ficheiro_valido.h"
#include "platform/db/database.h"
#include "platform/db/presence_lock.h"
#include "platform/text/leftovers.h"
#include "platform/text/replacing_file.h"
#include "platform/zip/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cstdio>
#include <optional>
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
    text::ReplacingFile saida(destino);
    if (!saida.open(QIODevice::WriteOnly))
        throw ErroCopia(saida.errorString());
    QByteArray bloco;
    while (!(bloco = entrada.read(1 << 20)).isEmpty())
        if (saida.write(bloco) != bloco.size())
            throw ErroCopia(saida.errorString());
    if (entrada.error() != QFile::NoError || !saida.commit())
        throw ErroCopia(saida.errorString());
}

// Puts a file made in a work folder at its place, replacing what is there
// in one step, with the permissions of the file it replaces.
void colocar(const QString &feito, const QString &destino)
{
    DarPermissoesDeFicheiroNovo(feito, destino);
    if (std::rename(QFile::encodeName(feito).constData(), QFile::encodeName(destino).constData()) != 0)
        throw ErroCopia(QStringLiteral("Não foi possível gravar o ficheiro %1").arg(nativo(destino)));
}

// The work folders of the copies and the staging files of the restores,
// known by their names; held (PresenceLock) while in use.
const QString kPrefixoTrabalho = QStringLiteral(".copia-");
const QString kSufixoReposicao = QStringLiteral(".reposicao");

// What a copy holds locked inside its work folder.
QString marcaDoTrabalho(const QString &pasta)
{
    return pasta + QStringLiteral("/.copia");
}

// A folder ".copia-XXXXXX" where a copy does its work, held while it
// lives and removed with what it holds when it goes.
class PastaDeTrabalho
{
public:
    explicit PastaDeTrabalho(const QString &pasta) : m_pasta(pasta + QLatin1Char('/') + kPrefixoTrabalho + "XXXXXX")
    {
        if (!m_pasta.isValid())
            throw ErroCopia(QStringLiteral("Não foi possível escrever na pasta %1").arg(nativo(pasta)));
        // Others may write the backup folder: the folder is removed
        // without following a link that may stand in its place by then.
        m_pasta.setAutoRemove(false);
        try {
            m_posse = db::PresenceLock::acquire(marcaDoTrabalho(m_pasta.path()), db::OpenMode::Exclusive);
        } catch (const db::Error &e) {
            text::removeLeftover(m_pasta.path());
            throw ErroCopia(e.message());
        }
    }
    ~PastaDeTrabalho()
    {
        m_posse.release();
        text::removeLeftover(m_pasta.path());
    }
    PastaDeTrabalho(const PastaDeTrabalho &) = delete;
    PastaDeTrabalho &operator=(const PastaDeTrabalho &) = delete;
    QString filePath(const QString &nome) const { return m_pasta.filePath(nome); }

private:
    QTemporaryDir m_pasta;
    db::PresenceLock m_posse;
};

// Removes what a copy or a restore that was stopped (the program killed,
// the machine off) left in the folders of `c`: work folders and staging
// files that no program holds. A leftover that cannot be removed stays
// for the next time; it is in nobody's way. Nothing is followed: a link
// found under one of those names (others may write these folders) is
// removed as a link, what it points to is left as it is, and the link is
// returned to be named to the user.
QStringList limparRestos(const CaminhosCopia &c)
{
    QStringList ligacoes;
    QStringList pastas{QFileInfo(c.pastaCopia).absoluteFilePath(), QFileInfo(c.pastaAntigos).absolutePath()};
    pastas.removeDuplicates();
    const QDir::Filters todos = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &pasta : std::as_const(pastas)) {
        const QDir d(pasta);
        for (const QString &nome : d.entryList({kPrefixoTrabalho + QLatin1Char('*')}, todos)) {
            const QString trabalho = d.filePath(nome);
            const QFileInfo f(trabalho);
            if (f.isSymLink() || (f.isDir() && !db::PresenceLock::inUse(marcaDoTrabalho(trabalho))))
                text::removeLeftover(trabalho, &ligacoes);
        }
    }
    const QDir dados(c.pastaDados);
    for (const QString &nome : dados.entryList(
             {QLatin1Char('*') + kSufixoReposicao, QLatin1Char('*') + kSufixoReposicao + QStringLiteral("-*")},
             todos)) {
        // The staging file, or one of the files beside it.
        const QString provisorio =
            dados.filePath(nome.left(nome.lastIndexOf(kSufixoReposicao) + kSufixoReposicao.size()));
        const QFileInfo f(dados.filePath(nome));
        if (f.isSymLink() || (f.isFile() && !db::PresenceLock::inUse(provisorio)))
            text::removeLeftover(f.filePath(), &ligacoes);
    }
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
    r.ligacoes = limparRestos(c);
    PastaDeTrabalho trabalho(c.pastaCopia);

    // A snapshot of the file as one moment left it, even while another
    // program writes to it.
    const QString instantaneo = trabalho.filePath(c.nomeDados());
    const ProgressoCopia primeira = troco(progresso, 0, 30);
    if (!TirarInstantaneo(c.ficheiroDados, instantaneo,
                          [&](qint64 feito, qint64 total) { return primeira(percentagem(feito, total)); }))
        return r;

    const QString arquivo = trabalho.filePath(c.nomeCopia);
    const ProgressoCopia segunda = troco(progresso, 30, 100);
    try {
        if (!zipfile::writeSingleFileArchive(arquivo, instantaneo, c.nomeDados(), [&](qint64 feito, qint64 total) {
                return segunda(percentagem(feito, total));
            }))
            return r;
    } catch (const zipfile::Error &e) {
        throw ErroCopia(e.message());
    }
    colocar(arquivo, c.ficheiroCopia());
    r.feita = true;

    try {
        criarPasta(c.pastaAntigos);
        // Made beside its folder, where a stopped copy leaves it to be
        // found: on another disk than the archive's when that went to
        // another drive.
        const QString local = QFileInfo(c.pastaAntigos).absolutePath();
        std::optional<PastaDeTrabalho> outra;
        if (QFileInfo(local).canonicalFilePath() != QFileInfo(c.pastaCopia).canonicalFilePath())
            outra.emplace(local);
        const QString antigo = (outra ? *outra : trabalho).filePath(c.nomeAntigo);
        if (!QFile::copy(c.ficheiroCopia(), antigo))
            throw ErroCopia(QStringLiteral("Não foi possível copiar o ficheiro %1").arg(nativo(c.ficheiroCopia())));
        colocar(antigo, c.ficheiroAntigo());
    } catch (const ErroCopia &e) {
        r.avisoAntigo = QStringLiteral("Não foi possível guardar a cópia datada %1:\r\n%2")
                            .arg(nativo(c.ficheiroAntigo()), e.mensagem());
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
        criarPasta(c.pastaDados);
        const QStringList encontradas = limparRestos(c);
        if (ligacoes)
            *ligacoes = encontradas;

        // The staging file, held while it is in use and removed with the
        // files beside it whatever happens (once it has become the file,
        // only they are left).
        struct Provisorio {
            QString caminho;
            db::PresenceLock posse;
            ~Provisorio()
            {
                posse.release();
                if (!caminho.isEmpty())
                    apagarComAnexos(caminho);
            }
        } provisorio;
        {
            QTemporaryFile t(c.ficheiroDados + QStringLiteral(".XXXXXX") + kSufixoReposicao);
            t.setAutoRemove(false);
            if (!t.open())
                throw ErroCopia(QStringLiteral("Não foi possível escrever na pasta %1").arg(nativo(c.pastaDados)));
            provisorio.caminho = t.fileName();
        }
        try {
            provisorio.posse = db::PresenceLock::acquire(provisorio.caminho, db::OpenMode::Shared);
        } catch (const db::Error &e) {
            throw ErroCopia(e.message());
        }

        const ProgressoCopia extrair = troco(progresso, 0, 90);
        if (!leitor.extract(0, provisorio.caminho, kTamanhoMaximoReposicao,
                            [&](qint64 feito, qint64 total) { return extrair(percentagem(feito, total)); }))
            return false;
        const QString recusa = MotivoDeRecusaDoFicheiro(provisorio.caminho, ficheiros == FicheirosCopia::FirmaAno
                                                                                ? TipoFicheiroDados::Firma
                                                                                : TipoFicheiroDados::Comum);
        if (!recusa.isEmpty())
            throw ErroCopia(QStringLiteral("A cópia %1 não pode ser reposta:\r\n%2").arg(nativo(arquivo), recusa));
        // The restored file is shared as the file it replaces was.
        DarPermissoesDeFicheiroNovo(provisorio.caminho, c.ficheiroDados);

        const QString diario = c.ficheiroDados + QStringLiteral("-journal");
        if (QFileInfo::exists(diario)) {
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
            if (QFileInfo::exists(diario))
                QFile::rename(diario, guardado + QStringLiteral("-journal"));
        }
        if (std::rename(QFile::encodeName(provisorio.caminho).constData(),
                        QFile::encodeName(c.ficheiroDados).constData()) != 0) {
            if (!guardado.isEmpty()) {
                QFile::rename(guardado + QStringLiteral("-journal"), diario);
                QFile::remove(guardado);
            }
            throw ErroCopia(QStringLiteral("Não foi possível substituir o ficheiro %1").arg(nativo(c.ficheiroDados)));
        }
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
