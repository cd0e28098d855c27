// Opening a journal of a million lines through db::Cursor in journal order
// (MovMes, MovNint), moving to the last line, and finding a document by
// its key; opening a large chart in the case-insensitive order of its
// descriptions and searching it as the chart grids do. The files are built
// once, before the first measurement.
//
// Counters: peak_rss_mb is the process's peak resident memory during the
// measured part (VmHWM after resetting it), peak_growth_mb how far it rose
// above the resident size at the start of the part, rows the cursor's size.
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{

constexpr qint64 JournalLines = 1'000'000;
constexpr qint64 LinesPerDocument = 4;

const char *const Layout =
    "CREATE TABLE PLA_MOV (MovCon TEXT, MovAna TEXT, MovCus TEXT, MovMes INTEGER, MovDia INTEGER, "
    "MovDiario INTEGER, MovNint INTEGER, MovDes TEXT, MovDesCod INTEGER, MovDeb INTEGER, MovValor INTEGER, "
    "MovTipo TEXT, MovErro INTEGER, MovDataLan TEXT, MovSysDate TEXT, MovConvertedV7 INTEGER, "
    "MovBanConciliado INTEGER, MovBanDataCon TEXT, MovBanDataVal TEXT);"
    "CREATE INDEX ixMovCon ON PLA_MOV (MovCon);"
    "CREATE INDEX ixMovMesNint ON PLA_MOV (MovMes, MovNint);"
    "CREATE INDEX ixMovDiarioDataNint ON PLA_MOV (MovDiario, MovMes, MovDia, MovNint)";

const char *const Accounts[] = {"2211001", "2221003", "243210", "6221101", "711101", "1111", "1211002", "6911"};

// A memory figure of /proc/self/status in kB ("VmHWM:" the peak resident
// size, "VmRSS:" the current one).
long statusKb(const char *key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix(key);
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::stol(line.substr(prefix.size()));
    return 0;
}

// Resets the peak to the current resident size, where the kernel allows.

void resetPeakRss()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

// The journal file, built on first use and kept for the whole run.
const QString &journalFile()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    dir = std::make_unique<QTemporaryDir>();
    path = dir->filePath("SNC_Firma001_2024.abs");
    db::Database::create(path);
    db::Database database;
    database.open(path, db::OpenMode::Exclusive);
    database.execScript(QString::fromLatin1(Layout));
    db::Transaction transaction(database);
    db::Statement insert(database, "INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, "
                                   "MovDeb, MovValor, MovTipo, MovDataLan) VALUES (:con, :mes, :dia, :diario, "
                                   ":nint, :des, :deb, :valor, :tipo, :data)");
    const int con = insert.parameterIndex("con"), mes = insert.parameterIndex("mes"),
              dia = insert.parameterIndex("dia"), diario = insert.parameterIndex("diario"),
              nint = insert.parameterIndex("nint"), des = insert.parameterIndex("des"),
              deb = insert.parameterIndex("deb"), valor = insert.parameterIndex("valor"),
              tipo = insert.parameterIndex("tipo"), data = insert.parameterIndex("data");
    // Documents are written in a scrambled period order so that journal
    // order differs from row order, as in a year typed out of order.
    const qint64 documents = JournalLines / LinesPerDocument;
    for (qint64 d = 0; d < documents; ++d) {
        const qint64 scrambled = (d * 7919) % documents;
        const int month = int(scrambled % 12) + 1;
        for (qint64 l = 0; l < LinesPerDocument; ++l) {
            insert.bind(con, QString::fromLatin1(Accounts[(d + l) % 8]))
                .bind(mes, month)
                .bind(dia, int(d % 28) + 1)
                .bind(diario, int(d % 9) + 1)
                .bind(nint, scrambled / 12 + 1)
                .bind(des, QStringLiteral("Fatura n.º %1").arg(scrambled))
                .bind(deb, l % 2 == 0)
                .bind(valor, Money::fromCents(12345 + d % 1000))
                .bind(tipo, l % 2 == 0 ? QStringLiteral("1") : QStringLiteral("2"))
                .bind(data, QDate(2024, month, int(d % 28) + 1));
            insert.exec();
        }
    }
    transaction.commit();
    return path;
}

