// The year-end of a generated year of a million journal lines (or as many
// as PELKO_BENCH_LINHAS says) on the Angolan chart of the installation
// (about 780 accounts): opening the next year (a consistent copy, the
// journal emptied, balances zeroed, the file compacted) beside SQLite's
// plain copy of the same file, and carrying the balances over into it.
// Each reports the peak memory of its own work: `pico_MB` is the process's
// peak while it ran (the peak is reset before every run), `acima_MB` how
// far that peak rose above what the process held when the run began (the
// generated year's memory among it).
#include "core/charts/chart.h"
#include "core/charts/roll_up.h"
#include "exchange/year_end/abertura_novo_ano.h"
#include "exchange/year_end/saldos_ano_seguinte.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "linhas_do_ano.h"
#include "pico_memoria.h"

#include <algorithm>
#include <random>
#include <vector>

namespace
{

struct AnoGerado {
    QTemporaryDir pasta;
    QString actual;
    QString seguinte;
};

// The peak memory of the runs of one benchmark, each measured from a
// reset of the process's peak made just before it.
class PicoDasCorridas
{
public:
    // Outside the timing.
    void antes()
    {
        reiniciarPicoMemoria();
        m_inicio = memoriaActualMB();
    }
    void depois()
    {
        const double pico = picoMemoriaMB();
        m_pico = std::max(m_pico, pico);
        m_acima = std::max(m_acima, pico - m_inicio);
    }
    void contar(benchmark::State &state) const
    {
        state.counters["pico_MB"] = m_pico;
        state.counters["acima_MB"] = m_acima;
    }

private:
    double m_inicio = 0;
    double m_pico = 0;
    double m_acima = 0;
};

AnoGerado &ano()
{
    static AnoGerado a;
    if (!a.actual.isEmpty())
        return a;
    a.actual = a.pasta.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
    a.seguinte = a.pasta.filePath(QStringLiteral("SNC_Firma001_2025.abs"));
    QFile::copy(QStringLiteral(PELKO_PROGRAM_DIR "/System/Data/Std_SNC_Firma000.abs"), a.actual);
    QFile::setPermissions(a.actual, QFile::ReadOwner | QFile::WriteOwner);
    db::Database db;
    db.open(a.actual);
    db.renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_PT"));
    db.renameTable(QStringLiteral("PLA_GER_AO"), QStringLiteral("PLA_GER"));
    std::vector<QString> contas;
    {
        db::Statement s(db, QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M'"));
        while (s.step())
            contas.push_back(s.asString(0));
    }
    std::mt19937 gerador(2024);
    auto abaixo = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(gerador); };
    db::Transaction t(db);
    db::Statement linha(db, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovNint, MovDia, "
                                           "MovDiario, MovDes, MovDeb, MovValor, MovTipo) "
                                           "VALUES (?, '', '', ?, ?, ?, 1, 'Documento', ?, ?, ?)"));
    const qint64 linhas = linhasDoAno();
    // Documents of two lines that balance.
    for (qint64 i = 0; i < linhas; i += 2) {
        const Money valor = Money::fromCents(qint64(1 + abaixo(10'000'000)));
        for (int lado = 0; lado < 2; ++lado)
            linha.bind(1, contas[abaixo(contas.size())])
                .bind(2, 1 + int(i * 12 / linhas))
                .bind(3, i / 2)
                .bind(4, 1 + int(abaixo(28)))
                .bind(5, lado == 0)
                .bind(6, valor)
                .bind(7, lado == 0 ? QStringLiteral("1") : QStringLiteral("2"))
                .exec();
    }
    FastRebuildBalances(db, DefaultRollUpLimit, {});
    t.commit();
    return a;
}

void aberturaDoNovoAno(benchmark::State &state)
{
    AnoGerado &a = ano();
    PicoDasCorridas pico;
    for (auto _ : state) {
        state.PauseTiming();
        pico.antes();
        state.ResumeTiming();
        ConstruirFicheiroNovoAno(a.actual, a.seguinte, nullptr, nullptr);
        state.PauseTiming();
        pico.depois();
        db::deleteDatabaseFile(a.seguinte);
        state.ResumeTiming();
    }
    pico.contar(state);
}

// The floor: SQLite's own consistent copy of the same file.
void copiaSimples(benchmark::State &state)
{
    AnoGerado &a = ano();
    db::Database db;
    db.open(a.actual, db::OpenMode::ReadOnly);
    const QString copia = a.pasta.filePath(QStringLiteral("copia.abs"));
    PicoDasCorridas pico;
    for (auto _ : state) {
        state.PauseTiming();
        pico.antes();
        state.ResumeTiming();
        db.snapshotTo(copia);
        state.PauseTiming();
        pico.depois();
        QFile::remove(copia);
        state.ResumeTiming();
    }
    pico.contar(state);
}

// Into a next year opened for it and deleted after, as the opening
// leaves none behind: the two run in any order.
void transferenciaDeSaldos(benchmark::State &state)
{
    AnoGerado &a = ano();
    ConstruirFicheiroNovoAno(a.actual, a.seguinte, nullptr, nullptr);
    {
        db::Database actual, seguinte;
        actual.open(a.actual, db::OpenMode::ReadOnly);
        seguinte.open(a.seguinte);
        PedidoSaldos pedido;
        pedido.dataLancamento = QDate(2025, 1, 1);
        PicoDasCorridas pico;
        for (auto _ : state) {
            state.PauseTiming();
            pico.antes();
            state.ResumeTiming();
            // Every run replaces the opening lines of the one before.
            const ResultadoSaldos r =
                TransferirSaldosAnoSeguinte(actual, seguinte, pedido, DefaultRollUpLimit, nullptr);
            benchmark::DoNotOptimize(r.linhas);
            state.PauseTiming();
            pico.depois();
            state.ResumeTiming();
        }
        pico.contar(state);
    }
    db::deleteDatabaseFile(a.seguinte);
}

} // namespace

BENCHMARK(copiaSimples)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(aberturaDoNovoAno)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(transferenciaDeSaldos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
