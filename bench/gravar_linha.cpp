// Posting typed journal lines one at a time on a year of 1,000,000 lines:
// the whole road of the entry screen (line and balances in one
// transaction with the document's error flag, then the document's totals
// and its check) beside a bare insert and commit of the same row.
#include "ledger/journal/gravar_linha.h"
#include "core/schema/company_schema.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{

// Generates one company-year in a temporary folder and times three ways of storing a line in it,
// from the full posting down to a plain insert. ano() makes the year once, before the timed loop
// of whichever benchmark asks first. The benchmarks open their own connections to the same file,
// so rows stored by one run are still there for the next. linhaNumero() turns a running counter
// into a line, and the counters start far apart to keep document numbers from meeting.
constexpr qint64 LinhasDoAno = 1'000'000;

// Holds paths, not open connections; the QTemporaryDir deletes the folder and both files when the
// struct is destroyed.
struct AnoGerado {
    QTemporaryDir pasta;
    QString firma;
    QString comum;
    std::vector<QString> contas; // movement accounts of the general chart
};

// 8 classes, 48 ledger accounts, 192 intermediate and 576 movement
// accounts; the journal spread over twelve periods, four lines a
// document.
AnoGerado &ano()
{
    // Google Benchmark may call a function several times while it settles the iteration count; the
    // static keeps those calls from filling the year again.
    static std::unique_ptr<AnoGerado> gerado;
    if (gerado)
        return *gerado;
    gerado = std::make_unique<AnoGerado>();
    AnoGerado &a = *gerado;
    a.firma = a.pasta.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
    a.comum = a.pasta.filePath(QStringLiteral("SNC_DbFirmas.abs"));
    db::Database::create(a.comum);
    {
        db::Database comum;
        comum.open(a.comum);
        comum.exec(QStringLiteral("CREATE TABLE Tab_Lanca (LanCodigo INTEGER, LanAuto INTEGER, LanConta1 TEXT, "
                                  "LanPerIva1 INTEGER, LanContaIva1 TEXT, LanIva50 INTEGER)"));
    }
    db::Database::create(a.firma);
    db::Database db;
    db.open(a.firma);
    db::Transaction transaccao(db);
    for (const db::TableDef &table : companyTables())
        db.createTable(table);
    db::Statement ger(db, QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES (?, ?, ?)"));
    auto conta = [&](const char *tipo, const QString &codigo) {
        ger.bind(1, tipo).bind(2, codigo).bind(3, QStringLiteral("Conta ") + codigo).exec();
    };
    for (int c = 1; c <= 8; ++c) {
        const QString classe = QString::number(c);
        conta("C", classe);
        for (int r = 1; r <= 6; ++r) {
            const QString razao = classe + QString::number(r);
            conta("R", razao);
            for (int i = 1; i <= 4; ++i) {
                const QString inter = razao + QString::number(i);
                conta("I", inter);
                for (int m = 1; m <= 3; ++m) {
                    // The parent's three digits plus a padded multiple of 7: class 1, r 2, i 3, m
                    // 2 gives 123 and 014, so 123014.
                    const QString codigo = inter + QStringLiteral("%1").arg(m * 7, 3, 10, QLatin1Char('0'));
                    conta("M", codigo);
                    a.contas.push_back(codigo);
                }
            }
        }
    }
    std::mt19937 aleatorio(2024);
    // Needs n of at least 1, since n - 1 would wrap round at zero.
    auto abaixo = [&](std::size_t n) {
        return std::size_t(std::uniform_int_distribution<std::size_t>(0, n - 1)(aleatorio));
    };
    db::Statement insercao(db, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovNint, MovDia, MovDiario, "
                                              "MovDes, MovDeb, MovValor, MovTipo, MovErro) "
                                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"));
    // Integer division walks through the periods in order: i = 83,333 gives 999,996 / 1,000,000 =
    // 0, period 1, and i = 83,334 gives period 2. Four lines share a number, two debits and two
    // credits of equal value, so the documents balance and MovErro can be 0.
    for (qint64 i = 0; i < LinhasDoAno; ++i) {
        const bool debito = i % 2 == 0;
        insercao.bind(1, a.contas[abaixo(a.contas.size())])
            .bind(2, 1 + int(i * 12 / LinhasDoAno))
            .bind(3, 1 + i / 4)
            .bind(4, 1 + int(abaixo(28)))
            .bind(5, 1)
            .bind(6, QStringLiteral("Documento %1").arg(i / 4))
            .bind(7, debito)
            .bind(8, Money::fromCents(100))
            .bind(9, debito ? QStringLiteral("1") : QStringLiteral("2"))
            .exec();
    }
    transaccao.commit();
    return a;
}

// Lines of new documents of period 12, two a document, debit then
// credit, so that every other line balances its document.
LinhaLancamento linhaNumero(const AnoGerado &a, std::size_t i)
{
    LinhaLancamento l;
    // 37 shares no factor with the 576 accounts, so the stride reaches them all before repeating
    // one, and a document's two lines fall on different accounts.
    l.MovCon = a.contas[(i * 37) % a.contas.size()];
    l.MovMes = 12;
    l.MovDia = 20;
    l.MovDiario = 1;
    l.MovNint = LinhasDoAno + qint64(i / 2);
    l.MovDes = QStringLiteral("Factura %1").arg(i);
    l.MovValor = Money::fromCents(12345);
    l.Lado = i % 2 == 0 ? LadoLinha::Debito : LadoLinha::Credito;
    l.MovDataLan = QDate(2024, 12, 20);
    return l;
}

void lancarLinha(benchmark::State &state)
{
    AnoGerado &a = ano();
    db::Database firma, comum;
    firma.open(a.firma);
    comum.open(a.comum);
    GravacaoLancamentos gravacao(firma, comum);
    const OpcoesLancamentos opcoes;
    // Static, so a further call goes on with the next line; a run that stops after a debit leaves
    // the credit to the following one.
    static std::size_t i = 0;
    for (auto _ : state) {
        const ResultadoLancamento r = gravacao.LancarLinha(linhaNumero(a, i++), opcoes);
        if (!r.gravacao.linhaGravada)
            state.SkipWithError("line refused");
        benchmark::DoNotOptimize(r.apos.documentoEquilibrado);
    }
    state.SetItemsProcessed(state.iterations());
}

// The posting alone, without reading the totals and checking the
// document afterwards.
void gravarLinha(benchmark::State &state)
{
    AnoGerado &a = ano();
    db::Database firma, comum;
    firma.open(a.firma);
    comum.open(a.comum);
    GravacaoLancamentos gravacao(firma, comum);
    const OpcoesLancamentos opcoes;
    // First document 251,000,000, that is 1,000,000 + 500,000,000 / 2.
    static std::size_t i = 500'000'000;
    for (auto _ : state) {
        const ResultadoGravacao r = gravacao.GravarLinha(linhaNumero(a, i++), opcoes);
        if (!r.linhaGravada)
            state.SkipWithError("line refused");
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: the same row inserted and committed, nothing else.
void insercaoSimples(benchmark::State &state)
{
    AnoGerado &a = ano();
    db::Database firma;
    firma.open(a.firma);
    // Prepared once, outside the timing. Literals take no parameter number, so MovMes is 2
    // although it is the fourth column.
    db::Statement insercao(firma, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, "
                                                 "MovDiario, MovNint, MovDes, MovDesCod, MovDeb, MovValor, MovTipo, "
                                                 "MovErro, MovDataLan, MovSysDate) "
                                                 "VALUES (?, '', '', ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, ?, '')"));
    static std::size_t i = 1'000'000'000;
    for (auto _ : state) {
        const LinhaLancamento l = linhaNumero(a, i++);
        // Opened inside the loop so that every row pays for its own commit, as a line posted alone
        // does.
        db::Transaction transaccao(firma);
        insercao.bind(1, l.MovCon).bind(2, l.MovMes).bind(3, l.MovDia).bind(4, l.MovDiario).bind(5, l.MovNint);
        insercao.bind(6, l.MovDes).bind(7, l.MovDeb()).bind(8, l.MovValor).bind(9, l.MovTipo()).bind(10, l.MovDataLan);
        insercao.exec();
        transaccao.commit();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

// Benchmarks run in registration order by default, so the other two find the floor's rows already
// in the journal.
BENCHMARK(insercaoSimples)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(gravarLinha)->Unit(benchmark::kMicrosecond)->MinTime(3.0);
BENCHMARK(lancarLinha)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

BENCHMARK_MAIN();
