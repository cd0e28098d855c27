// The balance engine on generated years: rebuilding every balance from the
// journal (in memory, and line by line) beside the floor of a plain scan of
// the journal summed in a hash, rolled up and written to the same columns;
// and lines posted one at a time, each in its own transaction, beside a
// bare insert and commit.
#include "ledger/balance_engine/balance_engine.h"
#include "core/charts/chart.h"
#include "core/charts/roll_up.h"
#include "core/schema/company_schema.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

struct GeneratedYear {
    QTemporaryDir dir;
    QString path;
    std::vector<QString> general, analytic, costCentres; // movement accounts
};

void addAccount(db::Statement &insert, const QString &type, const QString &code)
{
    insert.bind(1, type).bind(2, code).bind(3, QStringLiteral("Conta ") + code).exec();
}

// About 820 general accounts (8 classes, 48 ledger accounts, 192
// intermediate, 576 movement), 200 analytic accounts and 50 cost centres.
void makeCharts(db::Database &db, GeneratedYear &year)
{
    db::Statement ger(db, QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES (?, ?, ?)"));
    for (int c = 1; c <= 8; ++c) {
        const QString cls = QString::number(c);
        addAccount(ger, "C", cls);
        for (int r = 1; r <= 6; ++r) {
            const QString ledger = cls + QString::number(r);
            addAccount(ger, "R", ledger);
            for (int i = 1; i <= 4; ++i) {
                const QString inter = ledger + QString::number(i);
                addAccount(ger, "I", inter);
                for (int m = 1; m <= 3; ++m) {
                    const QString code = inter + QStringLiteral("%1").arg(m * 7, 3, 10, QLatin1Char('0'));
                    addAccount(ger, "M", code);
                    year.general.push_back(code);
                }
            }
        }
    }
    db::Statement ana(db, QStringLiteral("INSERT INTO PLA_ANA (AnaTip, AnaCon, AnaDes) VALUES (?, ?, ?)"));
    for (int c = 8; c <= 9; ++c) {
        addAccount(ana, "C", QString::number(c));
        for (int r = 1; r <= 5; ++r) {
            const QString ledger = QString::number(c) + QString::number(r);
            addAccount(ana, "R", ledger);
            for (int m = 1; m <= 19; ++m) {
                const QString code = ledger + QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
                addAccount(ana, "M", code);
                year.analytic.push_back(code);
            }
        }
    }
    db::Statement cus(db, QStringLiteral("INSERT INTO PLA_CUS (CusTip, CusCon, CusDes) VALUES (?, ?, ?)"));
    addAccount(cus, "C", "C");
    for (int r = 1; r <= 5; ++r) {
        const QString ledger = QStringLiteral("C") + QString::number(r);
        addAccount(cus, "R", ledger);
        for (int m = 1; m <= 9; ++m) {
            const QString code = ledger + QString::number(m);
            addAccount(cus, "M", code);
            year.costCentres.push_back(code);
        }
    }
}

GeneratedYear &year(qint64 lines)
{
    static std::map<qint64, std::unique_ptr<GeneratedYear>> years;
    auto &slot = years[lines];
    if (slot)
        return *slot;
    slot = std::make_unique<GeneratedYear>();
    GeneratedYear &y = *slot;
    y.path = y.dir.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
    db::Database::create(y.path);
    db::Database db;
    db.open(y.path);
    db::Transaction transaction(db);
    for (const db::TableDef &table : companyTables())
        db.createTable(table);
    makeCharts(db, y);
    std::mt19937 random(2024);
    auto below = [&](std::size_t n) {
        return std::size_t(std::uniform_int_distribution<std::size_t>(0, n - 1)(random));
    };
    db::Statement insert(db, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovNint, MovDia, "
                                            "MovDiario, MovDes, MovDeb, MovValor, MovTipo) "
                                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (qint64 i = 0; i < lines; ++i) {
        const int month = 1 + int(i * 12 / lines);
        const bool debit = below(2) == 0;
        insert.bind(1, y.general[below(y.general.size())])
            .bind(2, below(10) < 3 ? y.analytic[below(y.analytic.size())] : QString())
            .bind(3, below(10) < 2 ? y.costCentres[below(y.costCentres.size())] : QString())
            .bind(4, month)
            .bind(5, i / 4)
            .bind(6, 1 + int(below(28)))
            .bind(7, 1 + int(below(9)))
            .bind(8, QStringLiteral("Documento %1").arg(i / 4))
            .bind(9, debit)
            .bind(10, Money::fromCents(qint64(1 + below(10'000'000))))
            .bind(11, debit ? QStringLiteral("1") : QStringLiteral("2"))
            .exec();
    }
    transaction.commit();
    return y;
}

template <class Work> void inRolledBackTransaction(benchmark::State &state, Work work)
{
    GeneratedYear &y = year(state.range(0));
    db::Database db;
    db.open(y.path);
    for (auto _ : state) {
        db::Transaction transaction(db); // rolled back, so every run starts alike
        work(db);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void fastRebuild(benchmark::State &state)
{
    inRolledBackTransaction(state, [&](db::Database &db) {
        if (!FastRebuildBalances(db, DefaultRollUpLimit, {}))
            state.SkipWithError("rebuild stopped");
    });
}

void lineByLineRebuild(benchmark::State &state)
{
    inRolledBackTransaction(state, [&](db::Database &db) {
        if (!RebuildBalances(db, DefaultRollUpLimit, {}))
            state.SkipWithError("rebuild stopped");
    });
}

// The floor: what any rebuild has to do, and no more. The journal read as
// the file stores it, each line's amount added to its account's column in
// a hash, the sums of the movement accounts rolled up to the accumulating
// accounts above them, and the 32 balance columns of every account of the
// three charts written.
struct FloorAccount {
    qint64 rowId = 0;
    bool accumulates = false;
    std::array<qint64, 2 * PeriodColumns> sums{};
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using FloorChart = std::unordered_map<std::string, FloorAccount, TextHash, std::equal_to<>>;

void floorRebuild(db::Database &db)
{
    std::array<FloorChart, 3> charts;
    for (Chart chart : AllCharts) {
        const ChartInfo &c = chartInfo(chart);
        db::Statement accounts(db, QStringLiteral("SELECT rowid, %2, %3 FROM %1")
                                       .arg(QLatin1String(c.table), QLatin1String(c.codeField),
                                            QLatin1String(c.typeField)));
        while (accounts.step())
            charts[int(chart) - 1].emplace(accounts.asUtf8(1).toByteArray().toStdString(),
                                           FloorAccount{accounts.asInteger(0), accounts.asString(2) != "M", {}});
    }
    db::Statement lines(db, QStringLiteral("SELECT MovCon, MovAna, MovCus, MovMes, MovDeb, MovValor FROM PLA_MOV"));
    while (lines.step()) {
        const int column = int(lines.asInteger(3)) * 2 + (lines.asBool(4) ? 0 : 1);
        const qint64 amount = lines.asInteger(5);
        for (int i = 0; i < 3; ++i) {
            const QByteArrayView code = lines.asUtf8(i);
            if (code.isEmpty())
                continue;
            const auto it = charts[i].find(std::string_view(code.data(), std::size_t(code.size())));
            if (it != charts[i].end())
                it->second.sums[column] += amount;
        }
    }
    for (Chart chart : AllCharts) {
        FloorChart &accounts = charts[int(chart) - 1];
        for (auto &[code, account] : accounts) {
            if (account.accumulates)
                continue;
            for (QString p = ParentAccount(QString::fromStdString(code), DefaultRollUpLimit); !p.isEmpty();
                 p = ParentAccount(p, DefaultRollUpLimit)) {
                const auto parent = accounts.find(p.toStdString());
                if (parent != accounts.end() && parent->second.accumulates)
                    for (int i = 0; i < 2 * PeriodColumns; ++i)
                        parent->second.sums[i] += account.sums[i];
            }
        }
        QStringList columns;
        for (int period = 0; period < PeriodColumns; ++period)
            for (bool debit : {true, false})
                columns << balanceColumn(chart, debit, period) + QStringLiteral(" = ?");
        db::Statement update(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                     .arg(QLatin1String(chartInfo(chart).table), columns.join(QStringLiteral(", "))));
        for (const auto &[code, account] : accounts) {
            for (int i = 0; i < 2 * PeriodColumns; ++i)
                update.bindInteger(i + 1, account.sums[i]);
            update.bindInteger(2 * PeriodColumns + 1, account.rowId).exec();
        }
    }
}

void tableScanFloor(benchmark::State &state)
{
    inRolledBackTransaction(state, [](db::Database &db) { floorRebuild(db); });
}

const char *const InsertLine = "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovNint, MovDeb, MovValor) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)";

// A line inserted and posted, committed on its own, as the entry screen does.
void postOneLinePerTransaction(benchmark::State &state)
{
    GeneratedYear &y = year(state.range(0));
    db::Database db;
    db.open(y.path);
    BalanceEngine engine(db);
    db::Statement insert(db, QString::fromLatin1(InsertLine));
    std::size_t i = 0;
    for (auto _ : state) {
        JournalLine line{y.general[i % y.general.size()],
                         y.analytic[i % y.analytic.size()],
                         y.costCentres[i % y.costCentres.size()],
                         3,
                         i % 2 == 0,
                         Money::fromCents(12345)};
        ++i;
        db::Transaction transaction(db);
        insert.bind(1, line.MovCon).bind(2, line.MovAna).bind(3, line.MovCus).bind(4, line.MovMes);
        insert.bind(5, qint64(i)).bind(6, line.MovDeb).bind(7, line.MovValor).exec();
        if (!engine.IntegrarMovimento(line, false, true, true, AutoOpenedDescription).isClean())
            state.SkipWithError("unexpected event");
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations());
}

void bareInsertPerTransaction(benchmark::State &state)
{
    GeneratedYear &y = year(state.range(0));
    db::Database db;
    db.open(y.path);
    db::Statement insert(db, QString::fromLatin1(InsertLine));
    std::size_t i = 0;
    for (auto _ : state) {
        ++i;
        db::Transaction transaction(db);
        insert.bind(1, y.general[i % y.general.size()]).bind(2, y.analytic[i % y.analytic.size()]);
        insert.bind(3, y.costCentres[i % y.costCentres.size()]).bind(4, 3).bind(5, qint64(i));
        insert.bind(6, i % 2 == 0).bind(7, Money::fromCents(12345)).exec();
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(tableScanFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(fastRebuild)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(lineByLineRebuild)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(postOneLinePerTransaction)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(bareInsertPerTransaction)->Arg(10000)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
