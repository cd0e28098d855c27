// The account statements of every account of the general chart, and the
// journal listing of every journal, for the whole year on a company-year
// of 1,000,000 journal lines (PELKO_BENCH_LINHAS for another size), to a
// finished PDF file (query, layout with the chart's lookup following each
// account, pagination, PDF written as the pages come). Counters: the
// seconds of the query ("consulta_s"), the pagination ("preparar_s") and
// the export ("exportar_s"); the process's memory when the report starts
// ("base_MB": the program and the open company file, the year having been
// made by another process) and its peak during the report ("pico_MB").
// Beside them, `ledger reg --group-by account` and `ledger reg` on the
// same postings exported as a ledger journal, when the ledger program is
// installed, and a plain writer of the journal's text lines.
#include "ano_de_um_milhao.h"
#include "main_com_janelas.h"
#include "pico_memoria.h"

#include "platform/db/cursor.h"
#include "platform/report/error.h"
#include "platform/report/exports.h"
#include "reports/dialogs/form_mapa_diarios.h"
#include "reports/dialogs/form_mapa_extractos.h"
#include "reports/runner/report_runner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>

namespace
{

// One report of the year to a file, as the preview's export writes it.
void mapaExportado(benchmark::State &state, const PedidoMapa &p, report::ExportFormat formato)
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

    // PELKO_BENCH_PASTA keeps the documents in that folder, to look at.
    QTemporaryDir temporaria;
    const QString pastaPedida = qEnvironmentVariable("PELKO_BENCH_PASTA");
    const QDir pasta(pastaPedida.isEmpty() ? temporaria.path() : pastaPedida);
    qint64 paginas = 0, bytes = 0;
    double pico = 0, base = 0;
    double tConsulta = 0, tPreparacao = 0, tExportacao = 0;
    for (auto _ : state) {
        base = memoriaActualMB();
        reiniciarPicoMemoria();
        QElapsedTimer relogio;
        relogio.start();
        // A report that closes leaves the query on no connection.
        LigarQueryMapas(contexto, QStringLiteral("dbFirma"));
        TQueryMapas &q = QueryMapas();
        q.loadFromFile(contexto.ficheiro(FicheiroQueryMapa(p.query())));
        q.Prepare();
        for (const auto &[nome, valor] : p.parametros)
            q.setParam(nome, valor);
        q.Open();
        tConsulta = double(relogio.nsecsElapsed()) / 1e9;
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
        tPreparacao = double(relogio.nsecsElapsed()) / 1e9 - tConsulta;
        const QString ficheiro = pasta.filePath(p.nomeMapa + QLatin1Char('.') + report::exportExtension(formato));
        QFile::remove(ficheiro);
        try {
            report::exportReport(frxReport1().prepared(), formato, ficheiro);
        } catch (const report::Error &e) {
            state.SkipWithError(e.text().toStdString().c_str());
            break;
        }
        tExportacao = double(relogio.nsecsElapsed()) / 1e9 - tConsulta - tPreparacao;
        bytes = QFileInfo(ficheiro).size();
        paginas = qint64(frxReport1().prepared().pages.size());
        SetMasterDetail(contexto, &consulta, QString(), QString());
        frxReport1().invalidate();
        MapasOnClose(contexto);
        pico = picoMemoriaMB();
    }
    state.counters["paginas"] = double(paginas);
    state.counters["ficheiro_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["base_MB"] = base;
    state.counters["pico_MB"] = pico;
    state.counters["consulta_s"] = tConsulta;
    state.counters["preparar_s"] = tPreparacao;
    state.counters["exportar_s"] = tExportacao;
}

void extractosPdf(benchmark::State &state)
{
    OpcoesExtracto o;
    o.itemMes = 0; // the whole year
    o.ano = 2024;
    mapaExportado(state, PedidoExtracto(o), report::ExportFormat::Pdf);
}

PedidoMapa pedidoDiario()
{
    OpcoesDiario o;
    o.ano = 2024;
    o.ordem = 1; // by date of the entry
    return PedidoDiario(o);
}

void diarioPdf(benchmark::State &state)
{
    mapaExportado(state, pedidoDiario(), report::ExportFormat::Pdf);
}

// The journal listing as a spreadsheet, for its memory: the rows go out
// as they are read.
void diarioXlsx(benchmark::State &state)
{
    mapaExportado(state, pedidoDiario(), report::ExportFormat::Xlsx);
}

// The journal's lines as plain text, one line per posting, written to a
// file: what the journal listing is held against.
void diarioTextoSimples(benchmark::State &state)
{
    Ano &a = ano();
    QTemporaryDir pasta;
    for (auto _ : state) {
        QFile f(pasta.filePath(QStringLiteral("diario.txt")));
        f.open(QIODevice::WriteOnly);
        QTextStream out(&f);
        db::Statement linhas(a.db, QStringLiteral("SELECT MovMes, MovDia, MovNint, MovCon, MovDeb, MovValor "
                                                  "FROM PLA_MOV ORDER BY MovMes, MovDia, MovNint"));
        while (linhas.step())
            out << linhas.asString(0) << ' ' << linhas.asString(1) << ' ' << linhas.asString(2) << ' '
                << linhas.asString(3).leftJustified(12) << ' ' << (linhas.asString(4) == QLatin1String("1") ? "D " : "C ")
                << linhas.asString(5) << '\n';
        out.flush();
    }
}

void ledgerReg(benchmark::State &state, bool porConta)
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
        QStringList argumentos = {QStringLiteral("-f"), diario, QStringLiteral("reg")};
        if (porConta)
            argumentos << QStringLiteral("--group-by") << QStringLiteral("account");
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(programa, argumentos);
        p.waitForFinished(-1);
        state.SetIterationTime(double(relogio.nsecsElapsed()) / 1e9);
        if (p.exitCode() != 0)
            state.SkipWithError("ledger failed");
    }
}

BENCHMARK(extractosPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ledgerReg, por_conta, true)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(diarioPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(ledgerReg, diario, false)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK(diarioTextoSimples)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(diarioXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

PELKO_BENCHMARK_MAIN_COM_JANELAS()