void openInJournalOrderAndGoToLast(benchmark::State &state)
{
    const QString path = journalFile();
    db::Database database;
    database.open(path);
    long peakKb = 0, growthKb = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        resetPeakRss();
        const long baseKb = statusKb("VmRSS:");
        db::Cursor journal(database);
        journal.setTable("PLA_MOV");
        journal.setIndexFields({"MovMes", "MovNint"});
        journal.open();
        journal.last();
        benchmark::DoNotOptimize(journal.asInteger("MovNint"));
        rows = journal.recordCount();
        const long peak = statusKb("VmHWM:");
        peakKb = std::max(peakKb, peak);
        growthKb = std::max(growthKb, peak - baseKb);
    }
    state.counters["rows"] = double(rows);
    state.counters["peak_rss_mb"] = double(peakKb) / 1024.0;
    state.counters["peak_growth_mb"] = double(growthKb) / 1024.0;
}
BENCHMARK(openInJournalOrderAndGoToLast)->Unit(benchmark::kMillisecond)->Iterations(5);

void findDocumentByKey(benchmark::State &state)
{
    const QString path = journalFile();
    db::Database database;
    database.open(path);
    db::Cursor journal(database);
    journal.setTable("PLA_MOV");
    journal.setIndexFields({"MovMes", "MovNint"});
    journal.open();
    qint64 n = 0;
    bool found = true;
    for (auto _ : state) {
        const int month = int(n % 12) + 1;
        const qint64 document = (n * 104729) % 20000 + 1;
        found = found && journal.findKey({month, document});
        ++n;
    }
    if (!found)
        state.SkipWithError("a document was not found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(findDocumentByKey)->Unit(benchmark::kMicrosecond);

constexpr int ChartAccounts = 50'000;

// A general chart whose descriptions mix case and accents, its
// description index stored as the program stores it (NOCASE).
const QString &chartFile()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    dir = std::make_unique<QTemporaryDir>();
    path = dir->filePath("SNC_Firma002_2024.abs");
    db::Database::create(path);
    db::Database database;
    database.open(path, db::OpenMode::Exclusive);
    database.execScript("CREATE TABLE PLA_GER (PlaTip TEXT, PlaCon TEXT, PlaDes TEXT);"
                        "CREATE UNIQUE INDEX PLA_GER_ixPlaCon ON PLA_GER (PlaCon);"
                        "CREATE INDEX PLA_GER_ixPlaDes ON PLA_GER (PlaDes COLLATE NOCASE)");
    const char *const words[] = {"Clientes", "FORNECEDORES", "Acréscimos",    "ÁGUA",  "depósitos",
                                 "Órgãos",   "estado",       "Imobilizações", "caixa", "Encargos"};
    db::Transaction transaction(database);
    db::Statement insert(database, "INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', :con, :des)");
    for (int i = 0; i < ChartAccounts; ++i) {
        const int scrambled = int((qint64(i) * 7919) % ChartAccounts);
        insert.bind("con", QStringLiteral("2211%1").arg(i, 6, 10, QLatin1Char('0')))
            .bind("des", QStringLiteral("%1 %2 n.º %3")
                             .arg(QLatin1String(words[scrambled % 10]), QLatin1String(words[(scrambled / 10) % 10]))
                             .arg(scrambled));
        insert.exec();
    }
    transaction.commit();
    return path;
}

void openChartByDescription(benchmark::State &state)
{
    const QString path = chartFile();
    db::Database database;
    database.open(path);
    for (auto _ : state) {
        db::Cursor chart(database);
        chart.setTable("PLA_GER");
        chart.setIndexName("PLA_GER_ixPlaDes");
        chart.open();
        chart.last();
        benchmark::DoNotOptimize(chart.asString("PlaDes"));
    }
    state.counters["rows"] = ChartAccounts;
}
BENCHMARK(openChartByDescription)->Unit(benchmark::kMillisecond)->Iterations(5);

void findChartDescription(benchmark::State &state)
{
    const QString path = chartFile();
    db::Database database;
    database.open(path);
    db::Cursor chart(database);
    chart.setTable("PLA_GER");
    chart.setIndexName("PLA_GER_ixPlaDes");
    chart.open();
    const char *const prefixes[] = {"água", "ORGÃOS", "estado c", "caixa FORN"};
    qint64 n = 0;
    db::LocateOptions partial;
    partial.caseInsensitive = true;
    partial.partialKey = true;
    for (auto _ : state) {
        const QString prefix = QString::fromUtf8(prefixes[n++ % 4]);
        chart.findNearest({prefix});
        benchmark::DoNotOptimize(chart.locate({"PlaDes"}, {prefix}, partial));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(findChartDescription)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
