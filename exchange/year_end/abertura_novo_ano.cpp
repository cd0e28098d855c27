#include "exchange/year_end/abertura_novo_ano.h"

#include "core/charts/limpar_acumulados_planos.h"
#include "core/companies/criacao_firma.h"
#include "core/database/program_paths.h"
#include "platform/db/database.h"
#include "platform/db/presence_lock.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace
{

const QString kSufixoTemporario = QStringLiteral(".novo");

std::runtime_error falha(const QString &texto)
{
    return std::runtime_error(texto.toStdString());
}

} // namespace

void ConstruirFicheiroNovoAno(const QString &origem, const QString &destino, ui::Progress *copia, ui::Progress *planos,
                              const std::function<void()> &aposCopia)
{
    const QString de = NaPastaDoPrograma(origem);
    const QString para = NaPastaDoPrograma(destino);
    if (!QFileInfo(de).isFile())
        throw falha(QStringLiteral("Não foi encontrado o ficheiro ") + QDir::toNativeSeparators(de));
    if (QFileInfo::exists(para))
        throw falha(QStringLiteral("O ficheiro já existe: ") + QDir::toNativeSeparators(para));

    const QString temporario = para + kSufixoTemporario;
    RemoverFicheiroFeito(temporario);
    try {
        {
            // A snapshot, not a byte copy: another program may be writing
            // the current year meanwhile.
            db::Database actual;
            actual.open(de, db::OpenMode::ReadOnly);
            actual.snapshotTo(temporario, copia ? db::Progress([copia](qint64 feito, qint64 total) {
                                  copia->setRange(0, total);
                                  copia->setPosition(feito);
                                  copia->processEvents();
                                  return true;
                              })
                                                : db::Progress());
        }
        if (aposCopia)
            aposCopia();
        {
            db::Database novo;
            novo.open(temporario, db::OpenMode::Exclusive);
            {
                db::Transaction transaccao(novo);
                novo.emptyTable(QStringLiteral("PLA_MOV"));
                LimparAcumuladosPlanos(novo, planos);
                transaccao.commit();
            }
            // The journal's pages are given back: the new year starts small.
            novo.vacuum();
        }
        // rename() never replaces: a file made meanwhile by another program stays.
        if (!QFile::rename(temporario, para))
            throw falha(QStringLiteral("Não foi possível criar o ficheiro ") + QDir::toNativeSeparators(para));
        QFile::remove(db::PresenceLock::lockFilePath(temporario));
    } catch (...) {
        RemoverFicheiroFeito(temporario);
        throw;
    }
}

void RegistarAnoNovo(db::Database &comum, int firma, int ano)
{
    const QVariantMap chave = {{QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}};
    db::Transaction transaccao(comum);
    const QVariant existente =
        comum.scalar(QStringLiteral("SELECT rowid FROM FirmasControl WHERE FNumero = :f AND FAno = :a"), chave);
    if (existente.isValid()) {
        comum.update(QStringLiteral("FirmasControl"), existente.toLongLong(),
                     {{QStringLiteral("FMes"), 0}, {QStringLiteral("FApagada"), false}});
    } else {
        // The whole tax number is kept: the column is 64-bit and Angolan
        // numbers have ten digits.
        const QVariant contribuinte = comum.scalar(QStringLiteral("SELECT FirContrib FROM Firmas WHERE FirNumero = :f"),
                                                   {{QStringLiteral("f"), firma}});
        comum.insert(QStringLiteral("FirmasControl"), {{QStringLiteral("FNumero"), firma},
                                                       {QStringLiteral("FContrib"), contribuinte},
                                                       {QStringLiteral("FAno"), ano},
                                                       {QStringLiteral("FMes"), 0},
                                                       {QStringLiteral("FAnoFiscal"), 1}});
    }
    transaccao.commit();
}

void AbrirNovoAno(db::Database &comum, int firma, int anoActual, ui::Progress *copia, ui::Progress *planos,
                  const std::function<void()> &aposCopia)
{
    const QString destino = FicheiroFirmaAno(firma, anoActual + 1);
    ConstruirFicheiroNovoAno(FicheiroFirmaAno(firma, anoActual), destino, copia, planos, aposCopia);
    try {
        RegistarAnoNovo(comum, firma, anoActual + 1);
    } catch (...) {
        RemoverFicheiroFeito(NaPastaDoPrograma(destino));
        throw;
    }
}
