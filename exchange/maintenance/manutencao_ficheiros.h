#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}
class PedidoCancelamento;

// File maintenance of a company-year: repair, compaction and the rebuild
// of the balances of the three charts from the journal.

// What SQLite's integrity check found in a file, and what is left after
// mending. Damage confined to indexes is mended by rebuilding them; any
// other damage is only reported (the file is to be restored from a copy).
struct ResultadoReparacao {
    QStringList problemas; // found by the check, empty for a sound file
    bool indicesRefeitos = false;
    QStringList restantes; // left after mending

    bool Integro() const { return restantes.isEmpty(); }
};
// `barra` (may be null) goes from 0 to 100.
ResultadoReparacao RepararFicheiro(db::Database &db, ui::Progress *barra);

// Rebuilds the file without its free space (all or nothing). False when
// the user stopped it: the file is then as it was.
bool CompactarFicheiro(db::Database &db, ui::Progress *barra, const PedidoCancelamento *pedido);

// The rebuild stops after this many lines with an engine text.
inline constexpr int kMaximoErrosReintegracao = 1000;

struct ResultadoReintegracao {
    qint64 linhas = 0;    // journal lines
    int erros = 0;        // lines the engine reported something for
    bool completa = true; // false when ended by too many errors: nothing changed
};

// Clears the balances of the three charts and posts every journal line
// again, in account order, logging each engine text as " - Erro: Conta "
// + text on `notas`. One transaction: a pass that met more than 1000
// errors, a stop asked through `pedido` (OperacaoCancelada) or a database
// error (db::Error) leaves the balances as they were.
ResultadoReintegracao ReintegrarMovimentos(db::Database &firma, int limiteIntermedias, ui::Progress *notas,
                                           ui::Progress *limpar, ui::Progress *integrar,
                                           const PedidoCancelamento *pedido);

// Which operations a run does, as the dialog's boxes say.
struct OpcoesManutencao {
    bool reparar = false;      // "Verificar e reparar ficheiros automaticamente"
    bool comprimir = false;    // "Comprimir ficheiros para reaproveitar espaço"
    bool reintegrar = true;    // "Reintegrar movimentos nos Planos de Contas "
    bool incluirComum = false; // "Incluir os ficheiros comuns (lista de firmas)"
};

// Where a run reports: the notes and the six bars (any may be null).
struct ProgressosManutencao {
    ui::Progress *notas = nullptr;
    ui::Progress *repararFirma = nullptr;
    ui::Progress *repararComum = nullptr;
    ui::Progress *comprimirFirma = nullptr;
    ui::Progress *comprimirComum = nullptr;
    ui::Progress *limpar = nullptr;
    ui::Progress *integrar = nullptr;
};

struct ResultadoManutencao {
    bool concluida = true;    // every chosen operation ran to its end, the files are sound
    bool firmaIntegra = true; // the company file passed the check (after mending)
    bool reintegrada = false; // the balances were rebuilt in full
    int errosReintegracao = 0;
};

// One run of the file maintenance in the fixed order repair, compaction,
// rebuild, on the company file that `firma` holds exclusively and, when
// asked, the common file `ficheiroComum`, which is taken exclusively for
// the run (another program using it is told in the notes, and its
// maintenance is left out). Writes the notes the dialog shows. A stop
// asked, or a database error, ends the run at once with the file being
// worked on as it was; neither escapes from here.
ResultadoManutencao ExecutarManutencao(db::Database &firma, const QString &ficheiroComum,
                                       const OpcoesManutencao &opcoes, int limiteIntermedias,
                                       const ProgressosManutencao &progressos, const PedidoCancelamento *pedido);

// Stamps the year's row of FirmasControl: the date of the last repair
// (FUltInd) when the repair found the file sound, that of the last
// rebuild (FUltInt) when the balances were rebuilt in full.
void CarimbarManutencao(db::Database &comum, int firma, int ano, const ResultadoManutencao &resultado,
                        const OpcoesManutencao &opcoes, const QDate &hoje);
