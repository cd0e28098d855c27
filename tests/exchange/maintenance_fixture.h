#pragma once

// The exchange fixture with what the maintenance tests compare: every
// balance of the three charts, the balances a line by line rebuild from
// the journal gives, and the bytes of a file.
#include "exchange_fixture.h"

#include "core/charts/chart_rows.h"
#include "ledger/balance_engine/rebuild_balances.h"

#include <QStringList>

class MaintenanceTest : public ExchangeTest
{
protected:
    QString ficheiroFirma() const { return pasta.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2024.abs")); }
    QString ficheiroComum() const { return pasta.filePath(QStringLiteral("UserDB/SNC_DbFirmas.abs")); }

    // The company file held as the maintenance holds it.
    void reabrirExclusivo()
    {
        modulo->DatabaseFirma.Disconnect();
        modulo->DatabaseFirma.setExclusive(true);
        modulo->DatabaseFirma.Connect();
    }

    // Every balance column of the three charts, one text per account.
    QStringList saldos()
    {
        QStringList out;
        for (Chart chart : AllCharts) {
            const ChartInfo &c = chartInfo(chart);
            db::Statement q(firma(), QStringLiteral("SELECT %1 || ':' || %2 FROM %3 ORDER BY %1")
                                         .arg(QLatin1String(c.codeField),
                                              balanceColumnList(chart, QStringLiteral("COALESCE(%1, 0)"),
                                                                QStringLiteral(" || ',' || ")),
                                              QLatin1String(c.table)));
            while (q.step())
                out << QString::number(int(chart)) + QLatin1Char('/') + q.asString(0);
        }
        return out;
    }

    // The balances that posting every journal line again, one at a time
    // through the balance engine, gives; the file is left as it was.
    QStringList saldosDoDiario()
    {
        db::Transaction t(firma());
        EXPECT_TRUE(RebuildBalances(firma(), 10, {}));
        const QStringList out = saldos();
        t.rollback();
        return out;
    }

    // Puts a wrong value in every balance column of the general chart.
    void estragarSaldos()
    {
        firma().exec(QStringLiteral("UPDATE PLA_GER SET %1")
                         .arg(balanceColumnList(Chart::Geral, QStringLiteral("%1 = 7"), QStringLiteral(", "))));
    }

    void anoNaLista()
    {
        comum().exec(QStringLiteral("DELETE FROM FirmasControl WHERE FNumero = 1"));
        comum().insert(QStringLiteral("FirmasControl"),
                       {{QStringLiteral("FNumero"), 1}, {QStringLiteral("FAno"), 2024}, {QStringLiteral("FMes"), 3}});
    }

    // `n` balanced documents of two lines over a few movement accounts.
    void documentos(int n, int mes = 3)
    {
        const QString contas[] = {QStringLiteral("2111"), QStringLiteral("6221"), QStringLiteral("2211")};
        db::Transaction t(firma());
        for (int d = 1; d <= n; ++d) {
            const qint64 valor = 100 + d * 37;
            lancar({1, mes, 1 + d % 28, d, contas[d % 3], true, valor, QStringLiteral("D")});
            lancar({1, mes, 1 + d % 28, d, contas[(d + 1) % 3], false, valor, QStringLiteral("C")});
        }
        t.commit();
    }
};
