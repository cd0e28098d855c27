#pragma once

// A company-year of 1,000,000 journal lines for the report benchmarks,
// made once per program, and the same postings as a ledger journal for
// the ledger program to compare with.
//
// The year is made by a child process (a fork of the benchmark) that
// writes both files and ends: the benchmark's own process only opens the
// finished file, so the peak memory it measures is the work's, not the
// making of the year's. PELKO_BENCH_LINHAS sets another number of lines
// (100000 for a smaller year). PELKO_BENCH_ANO names a folder where the
// year is kept between runs: a year of the same number of lines found
// there is opened instead of being made again.
#include "core/charts/roll_up.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "reports/runner/query_mapas.h"

#include "linhas_do_ano.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct Ano {
    QTemporaryDir dir;
    QString firma;
    QString diario; // the same postings as a ledger journal
    db::Database db;
};

// Writes the company-year `firma`, copied from the installation's empty
// company template, with `linhas` balanced lines (pairs) over its movement
// accounts, each document in one of five journals and described by its
// number, the balances built by the balance engine's rebuild; and the
// ledger journal `diario` of the same postings.
inline void escreverAno(const QString &firma, const QString &diario, int linhas)
{
    const QString programa = QStringLiteral(PELKO_PROGRAM_DIR);
    QFile::copy(programa + QStringLiteral("/System/Data/Std_SNC_Firma000.abs"), firma);
    QFile(firma).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db::Database db;
    db.open(firma);

    QStringList contas;
    db::Statement m(db, QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon"));
    while (m.step())
        contas << m.asString(0);

    QFile f(diario);
    f.open(QIODevice::WriteOnly);
    QTextStream texto(&f);

    std::mt19937_64 gerador(2024);
    // The journals come from a generator of their own: the lines' other
    // values are the ones the years of earlier runs had.
    std::mt19937 diarios(33);
    db::Transaction t(db);
    db::Statement insert(db, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovNint, MovDeb, "
                                            "MovValor, MovTipo, MovDiario, MovDes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int doc = 1; doc <= linhas / 2; ++doc) {
        const int mes = int(gerador() % 15);
        const int dia = 1 + int(gerador() % 28);
        const qint64 centimos = 1 + qint64(gerador() % 10000000);
        const QString deb = contas.at(int(gerador() % unsigned(contas.size())));
        const QString cre = contas.at(int(gerador() % unsigned(contas.size())));
        const int diario = 1 + int(diarios() % 5);
        const QString descricao = QStringLiteral("Doc %1").arg(doc);
        for (bool debito : {true, false}) {
            insert.bind(1, debito ? deb : cre).bind(2, mes).bind(3, dia).bind(4, doc).bind(5, debito);
            insert.bind(6, Money::fromCents(centimos)).bind(7, debito ? "1" : "2").bind(8, diario);
            insert.bind(9, descricao).exec();
        }
        // Opening, adjustments and closing fall on the year's first and last days.
        const QString data =
            mes == 0 ? QStringLiteral("2024/01/01")
            : mes > 12
                ? QStringLiteral("2024/12/31")
                : QStringLiteral("2024/%1/%2").arg(mes, 2, 10, QLatin1Char('0')).arg(dia, 2, 10, QLatin1Char('0'));
        const QString valor = QStringLiteral("%1.%2").arg(centimos / 100).arg(centimos % 100, 2, 10, QLatin1Char('0'));
        texto << data << ' ' << descricao << "\n    G:" << deb << "  " << valor << "\n    G:" << cre << "  -" << valor
              << "\n\n";
    }
    FastRebuildBalances(db, DefaultRollUpLimit, {});
    t.commit();
    texto.flush();
    if (!f.flush())
        throw std::runtime_error("ledger journal not written");
}

// The year, made on first use by a child process and then opened here.
inline Ano &ano()
{
    static std::unique_ptr<Ano> a = [] {
        auto out = std::make_unique<Ano>();
        const int linhas = linhasDoAno();
        const QString guardado = qEnvironmentVariable("PELKO_BENCH_ANO");
        // A kept year lies in a folder named by its number of lines.
        const QDir pasta(guardado.isEmpty() ? out->dir.path() : guardado + QStringLiteral("/%1").arg(linhas));
        if (!guardado.isEmpty())
            pasta.mkpath(QStringLiteral("."));
        out->firma = pasta.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
        out->diario = pasta.filePath(QStringLiteral("diario.ledger"));
        auto abrir = [&out] {
            out->db.open(out->firma);
            QueryMapas().setDatabase(&out->db);
            QDir::setCurrent(QStringLiteral(PELKO_PROGRAM_DIR));
            return std::move(out);
        };
        if (!guardado.isEmpty() && QFile::exists(out->firma) && QFile::exists(out->diario))
            return abrir();
        QFile::remove(out->firma);
        QFile::remove(out->diario);
        std::fflush(nullptr);
        const pid_t filho = fork();
        if (filho == 0) {
            // The child writes and leaves at once: no destructor of the
            // parent's objects (the temporary folder above) runs here.
            int codigo = 0;
            try {
                escreverAno(out->firma, out->diario, linhas);
            } catch (...) {
                codigo = 1;
            }
            _exit(codigo);
        }
        int estado = 0;
        if (filho < 0 || waitpid(filho, &estado, 0) != filho || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
            std::fprintf(stderr, "the year of %d lines could not be made\n", linhas);
            QFile::remove(out->firma);
            QFile::remove(out->diario);
            std::exit(1);
        }
        return abrir();
    }();
    return *a;
}

} // namespace
