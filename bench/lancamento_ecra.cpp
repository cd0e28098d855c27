// A line typed on the entry screen of a big year, through the screen's
// whole road: the keypad key on the real widgets, the validation, the
// posting with its balances and the document's check, the new line taken
// into the journal grid and the events that follow it, with the window
// painted (argument 1) or with its painting switched off (argument 0).
// Each run leaves the window painted, so that they run in any order; the
// painted run counts the paint events and fails when there were none.
// Beside it, the floor: the same row inserted and committed on the same
// file. Times are the CPU time of the whole process (every thread); the
// counters split it in user and system time.
//
// The year has 1,000,000 lines; --linhas=N sets another size. Each run
// takes 3 seconds or more, or --benchmark_min_time; --linhas-por-corrida=N
// types N lines in each instead, for a profiler that counts a line's
// instructions.
#include "core/companies/abertura_firma.h"
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/seed_files.h"
#include "core/database/tdm.h"
#include "core/id/tid.h"
#include "ledger/entry/frame_lancamentos.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/cached_panel_style.h"
#include "platform/ui/kept_backdrop.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{

qint64 LinhasDoAno = 1'000'000;

// CPU seconds of the whole process so far.
double tempoDeCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The process's CPU time so far split in user and system time, in
// microseconds: the system part is mostly the writes and syncs of the
// file, which the screen and the floor share.
struct CpuDividido {
    double utilizador = 0;
    double sistema = 0;

    static CpuDividido agora()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const auto us = [](const timeval &t) { return double(t.tv_sec) * 1e6 + double(t.tv_usec); };
        return {us(u.ru_utime), us(u.ru_stime)};
    }
};

// The user and system time per iteration since `inicio`, as counters.
void contarCpuDividido(benchmark::State &state, const CpuDividido &inicio)
{
    const CpuDividido fim = CpuDividido::agora();
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["us_utilizador"] = (fim.utilizador - inicio.utilizador) / n;
    state.counters["us_sistema"] = (fim.sistema - inicio.sistema) / n;
}

// Counts the paint events of every widget while it lives.
class ContadorDePinturas : public QObject
{
public:
    ContadorDePinturas() { qApp->installEventFilter(this); }
    ~ContadorDePinturas() override { qApp->removeEventFilter(this); }
    qint64 pinturas = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++pinturas;
        return false;
    }
};

// The entry screen's painting caches, each switched off and on again as
// it stood: bits of linhaComCaches's argument.
enum Cache { Fundos = 1, Paineis = 2, TodasAsCaches = 3 };

class CachesDoEcra
{
public:
    explicit CachesDoEcra(QWidget *ecra)
    {
        for (QObject *o : ecra->findChildren<QObject *>())
            if (dynamic_cast<ui::KeptBackdrop *>(o))
                m_comFundo.push_back(static_cast<QWidget *>(o->parent()));
        for (QLineEdit *l : ecra->findChildren<QLineEdit *>())
            if (l->style() == ui::CachedPanelStyle::instance())
                m_comPainel.push_back(l);
        if (m_comFundo.empty() || m_comPainel.empty())
            qFatal("the screen's caches were not found");
    }

    void ligar(int caches)
    {
        if ((caches & Fundos) != (m_ligadas & Fundos))
            for (QWidget *w : m_comFundo) {
                if (caches & Fundos) {
                    ui::KeptBackdrop::install(w);
                } else {
                    const QObjectList filhos = w->children();
                    for (QObject *o : filhos)
                        if (dynamic_cast<ui::KeptBackdrop *>(o))
                            delete o;
                    w->setAttribute(Qt::WA_OpaquePaintEvent, false);
                }
            }
        if ((caches & Paineis) != (m_ligadas & Paineis))
            for (QLineEdit *l : m_comPainel)
                l->setStyle((caches & Paineis) ? ui::CachedPanelStyle::instance() : nullptr);
        m_ligadas = caches;
    }

private:
    std::vector<QWidget *> m_comFundo;
    std::vector<QLineEdit *> m_comPainel;
    int m_ligadas = TodasAsCaches;
};

// The journal's rows as the file holds them.
qint64 linhasNaTabela(db::Database &firma)
{
    return firma.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toLongLong();
}

// A program folder whose System/ is the build's, the seed company's file
// as company 1 of 2024 with its journal filled, opened through the
// database module with the program's identity (its working date), and
// the entry screen over it in a window of its own.
struct Ecra {
    QTemporaryDir pasta;
    QTemporaryDir dadosUtilizador; // the user's data folder, kept apart
    std::unique_ptr<TID> identidade;
    std::unique_ptr<TDM> modulo;
    std::unique_ptr<QWidget> janela;
    TFrameLancamentos *frame = nullptr;
    std::vector<QString> contas; // movement accounts of the general chart
    std::unique_ptr<CachesDoEcra> caches;
};

