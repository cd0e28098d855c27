// File maintenance on a generated year of 1 000 000 journal lines: the
// backup archive beside the zip command at its highest level on the same
// file, and renumbering every document of one month (with the rebuild of
// every balance that follows it).
#include "core/schema/company_schema.h"
#include "exchange/backups/copias_seguranca.h"
#include "exchange/maintenance/documentos_manutencao.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr qint64 Lines = 1'000'000;

// A program folder whose company 1, year 2024, has `Lines` lines over 12
// months, four lines a document, on about 600 movement accounts.
struct Year {
    QTemporaryDir dir;
    QString file;
};

Year &year()
{
    static std::unique_ptr<Year> y;
    if (y)
        return *y;
    y = std::make_unique<Year>();
    QDir(y->dir.path()).mkpath(QStringLiteral("UserDB/001"));
    y->file = y->dir.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2024.abs"));
    db::Database::create(y->file);
    db::Database db;
    db.open(y->file);
    db::Transaction t(db);
    for (const db::TableDef &table : companyTables())
        db.createTable(table);
    std::vector<QString> accounts;
    db::Statement account(db, QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES (?, ?, ?)"));
    for (int c = 1; c <= 8; ++c) {
        account.bind(1, QStringLiteral("C")).bind(2, QString::number(c)).bind(3, QStringLiteral("Classe")).exec();
        for (int r = 1; r <= 6; ++r) {
            const QString ledger = QString::number(c * 10 + r);
            account.bind(1, QStringLiteral("R")).bind(2, ledger).bind(3, QStringLiteral("Razão")).exec();
            for (int m = 100; m < 112; ++m) {
                accounts.push_back(ledger + QString::number(m));
                account.bind(1, QStringLiteral("M")).bind(2, accounts.back()).bind(3, QStringLiteral("Conta")).exec();
            }
        }
    }
    std::mt19937 random(2024);
    db::Statement line(db, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovNint, MovDia, MovDiario, MovDes, "
                                          "MovDeb, MovValor, MovTipo) VALUES (?, ?, ?, ?, 1, ?, ?, ?, ?)"));
    for (qint64 i = 0; i < Lines; ++i) {
        const bool debit = i % 2 == 0;
        line.bind(1, accounts[random() % accounts.size()])
            .bind(2, 1 + int(i * 12 / Lines))
            .bind(3, 1 + i / 4)
            .bind(4, 1 + int(random() % 28))
            .bind(5, QStringLiteral("Documento %1").arg(1 + i / 4))
            .bind(6, debit)
            .bind(7, Money::fromCents(qint64(1 + random() % 10'000'000)))
            .bind(8, debit ? QStringLiteral("1") : QStringLiteral("2"))
            .exec();
    }
    t.commit();
    return *y;
}

void backupArchive(benchmark::State &state)
{
    Year &y = year();
    const CaminhosCopia paths = CaminhosDaCopia(y.dir.path(), FicheirosCopia::FirmaAno, 1, 2024, QDate(2024, 12, 31));
    for (auto _ : state)
        if (!FazerCopia(paths).feita)
            state.SkipWithError("copy stopped");
    state.counters["archive_MB"] = double(QFileInfo(paths.ficheiroCopia()).size()) / 1e6;
    state.counters["file_MB"] = double(QFileInfo(y.file).size()) / 1e6;
}

void zipCommandLevel9(benchmark::State &state)
{
    Year &y = year();
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    if (zip.isEmpty()) {
        state.SkipWithError("no zip command");
        return;
    }
    const QString out = y.dir.filePath(QStringLiteral("zip9.zip"));
    for (auto _ : state) {
        QFile::remove(out);
        QProcess p;
        p.setWorkingDirectory(QFileInfo(y.file).absolutePath());
        p.start(zip, {QStringLiteral("-9"), QStringLiteral("-q"), out, QFileInfo(y.file).fileName()});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            state.SkipWithError("zip failed");
    }
    state.counters["archive_MB"] = double(QFileInfo(out).size()) / 1e6;
}

// Every document of June renumbered from a new first number, and every
// balance rebuilt, in a transaction rolled back so that each run starts
// alike.
void renumberMonth(benchmark::State &state)
{
    Year &y = year();
    db::Database db;
    db.open(y.file, db::OpenMode::Exclusive);
    const qint64 last = db.scalar(QStringLiteral("SELECT MAX(MovNint) FROM PLA_MOV")).toLongLong();
    const qint64 lines = db.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovMes = 6")).toLongLong();
    for (auto _ : state) {
        db::Transaction t(db);
        PedidoMoverRenumerar p{6, 1, last, false, 0, true, last + 1};
        if (!MoverRenumerarDocumentos(db, p, {}, 2024, 10, nullptr, nullptr).feito)
            state.SkipWithError("refused");
    }
    state.counters["month_lines"] = double(lines);
}

} // namespace

BENCHMARK(backupArchive)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(zipCommandLevel9)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(renumberMonth)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
