/*
 * Creates a company-year: first its data file, made from the empty template, then its rows in the
 * common file. GravarFirmaNova leads: it refuses a year that is already open, has
 * ConstruirFicheiroFirmaAno build the file unless one exists, and writes the company and year rows
 * in one transaction. The file is prepared under a working path and takes its final name only when
 * complete. If the rows cannot be written, a file built by this call is removed, while one that
 * was already there is kept.
 */
#include "core/companies/criacao_firma.h"

#include "core/charts/limpar_acumulados_planos.h"
#include "core/charts/step_progress.h"
#include "core/companies/ficheiro_em_construcao.h"
#include "core/database/program_paths.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/presence_lock.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/files/folder.h"
#include "platform/ui/progress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <vector>

namespace
{

// The text travels as UTF-8 and is turned back by fromStdString in GravarFirmaNova, so accented
// letters survive.
std::runtime_error falha(const QString &texto)
{
    return std::runtime_error(texto.toStdString());
}

void aplicarPais(db::Database &ficheiro, PaisPlano pais)
{
    if (pais == PaisPlano::Portugal)
        return;
    // The Portuguese chart must give up the name PLA_GER before the national one can take it. The
    // two renames also leave the mark that PlanoDoFicheiro reads: PLA_GER_PT present and the
    // chosen country's table gone.
    ficheiro.renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_PT"));
    ficheiro.renameTable(pais == PaisPlano::Angola ? QStringLiteral("PLA_GER_AO") : QStringLiteral("PLA_GER_MZ"),
                         QStringLiteral("PLA_GER"));
}

void esvaziarPlano(db::Database &ficheiro, ui::Progress *preparar, ui::Progress *compactar)
{
    {
        db::Transaction transaccao(ficheiro);
        std::vector<std::pair<qint64, QString>> contas;
        {
            // The rows are read into memory and the query is closed before the first deletion,
            // which also gives the total for the progress bar.
            db::Statement s(ficheiro, QStringLiteral("SELECT rowid, PlaTip FROM PLA_GER ORDER BY PlaCon"));
            while (s.step())
                contas.emplace_back(s.asInteger(0), s.asString(1));
        }
        StepProgress progresso(preparar, qint64(contas.size()));
        db::Statement apagar(ficheiro, QStringLiteral("DELETE FROM PLA_GER WHERE rowid = :id"));
        for (const auto &[id, tipo] : contas) {
            if (tipo == QLatin1String("M") || tipo == QLatin1String("I")) {
                apagar.bind(":id", id);
                apagar.exec();
            }
            progresso.advance();
        }
        progresso.finish();
        // Committed, with the statements closed by the end of the block, before the vacuum: SQLite
        // refuses VACUUM inside a transaction.
        transaccao.commit();
    }
    ficheiro.vacuum(compactar ? db::Progress([compactar](qint64 feito, qint64 total) {
        compactar->setRange(0, total);
        compactar->setPosition(feito);
        compactar->processEvents();
        return true;
    })
                              : db::Progress());
}

void copiarPlano(db::Database &ficheiro, const QString &origem)
{
    // Dropping, copying and clearing form one transaction, so a failed copy does not leave the
    // file without its chart.
    db::Transaction transaccao(ficheiro);
    ficheiro.dropTable(QStringLiteral("PLA_GER"));
    ficheiro.copyTableFrom(origem, QStringLiteral("PLA_GER"));
    // The new year has no entries: balances brought from elsewhere would
    // show amounts that no line explains.
    LimparAcumuladosPlanos(ficheiro, nullptr);
    transaccao.commit();
}

} // namespace

void RemoverFicheiroFeito(const QString &caminho)
{
    try {
        // Links are looked at first because exists() follows them: a dangling link would seem to
        // be no file, and a working one would lead the deletion to the database it points to.
        if (QFileInfo(caminho).isSymLink())
            files::removeLeftover(caminho);
        else if (QFileInfo::exists(caminho))
            db::deleteDatabaseFile(caminho);
    } catch (const std::exception &) {
        // When the database deletion throws, the path is removed as a plain leftover, so the error
        // does not reach the caller.
        files::removeLeftover(caminho);
    }
    files::removeFile(db::PresenceLock::lockFilePath(caminho));
}

