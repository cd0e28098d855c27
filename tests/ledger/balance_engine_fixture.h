#pragma once

// A small company file for the balance engine tests: the company tables
// created from their declarations in a temporary folder, with helpers to
// add accounts and journal lines and to compare the charts before and
// after.
#include "core/charts/chart.h"
#include "core/charts/chart_rows.h"
#include "core/schema/company_schema.h"
#include "ledger/balance_engine/journal_line.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/types/money.h"

#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

inline void PrintTo(const Money &value, std::ostream *out)
{
    *out << value.toString(4, false).toStdString();
}

inline QString chartLetter(Chart chart)
{
    return chart == Chart::Geral       ? QStringLiteral("G")
           : chart == Chart::Analitico ? QStringLiteral("A")
                                       : QStringLiteral("C");
}

// One account as stored: type, description and the 32 balance columns
// ("NULL" or the raw count) in stored order.
struct StoredAccount {
    QString type;
    QString description;
    QStringList columns;
    bool operator==(const StoredAccount &) const = default;
};

// Keyed "G:2111", "A:911", "C:C11".
using ChartSnapshot = QMap<QString, StoredAccount>;

class CompanyFile
{
public:
    CompanyFile()
    {
        EXPECT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("SNC_Firma001_2024.abs"));
        db::Database::create(m_path);
        db.open(m_path);
        db::Transaction transaction(db);
        for (const db::TableDef &table : companyTables())
            db.createTable(table);
        transaction.commit();
    }

    const QString &path() const { return m_path; }

    void addAccount(Chart chart, const QString &code, const QString &type, const QString &description = QString())
    {
        const ChartInfo &c = chartInfo(chart);
        db.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (:type, :code, :description)")
                    .arg(QLatin1String(c.table), QLatin1String(c.typeField), QLatin1String(c.codeField),
                         QLatin1String(c.descField)),
                {{QStringLiteral("type"), type},
                 {QStringLiteral("code"), code},
                 {QStringLiteral("description"), description}});
    }

    // Every balance column of every chart made empty, as in files written
    // before empty columns were filled.
    void emptyAllBalances()
    {
        for (Chart chart : AllCharts)
            db.exec(QStringLiteral("UPDATE %1 SET %2")
                        .arg(QLatin1String(chartInfo(chart).table),
                             balanceColumnList(chart, QStringLiteral("%1 = NULL"), QStringLiteral(", "))));
    }

    qint64 addLine(const JournalLine &line, qint64 nint = 1)
    {
        db::Statement insert(db, QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovNint, "
                                                "MovDeb, MovValor) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        insert.bind(1, line.MovCon).bind(2, line.MovAna).bind(3, line.MovCus).bind(4, line.MovMes);
        insert.bind(5, nint).bind(6, line.MovDeb).bind(7, line.MovValor).exec();
        return db.lastInsertId();
    }

    ChartSnapshot snapshot()
    {
        ChartSnapshot out;
        for (Chart chart : AllCharts) {
            const ChartInfo &c = chartInfo(chart);
            db::Statement select(db, QStringLiteral("SELECT %2, %3, %4, %5 FROM %1")
                                         .arg(QLatin1String(c.table), QLatin1String(c.codeField),
                                              QLatin1String(c.typeField), QLatin1String(c.descField),
                                              balanceColumnList(chart, QStringLiteral("%1"), QStringLiteral(", "))));
            while (select.step()) {
                StoredAccount account{select.asString(1), select.asString(2), {}};
                for (int i = 0; i < 2 * PeriodColumns; ++i)
                    account.columns << (select.isNull(3 + i) ? QStringLiteral("NULL")
                                                             : QString::number(select.asInteger(3 + i)));
                out.insert(chartLetter(chart) + QLatin1Char(':') + select.asString(0), account);
            }
        }
        return out;
    }

    db::Database db;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

inline QString columnName(const QString &key, int index)
{
    const Chart chart = key.startsWith(u'G') ? Chart::Geral : key.startsWith(u'A') ? Chart::Analitico : Chart::Custos;
    return balanceColumn(chart, index % 2 == 0, index / 2);
}

// What changed between two snapshots: "G+7111:M:description" for an
// account that appeared, "G:2111:PLADEB3=1000000" for a column whose value
// changed (a new account's columns are compared with 0, their default).
inline QStringList changesBetween(const ChartSnapshot &before, const ChartSnapshot &after)
{
    QStringList changes;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        StoredAccount old;
        if (before.contains(it.key())) {
            old = before.value(it.key());
        } else {
            changes << it.key().left(1) + QLatin1Char('+') + it.key().mid(2) + QLatin1Char(':') + it->type +
                           QLatin1Char(':') + it->description;
            for (int i = 0; i < 2 * PeriodColumns; ++i)
                old.columns << QStringLiteral("0");
        }
        for (int i = 0; i < 2 * PeriodColumns; ++i)
            if (old.columns.value(i) != it->columns.value(i))
                changes << it.key() + QLatin1Char(':') + columnName(it.key(), i) + QLatin1Char('=') +
                               it->columns.value(i);
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changes << QStringLiteral("removed ") + it.key();
    changes.sort();
    return changes;
}
