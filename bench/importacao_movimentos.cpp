// Import of a movement exchange file of 100,000 and 1,000,000 lines into
// an empty company-year (reading, checks, duplicate search, insert and
// balances of the three charts, one transaction) beside the floor: the
// file read and its lines parsed, and the rows inserted bare in one
// transaction.
#include "core/schema/company_schema.h"
#include "exchange/movimentos/ficheiro_mov.h"
#include "exchange/movimentos/movimentos_mov.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <random>
#include <vector>

namespace
{

// Times the import of a generated exchange file against a bare parse and insert of the same lines.
// dados() makes one file per size and keeps it for the whole process, together with the account
// codes its lines use. anoVazio() puts those same codes into the chart of a new database, which
// both benchmarks ask for in each iteration with the clock paused. Both then compare the number of
// lines handled with the size asked for, so a partial run is reported as an error.
struct Dados {
    QTemporaryDir pasta;
    QString ficheiro;
    std::vector<QString> contas;
};

// A chart of 8 classes, 48 ledger accounts, 192 intermediate and 576
// movement accounts, and a file of `n` lines over twelve periods, four
// lines a document.
Dados &dados(qint64 n)
{
    static std::map<qint64, std::unique_ptr<Dados>> feitos;
    // operator[] adds a null pointer for a size not seen before, so null means the file is still
    // to be made.
    std::unique_ptr<Dados> &d = feitos[n];
    if (d)
        return *d;
    d = std::make_unique<Dados>();
    // Digits c, r and i must match the parent accounts that anoVazio() inserts: 1, 2, 3 with m = 1
    // gives 123007, under 123.
    for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 6; ++r)
            for (int i = 1; i <= 4; ++i)
                for (int m = 1; m <= 3; ++m)
                    d->contas.push_back(
                        QStringLiteral("%1%2%3%4").arg(c).arg(r).arg(i).arg(m * 7, 3, 10, QLatin1Char('0')));
    std::mt19937 aleatorio(2024);
    auto abaixo = [&](int k) { return std::uniform_int_distribution<int>(0, k - 1)(aleatorio); };
    QByteArray bytes;
    for (qint64 i = 0; i < n; ++i) {
        LinhaFicheiroMov l;
        l.MovCon = d->contas[size_t(abaixo(int(d->contas.size())))];
        // For n = 100,000, i = 8,333 gives 99,996 / 100,000 = 0, period 1; i = 8,334 gives period
        // 2, and the last line period 12.
        l.MovMes = int(1 + i * 12 / n);
        l.MovDia = 1 + abaixo(28);
        l.MovDiario = 1 + abaixo(9);
        l.MovNint = 1 + i / 4;
        l.MovDes = QStringLiteral("Documento %1").arg(i / 4);
        l.MovDeb = i % 2 == 0;
        // Drawn line by line, so a document's debits and credits need not agree; the import is
        // still expected to take every line.
        l.MovValor = Money::fromCents(1 + abaixo(1000000));
        l.MovTipo = QStringLiteral("1");
        l.MovDataLan = QDate(2024, 12, 31);
        EscreverLinhaMov(bytes, l);
    }
    d->ficheiro = d->pasta.filePath(QStringLiteral("MOV_001_2024.asc"));
    // Closed, and so flushed, by its destructor on return, before a benchmark opens the path.
    QFile f(d->ficheiro);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return *d;
}

// An empty company-year with the chart.
std::unique_ptr<db::Database> anoVazio(Dados &d, const QString &nome)
{
    const QString caminho = d.pasta.filePath(nome);
    // The name is reused in each iteration, and the rows of the previous one must not remain. The
    // caller's earlier connection is already gone, as it lives inside the loop body.
    QFile::remove(caminho);
    db::Database::create(caminho);
    // On the heap, so that the transaction and the statement still refer to a live object at the
    // same address when they are destroyed after the return value is made.
    auto db = std::make_unique<db::Database>();
    db->open(caminho);
    db::Transaction t(*db);
    for (const db::TableDef &table : companyTables())
        db->createTable(table);
    db::Statement ger(*db, QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES (?, ?, 'Conta')"));
    for (int c = 1; c <= 8; ++c) {
        ger.bind(1, "C").bind(2, QString::number(c)).exec();
        for (int r = 1; r <= 6; ++r) {
            ger.bind(1, "R").bind(2, QStringLiteral("%1%2").arg(c).arg(r)).exec();
            for (int i = 1; i <= 4; ++i)
                ger.bind(1, "I").bind(2, QStringLiteral("%1%2%3").arg(c).arg(r).arg(i)).exec();
        }
    }
    for (const QString &c : d.contas)
        ger.bind(1, "M").bind(2, c).exec();
    t.commit();
    return db;
}

void BM_ImportarFicheiroMov(benchmark::State &state)
{
    Dados &d = dados(state.range(0));
    for (auto _ : state) {
        // Only the building is left out of the time; the database is closed at the end of the loop
        // body with the clock running, in both benchmarks.
        state.PauseTiming();
        auto db = anoVazio(d, QStringLiteral("importacao.abs"));
        state.ResumeTiming();
        ui::NoProgress notas;
        const ResultadoImportacaoMov r =
            ImportarMovimentos(*db, d.ficheiro, OpcoesImportacaoMov{2024, 10, false}, notas);
        if (r.importadas != state.range(0))
            state.SkipWithError("not every line was imported");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_InsercaoSimples(benchmark::State &state)
{
    Dados &d = dados(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto db = anoVazio(d, QStringLiteral("simples.abs"));
        state.ResumeTiming();
        QFile f(d.ficheiro);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the file could not be read");
            break;
        }
        const QByteArray bytes = f.readAll();
        db::Transaction t(*db);
        db::Statement s(*db, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, "
                                            "MovNint, MovDes, MovDesCod, MovDeb, MovValor, MovTipo, MovErro, "
                                            "MovDataLan, MovSysDate, MovConvertedV7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                            "?, ?, ?, ?, ?, ?, ?, ?)"));
        qint64 numero = 0;
        // Two bytes separate the records, so with length L they start at 0, L + 2, 2L + 4. The
        // condition asks for a whole record only: the last may lack its ending, and a shorter
        // remainder is not parsed.
        for (qsizetype inicio = 0; inicio + kTamanhoLinhaMov <= bytes.size(); inicio += kTamanhoLinhaMov + 2) {
            // The increment comes first, so lines are numbered from 1 and numero ends as the count
            // checked below.
            const LinhaFicheiroMov l = LerLinhaMov(QByteArrayView(bytes).sliced(inicio, kTamanhoLinhaMov), ++numero, 2024);
            s.bind(1, l.MovCon).bind(2, l.MovAna).bind(3, l.MovCus).bind(4, l.MovMes).bind(5, l.MovDia);
            s.bind(6, l.MovDiario).bind(7, l.MovNint).bind(8, l.MovDes).bind(9, l.MovDesCod).bind(10, l.MovDeb);
            s.bind(11, l.MovValor).bind(12, l.MovTipo).bind(13, l.MovErro).bind(14, l.MovDataLan);
            s.bind(15, l.MovSysDate).bind(16, l.MovConvertedV7);
            s.exec();
        }
        t.commit();
        if (numero != state.range(0))
            state.SkipWithError("not every line was read");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

// A fixed count avoids trial runs, which would each build more databases outside the measured
// time.
BENCHMARK(BM_ImportarFicheiroMov)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsercaoSimples)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
