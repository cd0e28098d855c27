#include "exchange/year_end/abertura_novo_ano.h"

#include "core/charts/limpar_acumulados_planos.h"
#include "core/companies/criacao_firma.h"
#include "core/companies/ficheiro_em_construcao.h"
#include "core/database/ficheiro_valido.h"
#include "core/database/program_paths.h"
#include "exchange/backups/copia_ficheiro_dados.h"
#include "platform/db/database.h"
#include "platform/db/presence_lock.h"
#include "platform/db/transaction.h"
#include "platform/files/folder.h"
#include "platform/ui/progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace
{

std::runtime_error falha(const QString &texto)
{
    return std::runtime_error(texto.toStdString());
}

// The year's file, held exclusively while it is made and until its row
// is written: nobody opens it meanwhile, nor makes it a second time. A
// build that fails gives back the lock file it made.
class PosseDoAnoNovo
{
public:
    explicit PosseDoAnoNovo(const QString &ficheiro)
        : m_ficheiro(ficheiro), m_posse(db::PresenceLock::acquire(ficheiro, db::OpenMode::Exclusive))
    {
    }
    ~PosseDoAnoNovo()
    {
        // Removed while still held, as a deleted database's lock file is.
        if (!QFileInfo::exists(m_ficheiro))
            files::removeFile(db::PresenceLock::lockFilePath(m_ficheiro));
    }

private:
    QString m_ficheiro;
    db::PresenceLock m_posse;
};

void recusarExistente(const QString &para)
{
    if (QFileInfo::exists(para))
        throw falha(QStringLiteral("O ficheiro já existe: ") + QDir::toNativeSeparators(para));
}

// The build under a held target.
void construir(const QString &de, const QString &para, ui::Progress *copia, ui::Progress *planos,
               const std::function<void()> &aposCopia)
{
    if (!QFileInfo(de).isFile())
        throw falha(QStringLiteral("Não foi encontrado o ficheiro ") + QDir::toNativeSeparators(de));
    recusarExistente(para);

    FicheiroEmConstrucao novo(para);
    // A snapshot, not a byte copy: another program may be writing the
    // current year meanwhile.
    TirarInstantaneo(de, novo.preparado(),
                     copia ? db::Progress([copia](qint64 feito, qint64 total) {
                         copia->setRange(0, total);
                         copia->setPosition(feito);
                         copia->processEvents();
                         return true;
                     })
                           : db::Progress());
    if (aposCopia)
        aposCopia();
    {
        db::Database d;
        d.open(novo.caminho(), db::OpenMode::Exclusive);
        {
            db::Transaction transaccao(d);
            d.emptyTable(QStringLiteral("PLA_MOV"));
            LimparAcumuladosPlanos(d, planos);
            transaccao.commit();
        }
        // The journal's pages are given back: the new year starts small.
        d.vacuum();
    }
    // Never over a file made meanwhile by another program.
    novo.colocar();
}

} // namespace

void ConstruirFicheiroNovoAno(const QString &origem, const QString &destino, ui::Progress *copia, ui::Progress *planos,
                              const std::function<void()> &aposCopia)
{
    const QString para = NaPastaDoPrograma(destino);
    recusarExistente(para);
    PosseDoAnoNovo posse(para);
    construir(NaPastaDoPrograma(origem), para, copia, planos, aposCopia);
}

void AbrirNovoAno(db::Database &comum, int firma, int anoActual, ui::Progress *copia, ui::Progress *planos,
                  const std::function<void()> &aposCopia)
{
    const int ano = anoActual + 1;
    const QString para = NaPastaDoPrograma(FicheiroFirmaAno(firma, ano));
    // A complete year file left without its row by an opening that
    // stopped before writing it is that year: it gets its row now.
    if (QFileInfo::exists(para) && !AnoAbertoExiste(comum, firma, ano) &&
        MotivoDeRecusaDoFicheiro(para, TipoFicheiroDados::Firma).isEmpty()) {
        if (aposCopia)
            aposCopia();
        RegistarAnoNovo(comum, firma, ano);
        return;
    }
    recusarExistente(para);
    PosseDoAnoNovo posse(para);
    construir(NaPastaDoPrograma(FicheiroFirmaAno(firma, anoActual)), para, copia, planos, aposCopia);
    try {
        RegistarAnoNovo(comum, firma, ano);
    } catch (...) {
        // Held here: nobody else has it open.
        files::removeFile(para);
        throw;
    }
}
