/*
 * Gives a company's year its row in the common file, and finds years that have a file but no live
 * row. The search first collects the last year of each unbroken run, then walks forward from it
 * one year at a time, calling RegistarAnoNovo for each file that passes the tests. The list is
 * complete before the first row is written, so the query never reads a table that the loop is
 * changing.
 */
#include "core/companies/anos_sem_registo.h"

#include "core/companies/criacao_firma.h"
#include "core/database/ficheiro_valido.h"
#include "core/database/program_paths.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QFileInfo>

void RegistarAnoNovo(db::Database &comum, int firma, int ano)
{
    const QVariantMap chave = {{QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}};
    db::Transaction transaccao(comum);
    const QVariant existente =
        comum.scalar(QStringLiteral("SELECT rowid FROM FirmasControl WHERE FNumero = :f AND FAno = :a"), chave);
    if (existente.isValid()) {
        // Only these two columns are written, so the tax number and the notes on the old row stay
        // as they were.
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

QList<AnoRegistado> RegistarAnosSemRegisto(db::Database &comum)
{
    // The last year of each run of years: the next one has no live row.
    QList<AnoRegistado> ultimos;
    {
        // Live years 2019, 2020 and 2022 give 2020 and 2022. An empty FApagada counts as live, and
        // the join leaves out years whose company is not in Firmas.
        db::Statement s(comum, QStringLiteral("SELECT c.FNumero, c.FAno FROM FirmasControl c "
                                              "JOIN Firmas f ON f.FirNumero = c.FNumero "
                                              "WHERE COALESCE(c.FApagada, 0) = 0 AND NOT EXISTS "
                                              "(SELECT 1 FROM FirmasControl s WHERE s.FNumero = c.FNumero "
                                              "AND s.FAno = c.FAno + 1 AND COALESCE(s.FApagada, 0) = 0) "
                                              "ORDER BY c.FNumero, c.FAno"));
        while (s.step())
            ultimos.append({int(s.asInteger(0)), int(s.asInteger(1))});
    }
    QList<AnoRegistado> registados;
    for (const AnoRegistado &u : std::as_const(ultimos)) {
        // The loop has no last year: it ends at the first one that fails a test. In the example
        // above, a sound 2021 file is registered after 2020, and 2022 then stops the walk because
        // it already has a live row.
        for (int ano = u.ano + 1;; ++ano) {
            const QString ficheiro = NaPastaDoPrograma(FicheiroFirmaAno(u.firma, ano));
            // One stat per company in the usual case: no such file.
            if (!QFileInfo(ficheiro).isFile() || AnoAbertoExiste(comum, u.firma, ano) ||
                !MotivoDeRecusaDoFicheiro(ficheiro, TipoFicheiroDados::Firma).isEmpty())
                break;
            RegistarAnoNovo(comum, u.firma, ano);
            registados.append({u.firma, ano});
        }
    }
    return registados;
}
