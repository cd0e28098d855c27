// The account statements of every account of the general chart for the
// whole year on a company-year of 1,000,000 journal lines, to a finished
// PDF (query, layout with the chart's lookup following each account,
// pagination, PDF). Beside it, `ledger reg --group-by account` (a register
// with its running balance per account) on the same postings exported as
// a ledger journal, when the ledger program is installed.
#include "ano_de_um_milhao.h"
#include "main_com_janelas.h"

#include "platform/db/cursor.h"
#include "platform/report/exports.h"
#include "reports/dialogs/form_mapa_extractos.h"
#include "reports/runner/report_runner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

namespace
{

void extractosPdf(benchmark::State &state)
{
    Ano &a = ano();
    db::Cursor consulta(a.db);
    consulta.setTable(QStringLiteral("PLA_GER"));
    consulta.setIndexFields({QStringLiteral("PlaCon")});
    consulta.open();
    ContextoMapa contexto;
    contexto.ano = 2024;
    contexto.pastaPrograma = QStringLiteral(PELKO_PROGRAM_DIR);
    contexto.ligacao = [&a](const QString &) -> db::Database & { return a.db; };
    contexto.tbSelPlaGer = &consulta;

    OpcoesExtracto o;
    o.itemMes = 0; // the whole year
    o.ano = 2024;
    const PedidoMapa p = PedidoExtracto(o);
    qint64 paginas = 0;
    for (auto _ : state) {
        TQueryMapas &q = QueryMapas();
        q.loadFromFile(contexto.ficheiro(FicheiroQueryMapa(p.query())));
        q.Prepare();
        for (const auto &[nome, valor] : p.parametros)
            q.setParam(nome, valor);
        q.Open();
        SetMasterDetail(contexto, &consulta, QStringLiteral("frxMapas"), QStringLiteral("Conta"));
        PrepareReport(contexto, FicheiroMapa(p.nomeMapa), false, true);
        DefinirCategoria(QStringLiteral(" Opções deste mapa"));
        for (const auto &[nome, valor] : p.variaveis) {
            if (valor.typeId() == QMetaType::QString)
                DefinirVariavelTexto(nome, valor.toString());
            else
                frxReport1().variables().set(nome, valor);
        }
        if (!frxReport1().prepare()) {
            state.SkipWithError(frxReport1().errorText().toStdString().c_str());
            break;
        }
        const QByteArray pdf = report::exportDocument(frxReport1().prepared(), report::ExportFormat::Pdf);
        benchmark::DoNotOptimize(pdf.size());
        paginas = qint64(frxReport1().prepared().pages.size());
        SetMasterDetail(contexto, &consulta, QString(), QString());
        MapasOnClose(contexto);
    }
    state.counters["paginas"] = double(paginas);
}

void ledgerReg(benchmark::State &state)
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
        p.start(programa, {QStringLiteral("-f"), diario, QStringLiteral("reg"), QStringLiteral("--group-by"),
                           QStringLiteral("account")});
        p.waitForFinished(-1);
        state.SetIterationTime(double(relogio.nsecsElapsed()) / 1e9);
        if (p.exitCode() != 0)
            state.SkipWithError("ledger failed");
    }
}

BENCHMARK(extractosPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ledgerReg)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

PELKO_BENCHMARK_MAIN_COM_JANELAS()