void encherAno(const QString &ficheiro, std::vector<QString> &contas)
{
    db::Database db;
    db.open(ficheiro);
    db::Transaction transaccao(db);
    db::Statement m(db, QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon"));
    while (m.step())
        contas.push_back(m.asString(0));
    std::mt19937 aleatorio(2024);
    auto abaixo = [&](std::size_t n) {
        return std::size_t(std::uniform_int_distribution<std::size_t>(0, n - 1)(aleatorio));
    };
    db::Statement insercao(db, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovNint, MovDia, "
                                              "MovDiario, MovDes, MovDesCod, MovDeb, MovValor, MovTipo, MovErro, "
                                              "MovDataLan, MovSysDate) "
                                              "VALUES (?, '', '', ?, ?, ?, 1, ?, 0, ?, ?, ?, 0, '2024-01-01', '')"));
    for (qint64 i = 0; i < LinhasDoAno; ++i) {
        const bool debito = i % 2 == 0;
        insercao.bind(1, contas[abaixo(contas.size())])
            .bind(2, 1 + int(i * 12 / LinhasDoAno))
            .bind(3, 1 + i / 4)
            .bind(4, 1 + int(abaixo(28)))
            .bind(5, QStringLiteral("Documento %1").arg(i / 4))
            .bind(6, debito)
            .bind(7, Money::fromCents(100))
            .bind(8, debito ? QStringLiteral("1") : QStringLiteral("2"))
            .exec();
    }
    transaccao.commit();
}

// Made once, gone before the application: its windows cannot outlive it.
std::unique_ptr<Ecra> feito;

Ecra &ecra()
{
    if (feito)
        return *feito;
    feito = std::make_unique<Ecra>();
    Ecra &e = *feito;
    const QDir pasta(e.pasta.path());
    QFile::link(QStringLiteral(PELKO_PROGRAM_DIR "/System"), pasta.filePath(QStringLiteral("System")));
    QDir::setCurrent(pasta.path());
    if (!SemearFicheirosIniciais(pasta.path()).ok())
        qFatal("seed files");
    qputenv("XDG_DATA_HOME", e.dadosUtilizador.path().toLocal8Bit());
    e.identidade = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), pasta.path());
    e.identidade->DataTrabalho = QDateTime(QDate(2024, 12, 20), QTime(9, 0));
    pasta.mkpath(QStringLiteral("UserDB/001"));
    const QString firma = QStringLiteral("UserDB/001/SNC_Firma001_2024.abs");
    QFile::copy(pasta.filePath(QStringLiteral("System/Data/Std_SNC_Firma999.abs")), pasta.filePath(firma));
    encherAno(pasta.filePath(firma), e.contas);

    e.modulo = std::make_unique<TDM>();
    e.modulo->DatabaseComum.setDatabaseFileName(QLatin1String(kFicheiroComum));
    e.modulo->DatabaseFirma.setDatabaseFileName(firma);
    e.modulo->DatabaseComum.Connect();
    if (!OpenFirmaTables(false))
        qFatal("company tables");
    e.modulo->PaginaDeLancamentosVisivel = [] { return true; };

    e.janela = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(e.janela.get());
    e.frame = new TFrameLancamentos(e.janela.get());
    layout->addWidget(e.frame);
    e.janela->resize(1200, 700);
    e.janela->show();
    QApplication::setActiveWindow(e.janela.get());
    if (!QTest::qWaitForWindowExposed(e.janela.get()))
        qFatal("window");
    e.frame->FrameEnter();
    ContextoFirma contexto;
    contexto.FirmaActual = 1;
    contexto.AnoActual = 2024;
    contexto.MesActual = 12;
    e.frame->AplicarPeriodo(PrepararPeriodo(contexto, false, true));
    PosicionarDiario(e.modulo->tbPlaMov, 12);
    QApplication::processEvents();
    e.caches = std::make_unique<CachesDoEcra>(e.frame);
    return e;
}

// One line typed and ended with the keypad key, and what it left for the
// event loop: layouts, the grid's geometry and, when painting is on, the
// window painted. A function of its own, so that a profiler can count a
// line (valgrind --tool=callgrind --toggle-collect='*digitarLinha*').
[[gnu::noinline]] void digitarLinha(Ecra &e, std::size_t i)
{
    TFrameLancamentos &f = *e.frame;
    f.EditGer->setText(e.contas[(i * 37) % e.contas.size()]);
    f.EditVal->setText(QStringLiteral("123,45"));
    f.EditDes->setText(QStringLiteral("Factura %1").arg(i));
    QTest::keyClick(f.EditDes, i % 2 == 0 ? Qt::Key_Plus : Qt::Key_Minus, Qt::KeypadModifier);
    QApplication::processEvents();
}

