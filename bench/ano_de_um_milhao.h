#pragma once

// A company-year of 1,000,000 journal lines for the report benchmarks,
// made once per program, and the same postings as a ledger journal for
// the ledger program to compare with.
#include "core/charts/roll_up.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "reports/runner/query_mapas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>
#include <random>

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
inline Ano &ano()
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

} // namespace
