#pragma once

#include "exchange/backups/copia_ficheiro_dados.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace db
{
class Database;
}

// Backups of the database files: one ZIP archive per file, a dated copy
// of every archive, and the restore of a file from such an archive.

// Which file a backup holds.
enum class FicheirosCopia { FirmaAno, ListaFirmas };

// The paths of one backup, absolute.
struct CaminhosCopia {
    QString pastaDados;    // the folder of the database file
    QString ficheiroDados; // the database file: source of a copy, target of a restore
    QString pastaCopia;    // where the archive goes
    QString nomeCopia;     // the archive's name
    QString pastaAntigos;  // where the dated copies go
    QString nomeAntigo;    // the dated copy's name
    // The archive goes to another drive, not to the program's Backups/.
    bool outraUnidade = false;

    QString ficheiroCopia() const { return pastaCopia + QLatin1Char('/') + nomeCopia; }
    QString ficheiroAntigo() const { return pastaAntigos + QLatin1Char('/') + nomeAntigo; }
    // The name of the database file, which is the one entry of the archive.
    QString nomeDados() const;
};

// The paths of a backup of `ficheiros` of company `firma`, year `ano`,
// dated `data` (the working date), below the program folder. With a
// `unidade` (the folder of another drive, a mount point here) the
// archive goes to its "Pelko/Backups" folder, for both kinds; the dated
// copy stays in the local "Antigos" folder.
CaminhosCopia CaminhosDaCopia(const QString &pastaPrograma, FicheirosCopia ficheiros, int firma, int ano,
                              const QDate &data, const QString &unidade = QString());

// Percentage of the work done; returning false stops it.
using ProgressoCopia = std::function<bool(int percentagem)>;

// The largest file a restore inflates. A company-year takes about 200
// bytes a journal line with its indexes: a very large year, a million
// lines, is some 250 MB. Three times that leaves room to grow and still
// refuses an archive that would fill the disk (a gigabyte of zeros
// deflates to one megabyte).
inline constexpr qint64 kTamanhoMaximoReposicao = qint64(768) << 20;

struct ResultadoCopia {
    bool feita = false;   // false: stopped by the user, nothing written
    QString avisoAntigo;  // why the dated copy could not be made, empty when it was
    QStringList ligacoes; // links found among the leftovers and removed as links
};

// Writes the archive of the database file: a consistent snapshot of it
// (another program may be writing it, see TirarInstantaneo) deflated into
// the archive, both made in the private temporary folder; the archive
// replaces an older one only when complete; then the dated copy,
// replacing one of the same day. What a stopped copy or restore left in
// the backup and data folders (archives being put in place, the work
// folders ".copia-XXXXXX" of earlier copies, the staging files of a
// restore) goes first unless a program holds it, without following
// links: a link under one of those names is removed as a link (never
// what it points to) and named in `ligacoes`. The folders are reached by
// the program's rule for shared folders (files::Folder): a link on the
// way that another user planted is refused, naming it; a folder of the
// program's Backups/ that is missing is made, and one that cannot be is
// named with what to do (files::makeSharedFolder). New archives get
// what the system gives a new file, and keep the permissions of the
// user's own archives they replace within those (files::StagedFile).
// Throws ErroCopia when the archive cannot be made.
ResultadoCopia FazerCopia(const CaminhosCopia &caminhos, const ProgressoCopia &progresso = {});

// Restores the database file from `arquivo`. The archive must hold exactly
// one entry, the database file's plain name, no larger than
// kTamanhoMaximoReposicao nor than the disk can take; it is inflated to a
// staging file "<file>.XXXXXX.reposicao" made anew in the database folder
// and held open, and checked to open as a file of the right kind; then
// the current file, which no program may have open, is kept as
// "<pastaDados>/Antigos/<name>-yyyyMMdd-hhmmss.abs" (dated `agora`) and
// the restored one takes its place, with the permissions of a new file
// (within them the current file's, when it is the user's own), unless
// the staging file was swapped
// meanwhile (files::StagedFile). What a stopped copy or restore left goes
// first, as for FazerCopia, the links met put in `ligacoes`. Throws
// ErroCopia with nothing changed when any of that fails; false when
// stopped by the user.
bool ReporCopia(const QString &arquivo, const CaminhosCopia &caminhos, FicheirosCopia ficheiros, const QDateTime &agora,
                const ProgressoCopia &progresso = {}, QStringList *ligacoes = nullptr);

// What the user is told of links found where a copy or a restore expected
// its leftovers; empty when there were none.
QString TextoLigacoesRemovidas(const QStringList &ligacoes);

// The dated name under which a restore keeps the file it replaces.
QString NomeDoFicheiroSubstituido(const QString &nomeDados, const QDateTime &agora);

// Stamps the date of the last backup of a company-year (FirmasControl
// FUltBak).
void CarimbarCopia(db::Database &comum, int firma, int ano, const QDate &data);
