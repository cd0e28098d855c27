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
// installed, and a plain writer of the journal's text lines. The journal
// listing is also saved as a prepared report and opened again, as the
// preview's "Guardar" and "Abrir" do, each step's peak beside the
// preparation's.
#include "ano_de_um_milhao.h"
#include "main_com_janelas.h"
#include "pico_memoria.h"

#include "platform/db/cursor.h"
#include "platform/report/error.h"
#include "platform/report/exports.h"
#include "platform/report/report.h"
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

#include <malloc.h>

namespace
{

// The year's report as a report dialog makes it: the query, the layout
// with the chart's lookup following each account, the pagination.
class MapaDoAno
{
public:
    MapaDoAno() : m_consulta(ano().db)
    {
        Ano &a = ano();
        m_consulta.setTable(QStringLiteral("PLA_GER"));
        m_consulta.setIndexFields({QStringLiteral("PlaCon")});
        m_consulta.open();
        m_contexto.ano = 2024;
        m_contexto.pastaPrograma = QStringLiteral(PELKO_PROGRAM_DIR);
        m_contexto.ligacao = [&a](const QString &) -> db::Database & { return a.db; };
        m_contexto.tbSelPlaGer = &m_consulta;
    }

    // Fills in the seconds of the query and of the pagination; false
    // (the benchmark told why) when it failed.
    bool preparar(benchmark::State &state, const PedidoMapa &p, double &tConsulta, double &tPreparacao)
    {
        QElapsedTimer relogio;
        relogio.start();
        // A report that closes leaves the query on no connection.
        LigarQueryMapas(m_contexto, QStringLiteral("dbFirma"));
        TQueryMapas &q = QueryMapas();
        q.loadFromFile(m_contexto.ficheiro(FicheiroQueryMapa(p.query())));
        q.Prepare();
        for (const auto &[nome, valor] : p.parametros)
            q.setParam(nome, valor);
        q.Open();
        tConsulta = double(relogio.nsecsElapsed()) / 1e9;
        SetMasterDetail(m_contexto, &m_consulta, QStringLiteral("frxMapas"), QStringLiteral("Conta"));
        PrepareReport(m_contexto, FicheiroMapa(p.nomeMapa), false, true);
        DefinirCategoria(QStringLiteral(" Opções deste mapa"));
        for (const auto &[nome, valor] : p.variaveis) {
            if (valor.typeId() == QMetaType::QString)
                DefinirVariavelTexto(nome, valor.toString());
            else
                frxReport1().variables().set(nome, valor);
        }
        if (!frxReport1().prepare()) {
            state.SkipWithError(frxReport1().errorText().toStdString().c_str());
            return false;
        }
        tPreparacao = double(relogio.nsecsElapsed()) / 1e9 - tConsulta;
        return true;
    }