// New documents of period 12, two lines each, debit then credit, so that
// every other line balances its document and the next number comes.
void linhasNoEcra(benchmark::State &state, bool pintada)
{
    Ecra &e = ecra();
    db::Database &firma = e.modulo->DatabaseFirma.database();
    // Google Benchmark calls this more than once: the lines go on.
    static std::size_t i = 0;
    if (i == 0)
        e.frame->EditInt->setValue(int(LinhasDoAno));
    // What is left to paint is painted before the updates go off: Qt keeps
    // the region it could not paint while they were off, and asks for no
    // paint of a window that still holds one.
    QApplication::processEvents();
    e.janela->setUpdatesEnabled(pintada);
    QApplication::processEvents();
    const qint64 antes = linhasNaTabela(firma);
    ContadorDePinturas contador;
    const CpuDividido cpu = CpuDividido::agora();
    for (auto _ : state) {
        const double inicio = tempoDeCpu();
        digitarLinha(e, i);
        state.SetIterationTime(tempoDeCpu() - inicio);
        ++i;
    }
    contarCpuDividido(state, cpu);
    state.counters["pinturas"] = double(contador.pinturas) / double(state.iterations());
    if (linhasNaTabela(firma) - antes != qint64(state.iterations()))
        state.SkipWithError("lines refused");
    else if (pintada && contador.pinturas == 0)
        state.SkipWithError("window not painted");
    // Painted at once, as the window was found, and nothing left to paint.
    if (!pintada) {
        e.janela->setUpdatesEnabled(true);
        e.janela->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}

void linhaNoEcra(benchmark::State &state)
{
    linhasNoEcra(state, state.range(0) != 0);
}

// The painted line with only some of the screen's painting caches on
// (the argument's bits, see Cache), to tell what each one buys.
void linhaComCaches(benchmark::State &state)
{
    Ecra &e = ecra();
    e.caches->ligar(int(state.range(0)));
    linhasNoEcra(state, true);
    e.caches->ligar(TodasAsCaches);
}

// The floor: the same row inserted and committed on the same file.
void insercaoSimples(benchmark::State &state)
{
    Ecra &e = ecra();
    db::Database &firma = e.modulo->DatabaseFirma.database();
    db::Statement insercao(firma, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, "
                                                 "MovDiario, MovNint, MovDes, MovDesCod, MovDeb, MovValor, MovTipo, "
                                                 "MovErro, MovDataLan, MovSysDate) "
                                                 "VALUES (?, '', '', 12, 20, 1, ?, ?, 0, ?, ?, ?, 0, ?, '')"));
    static std::size_t i = 0;
    const CpuDividido cpu = CpuDividido::agora();
    for (auto _ : state) {
        const double inicio = tempoDeCpu();
        const bool debito = i % 2 == 0;
        db::Transaction transaccao(firma);
        insercao.bind(1, e.contas[(i * 37) % e.contas.size()])
            .bind(2, 2 * LinhasDoAno + qint64(i / 2))
            .bind(3, QStringLiteral("Factura %1").arg(i))
            .bind(4, debito)
            .bind(5, Money::fromCents(12345))
            .bind(6, debito ? QStringLiteral("1") : QStringLiteral("2"))
            .bind(7, QDate(2024, 12, 20));
        insercao.exec();
        transaccao.commit();
        state.SetIterationTime(tempoDeCpu() - inicio);
        ++i;
    }
    contarCpuDividido(state, cpu);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char **argv)
{
    // --linhas=N and --linhas-por-corrida=N are this program's own; Google
    // Benchmark takes the rest.
    std::vector<char *> argumentos;
    benchmark::IterationCount porCorrida = 0;
    bool tempoPedido = false;
    for (int a = 0; a < argc; ++a) {
        if (std::strncmp(argv[a], "--linhas=", 9) == 0)
            LinhasDoAno = std::max<qint64>(4, QByteArray(argv[a] + 9).toLongLong());
        else if (std::strncmp(argv[a], "--linhas-por-corrida=", 21) == 0)
            porCorrida = std::max<qint64>(1, QByteArray(argv[a] + 21).toLongLong());
        else {
            tempoPedido = tempoPedido || std::strncmp(argv[a], "--benchmark_min_time=", 21) == 0;
            argumentos.push_back(argv[a]);
        }
    }
    // Each run for 3 seconds or more, unless told how long; or, for a
    // profiler counting lines, as many lines as asked, the same in every run.
    const auto medir = [porCorrida, tempoPedido](benchmark::internal::Benchmark *b) {
        b->Unit(benchmark::kMicrosecond)->UseManualTime();
        if (porCorrida > 0)
            b->Iterations(porCorrida);
        else if (!tempoPedido)
            b->MinTime(3.0);
    };
    medir(benchmark::RegisterBenchmark("insercaoSimples", insercaoSimples));
    // Argument 1: with the window painted after each line.
    medir(benchmark::RegisterBenchmark("linhaNoEcra", linhaNoEcra)->Arg(1)->Arg(0));
    medir(benchmark::RegisterBenchmark("linhaComCaches", linhaComCaches)->DenseRange(0, TodasAsCaches));

    int n = int(argumentos.size());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aplicacao(n, argumentos.data());
    benchmark::Initialize(&n, argumentos.data());
    if (benchmark::ReportUnrecognizedArguments(n, argumentos.data()))
        return 1;
    benchmark::AddCustomContext("linhas", std::to_string(LinhasDoAno));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    feito.reset();
    return 0;
}
