// The trial balance of the general chart (all levels, accumulated to
// period 12) on a company-year of 1,000,000 journal lines: the time to the
// first preview page (query, layout, pagination) and to a finished PDF.
// Beside it, `ledger bal` on the same postings exported as a ledger
// journal, when the ledger program is installed.
#include "core/charts/roll_up.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/report/exports.h"
#include "reports/dialogs/form_mapa_balancetes.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr int kLinhas = 1000000;

struct Ano {
    QTemporaryDir dir;
    QString firma;
    QString diario; // the same postings as a ledger journal
    db::Database db;
};

// A company-year copied from the installation's empty company template,
// with kLinhas balanced lines (pairs) over its movement accounts, the
// balances built by the balance engine's rebuild; and the ledger journal.
Ano &ano()
{
    static std::unique_ptr<Ano> a = [] {
        auto out = std::make_unique<Ano>();
        const QString programa = QStringLiteral(PELKO_PROGRAM_DIR);
        out->firma = out->dir.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
        QFile::copy(programa + QStringLiteral("/System/Data/Std_SNC_Firma000.abs"), out->firma);
        QFile(out->firma).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        out->db.open(out->firma);

        QStringList contas;
        db::Statement m(out->db, QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon"));
        while (m.step())
            contas << m.asString(0);

        out->diario = out->dir.filePath(QStringLiteral("diario.ledger"));
        QFile f(out->diario);
        f.open(QIODevice::WriteOnly);
        QTextStream diario(&f);

        std::mt19937_64 gerador(2024);
        db::Transaction t(out->db);
        db::Statement insert(out->db, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovNint, MovDeb, "
                                                     "MovValor, MovTipo) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int doc = 1; doc <= kLinhas / 2; ++doc) {
            const int mes = int(gerador() % 15);
            const int dia = 1 + int(gerador() % 28);
            const qint64 centimos = 1 + qint64(gerador() % 10000000);
            const QString deb = contas.at(int(gerador() % unsigned(contas.size())));
            const QString cre = contas.at(int(gerador() % unsigned(contas.size())));
            for (bool debito : {true, false}) {
                insert.bind(1, debito ? deb : cre).bind(2, mes).bind(3, dia).bind(4, doc).bind(5, debito);
                insert.bind(6, Money::fromCents(centimos)).bind(7, debito ? "1" : "2").exec();
            }
            // Opening, adjustments and closing fall on the year's first and last days.
            const QString data =
                mes == 0 ? QStringLiteral("2024/01/01")
                : mes > 12
                    ? QStringLiteral("2024/12/31")
                    : QStringLiteral("2024/%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(dia, 2, 10, QLatin1Char('0'));
            const QString valor =
                QStringLiteral("%1.%2").arg(centimos / 100).arg(centimos % 100, 2, 10, QLatin1Char('0'));
            diario << data << " Doc " << doc << "\n    G:" << deb << "  " << valor << "\n    G:" << cre << "  -"
                   << valor << "\n\n";
        }
        FastRebuildBalances(out->db, DefaultRollUpLimit, {});
        t.commit();
        diario.flush();
        QueryMapas().setDatabase(&out->db);
        QDir::setCurrent(programa);
        return out;
    }();
    return *a;
}

PedidoMapa pedido()
{
    OpcoesBalancete o;
    o.plano = 0;
    o.nivel = 3;
    o.itemMes = 12;
    o.ano = 2024;
    return PedidoBalancete(o);
}

// The query run with the dialog's parameters and the layout prepared with
// its variables, as the print button does before the preview.
void prepararBalancete()
{
    const PedidoMapa p = pedido();
    TQueryMapas &q = QueryMapas();
    q.loadFromFile(QStringLiteral(PELKO_PROGRAM_DIR) + QLatin1Char('/') + FicheiroQueryMapa(p.nomeMapa));
    q.Prepare();
    for (const auto &[nome, valor] : p.parametros)
        q.setParam(nome, valor);
    q.Open();
    PrepareReport(QStringLiteral(PELKO_PROGRAM_DIR) + QLatin1Char('/') + FicheiroMapa(p.nomeMapa), false, true);
    DefinirCategoria(QStringLiteral(" Opções deste mapa"));
    for (const auto &[nome, valor] : p.variaveis) {
        if (valor.typeId() == QMetaType::QString)
            DefinirVariavelTexto(nome, valor.toString());
        else
            frxReport1().variables().set(nome, valor);
    }
}

void primeiraPagina(benchmark::State &state)
{
    ano();
    for (auto _ : state) {
        prepararBalancete();
        if (!frxReport1().prepare())
            state.SkipWithError(frxReport1().errorText().toStdString().c_str());
    }
    state.counters["paginas"] = double(frxReport1().prepared().pages.size());
    state.counters["contas"] = double(QueryMapas().RecordCount());
}

void pdfCompleto(benchmark::State &state)
{
    ano();
    for (auto _ : state) {
        prepararBalancete();
        frxReport1().prepare();
        const QByteArray pdf = report::exportDocument(frxReport1().prepared(), report::ExportFormat::Pdf);
        benchmark::DoNotOptimize(pdf.size());
    }
}

void ledgerBal(benchmark::State &state)
{
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("ledger"));
    if (programa.isEmpty()) {
        state.SkipWithError("ledger not installed");
        return;
    }
    const QString diario = ano().diario;
    for (auto _ : state) {
        QElapsedTimer relogio;
        relogio.start();
        QProcess p;
        p.start(programa, {QStringLiteral("-f"), diario, QStringLiteral("bal")});
        p.waitForFinished(-1);
        state.SetIterationTime(double(relogio.nsecsElapsed()) / 1e9);
        if (p.exitCode() != 0)
            state.SkipWithError("ledger failed");
    }
}

BENCHMARK(primeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(pdfCompleto)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ledgerBal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
