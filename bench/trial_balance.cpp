// The trial balance of the general chart (all levels, accumulated to
// period 12) on a company-year of 1,000,000 journal lines: the time to the
// first preview page (query, layout, pagination) and to a finished PDF.
// Beside it, the floor: the same figures in plain SQL over the same stored
// balances; and `ledger bal` on the same postings exported as a ledger
// journal, when the ledger program is installed.
#include "ano_de_um_milhao.h"
#include "main_com_janelas.h"

#include "platform/report/exports.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/dialogs/form_mapa_balancetes.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
    // Written to a file, as the preview exports it.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("Balancete.pdf"));
    for (auto _ : state) {
        prepararBalancete();
        frxReport1().prepare();
        report::exportReport(frxReport1().prepared(), report::ExportFormat::Pdf, pdf, report::ExportRows::Report,
                             nullptr, {}, report::Overwrite::Allow);
        benchmark::DoNotOptimize(QFileInfo(pdf).size());
    }
}

// The floor: every account of the chart with an amount (all levels, as
// printed) with its debits and credits up to period 12, read in code order
// from the stored balances, and the totals of the movement accounts.
void somaSql(benchmark::State &state)
{
    db::Database &db = ano().db;
    QStringList debitos, creditos;
    for (int periodo = 0; periodo <= 12; ++periodo) {
        debitos << QStringLiteral("IFNULL(PLADEB%1, 0)").arg(periodo);
        creditos << QStringLiteral("IFNULL(PLACRE%1, 0)").arg(periodo);
    }
    const QString deb = debitos.join(QLatin1Char('+'));
    const QString cre = creditos.join(QLatin1Char('+'));
    db::Statement contas(db, QStringLiteral("SELECT PlaTip, PlaCon, PlaDes, %1, %2 FROM PLA_GER "
                                            "WHERE %1 <> 0 OR %2 <> 0 ORDER BY PlaCon")
                                 .arg(deb, cre));
    db::Statement totais(db, QStringLiteral("SELECT SUM(%1), SUM(%2) FROM PLA_GER WHERE PlaTip = 'M'").arg(deb, cre));
    qint64 linhas = 0;
    for (auto _ : state) {
        Money soma;
        linhas = 0;
        while (contas.step()) {
            benchmark::DoNotOptimize(contas.asString(0));
            benchmark::DoNotOptimize(contas.asString(1));
            benchmark::DoNotOptimize(contas.asString(2));
            soma = soma + contas.asMoney(3) - contas.asMoney(4);
            ++linhas;
        }
        if (totais.step())
            soma = soma + totais.asMoney(0) - totais.asMoney(1);
        totais.reset();
        benchmark::DoNotOptimize(soma);
    }
    state.counters["contas"] = double(linhas);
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
BENCHMARK(somaSql)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ledgerBal)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

PELKO_BENCHMARK_MAIN_COM_JANELAS()
