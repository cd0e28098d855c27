// The program's start-up: from starting the program to its main window,
// on the login page, painted for the first time, offscreen. The program is
// the build's own, copied into a program folder as installed (System/
// beside it, the data folder of a first run already made); a Qt plugin of
// the benchmark (sonda_arranque) tells from inside it when the window
// paints. Time is the wall clock, the splash window's pause included;
// `cpu_ms` is the program's CPU time up to that moment.
#include "core/database/seed_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

namespace
{

struct PastaPrograma {
    QTemporaryDir pasta;
    QString executavel;
};

PastaPrograma &pastaPrograma()
{
    static const std::unique_ptr<PastaPrograma> feita = [] {
        auto p = std::make_unique<PastaPrograma>();
        const QDir pasta(p->pasta.path());
        p->executavel = pasta.filePath(QStringLiteral("PelkoSNC"));
        if (!QFile::copy(QStringLiteral(PELKO_PROGRAM_DIR "/PelkoSNC"), p->executavel))
            qFatal("the program could not be copied");
        QFile::link(QStringLiteral(PELKO_PROGRAM_DIR "/System"), pasta.filePath(QStringLiteral("System")));
        if (!SemearFicheirosIniciais(pasta.path()).ok())
            qFatal("seed files");
        return p;
    }();
    return *feita;
}

// User and system CPU time of a running process, in milliseconds; 0 where
// /proc does not tell.
double cpuDoProcessoMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray linha = stat.readAll();
    // The fields after the command's name, which is in parentheses.
    const QList<QByteArray> campos = linha.mid(linha.lastIndexOf(')') + 2).split(' ');
    if (campos.size() < 13)
        return 0;
    return double(campos[11].toLongLong() + campos[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

void arranque(benchmark::State &state)
{
    PastaPrograma &p = pastaPrograma();
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    ambiente.insert(QStringLiteral("QT_PLUGIN_PATH"), QStringLiteral(PELKO_SONDAS_DIR));
    ambiente.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("sonda_arranque"));
    double cpu = 0;
    for (auto _ : state) {
        QProcess programa;
        programa.setProcessEnvironment(ambiente);
        programa.setWorkingDirectory(p.pasta.path());
        programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer relogio;
        relogio.start();
        programa.start(p.executavel, {});
        QByteArray linha;
        while (!linha.endsWith('\n') && programa.waitForReadyRead(60000))
            linha += programa.readLine();
        state.SetIterationTime(double(relogio.nsecsElapsed()) / 1e9);
        cpu += cpuDoProcessoMs(programa.processId());
        if (linha.trimmed() != "pronto") {
            state.SkipWithError(linha.isEmpty() ? "the main window never painted" : linha.trimmed().constData());
            programa.kill();
        }
        if (!programa.waitForFinished(30000))
            programa.kill();
        programa.waitForFinished();
    }
    state.counters["cpu_ms"] = cpu / double(state.iterations());
}

} // namespace

BENCHMARK(arranque)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

int main(int argc, char **argv)
{
    QCoreApplication aplicacao(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
