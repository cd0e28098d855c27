// The periodic VAT return of the first quarter on a company-year of
// 1,000,000 journal lines, to the first preview page: the general chart
// read, every row of the shipped VAT table evaluated, the layout prepared
// with its variables. Beside it, plain SQLite sums of the same accounts
// and months: over the journal lines, and over the chart's period columns.
#include "reports/statements/iva_periodico.h"
#include "core/charts/roll_up.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "main_com_janelas.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/report_runner.h"
#include "reports/statements/form_mapa_demonstracao.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace
{

constexpr int kLinhas = 1000000;

struct Ano {
    QTemporaryDir dir;
    db::Database firma;
    db::Database comum;
    std::vector<LinhaTabIvaMes> linhas;
};

// A company-year copied from the installation's empty company template,
// with kLinhas balanced lines over its movement accounts (a fifth of them
// on the VAT, sales and purchase accounts the return reads), the balances
// rebuilt; the common template with its shipped VAT rows.
Ano &ano()
{
    static std::unique_ptr<Ano> a = [] {
        auto out = std::make_unique<Ano>();
        const QString programa = QStringLiteral(PELKO_PROGRAM_DIR);
        const QString firma = out->dir.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
        const QString comum = out->dir.filePath(QStringLiteral("SNC_DbFirmas.abs"));
        QFile::copy(programa + QStringLiteral("/System/Data/Std_SNC_Firma000.abs"), firma);
        QFile::copy(programa + QStringLiteral("/System/Data/Std_SNC_DbFirmas.abs"), comum);
        for (const QString &f : {firma, comum})
            QFile(f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        out->firma.open(firma);
        out->comum.open(comum);
        out->linhas = LerTabIvaMes(out->comum);

        QStringList contas;
        db::Statement m(out->firma, QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon"));
        while (m.step())
            contas << m.asString(0);
        const QStringList iva = {QStringLiteral("711"),   QStringLiteral("721"),   QStringLiteral("24331"),
                                 QStringLiteral("24321"), QStringLiteral("24323"), QStringLiteral("24341")};

        std::mt19937_64 gerador(2024);
        db::Transaction t(out->firma);
        db::Statement insert(out->firma, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovNint, "
                                                        "MovDeb, MovValor, MovTipo) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (int doc = 1; doc <= kLinhas / 2; ++doc) {
            const int mes = 1 + int(gerador() % 12);
            const qint64 centimos = 1 + qint64(gerador() % 10000000);
            const QString deb = contas.at(int(gerador() % unsigned(contas.size())));
            const QString cre = doc % 5 == 0 ? iva.at(int(gerador() % unsigned(iva.size())))
                                             : contas.at(int(gerador() % unsigned(contas.size())));
            for (bool debito : {true, false}) {
                insert.bind(1, debito ? deb : cre).bind(2, mes).bind(3, 1 + int(gerador() % 28)).bind(4, doc);
                insert.bind(5, debito).bind(6, Money::fromCents(centimos)).bind(7, debito ? "1" : "2").exec();
            }
        }
        FastRebuildBalances(out->firma, DefaultRollUpLimit, {});
        t.commit();
        QDir::setCurrent(programa);
        return out;
    }();
    return *a;
}

// The return as the print button makes it, up to the first page.
void primeiraPagina(benchmark::State &state)
{
    Ano &a = ano();
    for (auto _ : state) {
        const PlanoValores plano = PlanoValores::Ler(a.firma);
        const CelulasMapa celulas = CalcularIvaMes(plano, LerTabIvaMes(a.comum), MesesDoItemIva(0));
        PrepareReport(QStringLiteral(PELKO_PROGRAM_DIR "/System/Reports/MapaIvaMes.fr3"), false, true);
        DefinirCategoria(QStringLiteral(" Opções deste mapa"));
        DefinirVariaveisMapa(VariaveisIvaMes(TituloIvaMes(0, 2024), false, celulas));
        if (!frxReport1().prepare())
            state.SkipWithError(frxReport1().errorText().toStdString().c_str());
    }
}

// The accounts the shipped rows name.
QStringList contasDasLinhas(const std::vector<LinhaTabIvaMes> &linhas)
{
    QSet<QString> contas;
    for (const LinhaTabIvaMes &l : linhas)
        for (const QString *lista :
             {&l.listas.somaDebito, &l.listas.somaCredito, &l.listas.menosDebito, &l.listas.menosCredito})
            for (const QString &conta : LinhasDaLista(*lista))
                if (!conta.isEmpty())
                    contas << conta;
    return QStringList(contas.begin(), contas.end());
}

// "?,?,..." for the accounts of an IN list, and their values bound.
QString marcasDe(const QStringList &contas)
{
    QStringList marcas;
    for (qsizetype i = 0; i < contas.size(); ++i)
        marcas << QStringLiteral("?");
    return marcas.join(QLatin1Char(','));
}

void ligarContas(db::Statement &soma, const QStringList &contas)
{
    soma.reset();
    for (qsizetype i = 0; i < contas.size(); ++i)
        soma.bind(int(i) + 1, contas.at(i));
}

// The same accounts and months summed straight from the journal lines, by
// account and side, as one would without the program's balances.
void somaDiario(benchmark::State &state)
{
    Ano &a = ano();
    const QStringList contas = contasDasLinhas(a.linhas);
    db::Statement soma(a.firma, QStringLiteral("SELECT MovCon, MovDeb, SUM(MovValor) FROM PLA_MOV WHERE MovMes "
                                               "BETWEEN 1 AND 3 AND MovCon IN (%1) GROUP BY MovCon, MovDeb")
                                    .arg(marcasDe(contas)));
    for (auto _ : state) {
        ligarContas(soma, contas);
        qint64 total = 0;
        while (soma.step())
            total += soma.asMoney(2).raw();
        benchmark::DoNotOptimize(total);
    }
}

// The same accounts and months summed from the chart's period columns.
void somaPlano(benchmark::State &state)
{
    Ano &a = ano();
    const QStringList contas = contasDasLinhas(a.linhas);
    db::Statement soma(a.firma, QStringLiteral("SELECT SUM(COALESCE(PLADEB1, 0) + COALESCE(PLADEB2, 0) + "
                                               "COALESCE(PLADEB3, 0)), SUM(COALESCE(PLACRE1, 0) + COALESCE(PLACRE2, "
                                               "0) + COALESCE(PLACRE3, 0)) FROM PLA_GER WHERE PlaCon IN (%1)")
                                    .arg(marcasDe(contas)));
    for (auto _ : state) {
        ligarContas(soma, contas);
        soma.step();
        benchmark::DoNotOptimize(soma.asMoney(0).raw() + soma.asMoney(1).raw());
    }
}

BENCHMARK(primeiraPagina)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(somaDiario)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(somaPlano)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

PELKO_BENCHMARK_MAIN_COM_JANELAS()
