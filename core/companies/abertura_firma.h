#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db
{
class Cursor;
}

// The working context of an open company-year, as the main window keeps it.
struct ContextoFirma {
    int FirmaActual = -1;
    int AnoActual = -1;
    int MesActual = -1;
    QString NomeFirma;
    QString ContribuinteFirma;

    bool operator==(const ContextoFirma &) const = default;
};

// What the screens that work on the open year are told after every opening
// and every change of period: the entry screen resets its new-line fields
// and applies the lock from it.
struct PreparacaoPeriodo {
    ContextoFirma contexto;
    bool bloqueado = false;      // entries of the period are locked
    QString dataLancamento;      // "/MM/YYYY"
    int dia = 31;                // the period's last day, February with 28
    int diaMaximo = 31;          // the largest day accepted, February with 29
    bool ficheiroAberto = false; // the year's file was (re)opened, not only the period changed
};
using OuvintePeriodo = std::function<void(const PreparacaoPeriodo &)>;

// Registers (or, with an empty function, removes) a screen's listener.
void RegistarOuvintePeriodo(const QString &nome, OuvintePeriodo ouvinte);

// The import of a year kept by the predecessor program: given the folder
// that holds it and the file to make, true when the user accepted and the
// import ran. Until one is registered no import is offered.
using ImportacaoAnoAntigo = std::function<bool(const QString &pastaAntiga, const QString &ficheiro)>;
void RegistarImportacaoAnoAntigo(ImportacaoAnoAntigo importacao);

// Taking a company or a year whose file is missing off the list is a
// supervisor's option. Anyone else is told the file is missing and whom to
// ask: the companies frame registers the red warning of the supervisor
// options for it; until one is registered a message says the same.
using AvisoFicheiroEmFalta = std::function<void(const QString &caminhoCompleto)>;
void RegistarAvisoFicheiroEmFalta(AvisoFicheiroEmFalta aviso);

// The setting that keeps the predecessor program's user folder.
inline constexpr const char *kSeccaoPastaUserV7 = "Sistema e Interface";
inline constexpr const char *kChavePastaUserV7 = "Pasta User versão 7..........";

// The folder of a year of the predecessor program below its user folder
// (the setting "Pasta User versão 7.........."), with "/" separators.
QString PastaAnoAntigo(const QString &pastaUser, int firma, int ano);

// The period lock and the new-line values of a period.
PreparacaoPeriodo PrepararPeriodo(const ContextoFirma &contexto, bool bloqueado, bool ficheiroAberto);

// Opens the company-year the database module's lists stand on (tbFirmas,
// tbFirCtr) at `periodo`. Mode 0 opens (or reopens) the year's file; mode
// 1 only changes the period of the open year. The file is opened (and
// upgraded) first: only then are the choice stored, `contexto` changed
// and the listeners told. A file that cannot be opened leaves `contexto`
// and the company connection as they were. Returns 1 when open, else 0.
int AbrirFirmaAno(int periodo, int modo, ContextoFirma &contexto);

// Puts the journal (in period and internal-number order) on the last line
// of `periodo`, else of the nearest earlier period; on the last line when
// no later period has lines, and on the first when only later periods do.
void PosicionarDiario(db::Cursor &diario, int periodo);

// The messages of the opening.
QString TextoAnoApagado();
QString TextoFicheiroEmFalta(const QString &caminhoCompleto);
// What a user without supervisor rights is told instead, by paragraph.
QStringList TextoFicheiroEmFaltaSemDireitos(const QString &caminhoCompleto);
QString TextoConversaoContas();
inline constexpr const char *kCaptionConversaoContas = " Conversão de Contas para o SNC";