void ConstruirFicheiroFirmaAno(const QString &ficheiro, const PedidoFirmaNova &pedido, ui::Progress *preparar,
                               ui::Progress *compactar)
{
    const QString modelo = NaPastaDoPrograma(QLatin1String(kModeloFirmaVazia));
    if (!QFileInfo(modelo).isFile())
        throw falha(QStringLiteral("Não foi encontrado o modelo da base de dados da firma:\r\n   ") +
                    QDir::toNativeSeparators(modelo));
    QString origem;
    PaisPlano pais = pedido.pais;
    if (pedido.conteudo == ConteudoPlano::CopiaDeFirma) {
        origem = NaPastaDoPrograma(FicheiroFirmaAno(pedido.copiaFirma, pedido.copiaAno));
        if (!QFileInfo(origem).isFile())
            throw falha(TextoOrigemEmFalta(QDir::toNativeSeparators(origem)));
        // A copied chart is of its own company's country, whatever country
        // was chosen: the national tables follow it, so that the file
        // still tells which chart it keeps.
        db::Database fonte;
        // The source is opened read-only and only to learn its country. It goes out of scope with
        // this block, before copiarPlano reads the same file.
        fonte.open(origem, db::OpenMode::ReadOnly);
        pais = PlanoDoFicheiro(fonte);
    }

    const QString destino = NaPastaDoPrograma(ficheiro);
    // Checked before the copy to spare the work. The placing at the end guards against a file that
    // appears in between.
    if (QFileInfo::exists(destino))
        throw falha(QStringLiteral("O ficheiro já existe: ") + QDir::toNativeSeparators(destino));

    FicheiroEmConstrucao novo(destino);
    novo.copiar(modelo);
    {
        // The inner block closes the database before the file is put in its final place.
        db::Database d;
        d.open(novo.caminho(), db::OpenMode::Exclusive);
        // The country comes first because the next steps work on whatever table is called PLA_GER.
        // Done later, it would rename a copied chart to PLA_GER_PT. With neither of the two
        // contents below, the template's chart is kept whole.
        aplicarPais(d, pais);
        if (pedido.conteudo == ConteudoPlano::Vazio)
            esvaziarPlano(d, preparar, compactar);
        else if (pedido.conteudo == ConteudoPlano::CopiaDeFirma)
            copiarPlano(d, origem);
    }
    // Never over a file made meanwhile by another program.
    novo.colocar();
}

bool AnoAbertoExiste(db::Database &comum, int firma, int ano)
{
    return comum
               .scalar(QStringLiteral("SELECT COUNT(*) FROM FirmasControl WHERE FNumero = :f AND FAno = :a AND "
                                      "(FApagada IS NULL OR FApagada = 0)"),
                       {{QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}})
               .toLongLong() > 0;
}