    // As the report dialog closes.
    void fechar()
    {
        SetMasterDetail(m_contexto, &m_consulta, QString(), QString());
        frxReport1().invalidate();
        MapasOnClose(m_contexto);
    }

private:
    db::Cursor m_consulta;
    ContextoMapa m_contexto;
};

// Where the benchmarks write: PELKO_BENCH_PASTA keeps the documents in
// that folder, to look at.
class PastaDosDocumentos
{
public:
    QString ficheiro(const QString &nome) const
    {
        const QString pedida = qEnvironmentVariable("PELKO_BENCH_PASTA");
        return QDir(pedida.isEmpty() ? m_temporaria.path() : pedida).filePath(nome);
    }

private:
    QTemporaryDir m_temporaria;
};

// One report of the year to a file, as the preview's export writes it.
void mapaExportado(benchmark::State &state, const PedidoMapa &p, report::ExportFormat formato)
{
    MapaDoAno mapa;
    PastaDosDocumentos pasta;
    qint64 paginas = 0, bytes = 0;
    double pico = 0, base = 0;
    double tConsulta = 0, tPreparacao = 0, tExportacao = 0;
    for (auto _ : state) {
        base = memoriaActualMB();
        reiniciarPicoMemoria();
        QElapsedTimer relogio;
        relogio.start();
        if (!mapa.preparar(state, p, tConsulta, tPreparacao))
            break;
        const QString ficheiro = pasta.ficheiro(p.nomeMapa + QLatin1Char('.') + report::exportExtension(formato));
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
        mapa.fechar();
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
                << linhas.asString(3).leftJustified(12) << ' '
                << (linhas.asString(4) == QLatin1String("1") ? "D " : "C ") << linhas.asString(5) << '\n';
        out.flush();
    }
}

// The journal listing prepared, saved as a prepared report and opened
// again in a report of its own, as the preview's "Guardar" and "Abrir"
// do; the opened report's first and last pages read, as the preview
// shows them. Counters: the pages and the saved file's size
// ("mapa_MB"); for the preparation, the save and the open, the seconds
// ("preparar_s", "guardar_s", "abrir_s") and the peak over the memory
// held when the step began ("preparar_MB", "guardar_MB", "abrir_MB");
// the memory held before the report ("base_MB"). Freed memory is handed
// back to the system before each step, so that none hides a step's peak.
void diarioGuardadoEAberto(benchmark::State &state)
{
    MapaDoAno mapa;
    PastaDosDocumentos pasta;
    const QString ficheiro = pasta.ficheiro(QStringLiteral("Diario.mapa"));
    qint64 paginas = 0, bytes = 0;
    double base = 0, preparar = 0, guardar = 0, abrir = 0;
    double tConsulta = 0, tPreparacao = 0, tGuardar = 0, tAbrir = 0;
    // Resets the peak; `medir` gives the peak over what was held then.
    double inicio = 0;
    auto comecar = [&inicio] {
        malloc_trim(0);
        inicio = memoriaActualMB();
        reiniciarPicoMemoria();
    };
    auto medir = [&inicio] { return picoMemoriaMB() - inicio; };
    for (auto _ : state) {
        comecar();
        base = inicio;
        if (!mapa.preparar(state, pedidoDiario(), tConsulta, tPreparacao))
            break;
        preparar = medir();

        comecar();
        QElapsedTimer relogio;
        relogio.start();
        QFile::remove(ficheiro);
        if (!frxReport1().savePrepared(ficheiro)) {
            state.SkipWithError(frxReport1().errorText().toStdString().c_str());
            break;
        }
        tGuardar = double(relogio.nsecsElapsed()) / 1e9;
        guardar = medir();
        paginas = qint64(frxReport1().prepared().pages.size());
        bytes = QFileInfo(ficheiro).size();
        mapa.fechar();

        comecar();
        relogio.restart();
        {
            report::Report aberto;
            if (!aberto.loadPrepared(ficheiro)) {
                state.SkipWithError(aberto.errorText().toStdString().c_str());
                break;
            }
            const report::RenderedPage primeira = aberto.prepared().pages.front();
            const report::RenderedPage ultima = aberto.prepared().pages.back();
            benchmark::DoNotOptimize(primeira.items.size() + ultima.items.size());
            if (aberto.prepared().pages.size() != paginas)
                state.SkipWithError("the opened report has other pages");
            tAbrir = double(relogio.nsecsElapsed()) / 1e9;
            abrir = medir();
        }
    }
    state.counters["paginas"] = double(paginas);
    state.counters["mapa_MB"] = double(bytes) / (1024.0 * 1024.0);
    state.counters["base_MB"] = base;
    state.counters["preparar_MB"] = preparar;
    state.counters["guardar_MB"] = guardar;
    state.counters["abrir_MB"] = abrir;
    state.counters["preparar_s"] = tConsulta + tPreparacao;
    state.counters["guardar_s"] = tGuardar;
    state.counters["abrir_s"] = tAbrir;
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
BENCHMARK(diarioGuardadoEAberto)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

PELKO_BENCHMARK_MAIN_COM_JANELAS()
