// The balance sheet with the previous year beside it on a company-year of
// 1,000,000 journal lines (and a previous year of the same size): the time
// to the first preview page (both charts read, every row evaluated, the
// report table written and the layout prepared). Beside it, a plain SQLite
// sum of the movement accounts' balances of the same classes on both
// files.
#include "core/charts/roll_up.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "main_com_janelas.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_files.h"
#include "reports/runner/report_runner.h"
#include "reports/statements/demonstracoes_tabela.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace
{

constexpr int kLinhas = 1000000;

struct Anos {
    QTemporaryDir dir;
    db::Database comum, actual, anterior;
};

void encher(db::Database &ficheiro, unsigned semente)
{
    QStringList contas;
    db::Statement m(ficheiro, QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon"));
    while (m.step())
        contas << m.asString(0);
    std::mt19937_64 gerador(semente);
    db::Transaction t(ficheiro);
    db::Statement insert(ficheiro, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovNint, MovDeb, "
                                                  "MovValor, MovTipo) VALUES (?, ?, 1, ?, ?, ?, ?)"));
    for (int doc = 1; doc <= kLinhas / 2; ++doc) {
        const int mes = int(gerador() % 15);
        const qint64 centimos = 1 + qint64(gerador() % 10000000);
        const QString deb = contas.at(int(gerador() % unsigned(contas.size())));
        const QString cre = contas.at(int(gerador() % unsigned(contas.size())));
        for (bool debito : {true, false}) {
            insert.bind(1, debito ? deb : cre).bind(2, mes).bind(3, doc).bind(4, debito);
            insert.bind(5, Money::fromCents(centimos)).bind(6, debito ? "1" : "2").exec();
        }
    }
    FastRebuildBalances(ficheiro, DefaultRollUpLimit, {});
    t.commit();
}

Anos &anos()
{
    static std::unique_ptr<Anos> a = [] {
        auto out = std::make_unique<Anos>();
        const QString programa = QStringLiteral(PELKO_PROGRAM_DIR);
        auto copiar = [&](const char *modelo, const char *nome, db::Database &d) {
            const QString f = out->dir.filePath(QLatin1String(nome));
            QFile::copy(programa + QStringLiteral("/System/Data/") + QLatin1String(modelo), f);
            QFile(f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            d.open(f);
        };
        copiar("Std_SNC_DbFirmas.abs", "SNC_DbFirmas.abs", out->comum);
        copiar("Std_SNC_Firma000.abs", "SNC_Firma001_2024.abs", out->actual);
        copiar("Std_SNC_Firma000.abs", "SNC_Firma001_2023.abs", out->anterior);
        encher(out->actual, 2024);
        encher(out->anterior, 2023);
        QueryMapas().setDatabase(&out->actual);
        QDir::setCurrent(programa);
        return out;
    }();
    return *a;
}

void balancoPrimeiraPagina(benchmark::State &state)
{
    Anos &a = anos();
    for (auto _ : state) {
        PlanosDemonstracao planos;
        planos.actual = PlanoValores::Ler(a.actual);
        planos.anterior = PlanoValores::Ler(a.anterior);
        const auto linhas = CalcularBalCon(a.comum, planos, 14);
        GravarNewTable1(a.actual, DefinicaoBalCon(), linhas);
        TQueryMapas &q = QueryMapas();
        q.setSql(ConsultaNewTable1(DefinicaoBalCon()));
        q.Open();
        PrepareReport(QStringLiteral(PELKO_PROGRAM_DIR) + QLatin1Char('/') + FicheiroMapa(QStringLiteral("MapaBalCon")),
                      false, true);
        DefinirCategoria(QStringLiteral(" Opções deste mapa"));
        DefinirVariavelTexto(QStringLiteral("Titulo do Mapa"), QStringLiteral("ANO DE 2024 (Encerramento)"));
        DefinirVariavelTexto(QStringLiteral("Tipo do Mapa"), QStringLiteral("Individual"));
        frxReport1().variables().set(QStringLiteral("Ano do Mapa"), 2024);
        if (!frxReport1().prepare())
            state.SkipWithError(frxReport1().errorText().toStdString().c_str());
    }
    state.counters["linhas"] = double(QueryMapas().RecordCount());
}

// The movement accounts of classes 1 to 5 summed by SQLite alone, debit
// and credit balances apart, on both files: the floor for the reading.
void somaSqlite(benchmark::State &state)
{
    Anos &a = anos();
    QString colunas;
    for (int p = 0; p <= 14; ++p)
        colunas += QStringLiteral("%1COALESCE(PLADEB%2, 0) - COALESCE(PLACRE%2, 0)")
                       .arg(p ? QStringLiteral(" + ") : QString())
                       .arg(p);
    const QString sql = QStringLiteral("SELECT SUM(MAX(s, 0)), SUM(MAX(-s, 0)) FROM (SELECT %1 AS s FROM PLA_GER "
                                       "WHERE PlaTip = 'M' AND substr(PlaCon, 1, 1) BETWEEN '1' AND '5')")
                            .arg(colunas);
    for (auto _ : state)
        for (db::Database *d : {&a.actual, &a.anterior}) {
            db::Statement s(*d, sql);
            s.step();
            benchmark::DoNotOptimize(s.asInteger(0));
        }
}

BENCHMARK(balancoPrimeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(somaSqlite)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

PELKO_BENCHMARK_MAIN_COM_JANELAS()