ResultadoFirmaNova GravarFirmaNova(db::Database &comum, db::Cursor &firmas, const PedidoFirmaNova &pedido,
                                   ui::Progress *preparar, ui::Progress *compactar)
{
    using Estado = ResultadoFirmaNova::Estado;
    ResultadoFirmaNova r;
    r.ficheiro = FicheiroFirmaAno(pedido.numero, pedido.ano);
    if (AnoAbertoExiste(comum, pedido.numero, pedido.ano)) {
        r.estado = Estado::AnoJaExiste;
        return r;
    }
    // Tested here as well as in the construction, so that a missing source gets its own state and
    // not just an error text.
    if (pedido.conteudo == ConteudoPlano::CopiaDeFirma &&
        !QFileInfo(NaPastaDoPrograma(FicheiroFirmaAno(pedido.copiaFirma, pedido.copiaAno))).isFile()) {
        r.estado = Estado::OrigemEmFalta;
        r.erro = FicheiroFirmaAno(pedido.copiaFirma, pedido.copiaAno);
        return r;
    }

    const QString destino = NaPastaDoPrograma(r.ficheiro);
    // An existing file is used as it is, whatever content or country was asked for. The flag also
    // keeps it from being deleted if the rows fail.
    r.ficheiroAproveitado = QFileInfo::exists(destino);
    try {
        if (!r.ficheiroAproveitado)
            ConstruirFicheiroFirmaAno(r.ficheiro, pedido, preparar, compactar);
    } catch (const db::Error &e) {
        r.erro = e.message();
        return r;
    } catch (const std::exception &e) {
        r.erro = QString::fromStdString(e.what());
        return r;
    }

    bool linhaGravada = false;
    try {
        db::Transaction transaccao(comum);
        // Only a company being added takes its number, year and period from the request. One being
        // edited keeps its own.
        if (firmas.state() == db::CursorState::Insert) {
            firmas.setInteger(QStringLiteral("FirNumero"), pedido.numero);
            firmas.setInteger(QStringLiteral("FirAnoCorr"), pedido.ano);
            firmas.setInteger(QStringLiteral("FirMesCorr"), 0);
        }
        // In Browse there is nothing pending on the company row. The flag is set after the post,
        // so a post that fails leaves it false and the cursor is not refreshed below.
        if (firmas.state() != db::CursorState::Browse) {
            firmas.post();
            linhaGravada = true;
        }
        // Read after the post and inside the transaction, so the year row gets the tax number just
        // stored for the company.
        const QVariant contribuinte = comum.scalar(QStringLiteral("SELECT FirContrib FROM Firmas WHERE FirNumero = :f"),
                                                   {{QStringLiteral("f"), pedido.numero}});
        const QVariantMap chave = {{QStringLiteral("f"), pedido.numero}, {QStringLiteral("a"), pedido.ano}};
        // A live row was ruled out at the start, so what can remain is a deleted one. It is
        // revived in place, which avoids a second row for the same company and year.
        const QVariant apagada = comum.scalar(
            QStringLiteral("SELECT rowid FROM FirmasControl WHERE FNumero = :f AND FAno = :a AND FApagada = 1"), chave);
        QVariantMap valores = {{QStringLiteral("FContrib"), contribuinte},
                               {QStringLiteral("FMes"), 0},
                               {QStringLiteral("FApagada"), false}};
        // Empty notes are left out, so that a revived year keeps the notes it had.
        if (!pedido.observacoes.isEmpty())
            valores.insert(QStringLiteral("FComent"), pedido.observacoes);
        if (apagada.isValid()) {
            comum.update(QStringLiteral("FirmasControl"), apagada.toLongLong(), valores);
        } else {
            valores.insert(QStringLiteral("FNumero"), pedido.numero);
            valores.insert(QStringLiteral("FAno"), pedido.ano);
            comum.insert(QStringLiteral("FirmasControl"), valores);
        }
        transaccao.commit();
    } catch (const std::exception &e) {
        // A database error gives its own message, and any other exception its what() text.
        r.erro = dynamic_cast<const db::Error *>(&e) ? static_cast<const db::Error &>(e).message()
                                                     : QString::fromStdString(e.what());
        // The file goes first, so that a failing refresh cannot leave it
        // behind without its rows.
        if (!r.ficheiroAproveitado)
            RemoverFicheiroFeito(destino);
        // The cursor took the company row as written; the rollback undid it.
        if (linhaGravada)
            firmas.refresh();
        return r;
    }
    r.estado = Estado::Gravada;
    return r;
}

QString TextoFirmaJaExiste(const QString &nome)
{
    return QStringLiteral("A firma\r\n") + nome.toUpper() + QStringLiteral("\r\n") +
           QStringLiteral("já existe com esse número.") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Se pretende abrir o ano seguinte, é preferivel usar a") + QStringLiteral("\r\n") +
           QStringLiteral("opção  \"Fim de Ano > Abertura do novo ano\".") + QStringLiteral("\r\n\r\n") +
           QStringLiteral("Deseja continuar com a abertura do ano nesta opção ?");
}

QString TextoAnoJaAberto(const QString &nome)
{
    return QStringLiteral("A firma\r\n") + nome.toUpper() + QStringLiteral("\r\n") +
           QStringLiteral("já existe com esse número e já tem esse ano aberto.");
}

QString TextoFicheiroAproveitado()
{
    return QStringLiteral(
        "Já existe um ficheiro no disco desta firma e deste ano.\r\n\r\nO ficheiro existente irá ser aproveitado. "
        "Se pretender\r\ncriar um ficheiro novo, primeiro terá de apagar este\r\nano e depois voltar a abri-lo.");
}

// Shows the path as given. ConstruirFicheiroFirmaAno passes the full one with native separators.
QString TextoOrigemEmFalta(const QString &ficheiro)
{
    return QStringLiteral("Não foi possível encontar o ficheiro ") + ficheiro;
}
