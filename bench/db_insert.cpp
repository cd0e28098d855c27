// Bulk insert of journal-like rows in one transaction: through
// db::Statement, and through a bare sqlite3 loop on the same layout, to
// show what the wrapper costs.
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace
{

const char *const Layout = "CREATE TABLE PLA_MOV (MovId INTEGER PRIMARY KEY, MovMes INTEGER, MovNint INTEGER, "
                           "MovLinha INTEGER, MovDia INTEGER, MovDiario TEXT, MovData TEXT, MovConta TEXT, "
                           "MovAna TEXT, MovCus TEXT, MovCodigo TEXT, MovTipo TEXT, MovValor INTEGER, "
                           "MovDescricao TEXT, MovDocumento TEXT, MovCriado TEXT);"
                           "CREATE INDEX ixMovMesNint ON PLA_MOV (MovMes, MovNint, MovLinha);"
                           "CREATE INDEX ixMovConta ON PLA_MOV (MovConta, MovMes);"
                           "CREATE INDEX ixMovDiarioDataNint ON PLA_MOV (MovDiario, MovMes, MovDia, MovNint);";

const char *const Insert = "INSERT INTO PLA_MOV (MovMes, MovNint, MovLinha, MovDia, MovDiario, MovData, MovConta, "
                           "MovAna, MovCus, MovCodigo, MovTipo, MovValor, MovDescricao, MovDocumento, MovCriado) "
                           "VALUES (:mes, :nint, :linha, :dia, :diario, :data, :conta, :ana, :cus, :codigo, :tipo, "
                           ":valor, :descricao, :documento, :criado)";

const char *const Accounts[] = {"2211001", "2221003", "243210", "6221101", "711101", "1111", "1211002", "6911"};

void insertThroughStatement(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath("bench.abs");
        db::Database::create(path);
        db::Database database;
        database.open(path, db::OpenMode::Exclusive);
        database.execScript(QString::fromLatin1(Layout));
        const QDateTime created(QDate(2024, 1, 1), QTime(9, 30));
        state.ResumeTiming();

        db::Transaction transaction(database);
        db::Statement insert(database, QString::fromLatin1(Insert));
        const int mes = insert.parameterIndex("mes"), nint = insert.parameterIndex("nint"),
                  linha = insert.parameterIndex("linha"), dia = insert.parameterIndex("dia"),
                  diario = insert.parameterIndex("diario"), data = insert.parameterIndex("data"),
                  conta = insert.parameterIndex("conta"), ana = insert.parameterIndex("ana"),
                  cus = insert.parameterIndex("cus"), codigo = insert.parameterIndex("codigo"),
                  tipo = insert.parameterIndex("tipo"), valor = insert.parameterIndex("valor"),
                  descricao = insert.parameterIndex("descricao"), documento = insert.parameterIndex("documento"),
                  criado = insert.parameterIndex("criado");
        for (qint64 i = 0; i < rows; ++i) {
            const int month = int(i % 12) + 1;
            insert.bind(mes, month)
                .bind(nint, i / 4)
                .bind(linha, int(i % 4))
                .bind(dia, int(i % 28) + 1)
                .bind(diario, QStringLiteral("%1").arg(int(i % 9) + 1))
                .bind(data, QDate(2024, month, int(i % 28) + 1))
                .bind(conta, QString::fromLatin1(Accounts[i % 8]))
                .bind(ana, QString())
                .bind(cus, QString())
                .bind(codigo, QStringLiteral("F"))
                .bind(tipo, i % 2 ? QStringLiteral("1") : QStringLiteral("2"))
                .bind(valor, Money::fromCents(12345 + i % 1000))
                .bind(descricao, QStringLiteral("Fatura n.º %1 de fornecedor").arg(i / 4))
                .bind(documento, QStringLiteral("FT %1/2024").arg(i / 4))
                .bind(criado, created);
            insert.exec();
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void insertBare(benchmark::State &state)
{
    const qint64 rows = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QByteArray path = dir.filePath("bench.abs").toUtf8();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=NORMAL; PRAGMA cache_size=-16384;", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(db, Layout, nullptr, nullptr, nullptr);
        state.ResumeTiming();

        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v3(db, Insert, -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
        char diario[8], data[16], descricao[64], documento[32];
        for (qint64 i = 0; i < rows; ++i) {
            const int month = int(i % 12) + 1;
            std::snprintf(diario, sizeof diario, "%d", int(i % 9) + 1);
            std::snprintf(data, sizeof data, "2024-%02d-%02d", month, int(i % 28) + 1);
            std::snprintf(descricao, sizeof descricao, "Fatura n.º %lld de fornecedor", i / 4);
            std::snprintf(documento, sizeof documento, "FT %lld/2024", i / 4);
            sqlite3_bind_int64(insert, 1, month);
            sqlite3_bind_int64(insert, 2, i / 4);
            sqlite3_bind_int64(insert, 3, i % 4);
            sqlite3_bind_int64(insert, 4, i % 28 + 1);
            sqlite3_bind_text(insert, 5, diario, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 6, data, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 7, Accounts[i % 8], -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 8, "", 0, SQLITE_STATIC);
            sqlite3_bind_text(insert, 9, "", 0, SQLITE_STATIC);
            sqlite3_bind_text(insert, 10, "F", 1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 11, i % 2 ? "1" : "2", 1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 12, (12345 + i % 1000) * 100);
            sqlite3_bind_text(insert, 13, descricao, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 14, documento, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 15, "2024-01-01T09:30:00", -1, SQLITE_STATIC);
            if (sqlite3_step(insert) != SQLITE_DONE) {
                state.SkipWithError(sqlite3_errmsg(db));
                break;
            }
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

} // namespace

BENCHMARK(insertThroughStatement)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(insertBare)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
