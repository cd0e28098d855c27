#pragma once

#include "core/charts/chart.h"
#include "platform/types/money.h"

#include <QString>

#include <array>
#include <optional>

namespace db
{
class Database;
}

// The 16 debit and 16 credit period columns of one account. An empty
// (NULL) column reads as 0.
struct ChartBalances {
    std::array<Money, PeriodColumns> debit{};
    std::array<Money, PeriodColumns> credit{};
};

// The balance columns of the account with that code (compared exactly,
// case-sensitively); nullopt when the chart has no such account.
std::optional<ChartBalances> readChartBalances(db::Database &db, Chart chart, const QString &code);

// The sum of the columns `first` to `last` inclusive. A range whose last
// period is below its first is empty and gives 0; otherwise both ends must
// be periods 0..15 (std::out_of_range).
Money sumPeriods(const std::array<Money, PeriodColumns> &columns, int first, int last);

// True when the debit or the credit total of periods 0..15 is not 0: an
// account whose debits and credits cancel out still has movements.
bool hasValues(const ChartBalances &balances);

// The period sums and movement tests of each chart, on an account's
// balances already read, or read by code (an account that does not exist
// has no movements and sums to 0).
Money SumPlaGerDebits(const ChartBalances &account, int first, int last);
Money SumPlaGerCredits(const ChartBalances &account, int first, int last);
Money SumPlaAnaDebits(const ChartBalances &account, int first, int last);
Money SumPlaAnaCredits(const ChartBalances &account, int first, int last);
Money SumPlaCusDebits(const ChartBalances &account, int first, int last);
Money SumPlaCusCredits(const ChartBalances &account, int first, int last);

Money SumPlaGerDebits(db::Database &db, const QString &code, int first, int last);
Money SumPlaGerCredits(db::Database &db, const QString &code, int first, int last);
Money SumPlaAnaDebits(db::Database &db, const QString &code, int first, int last);
Money SumPlaAnaCredits(db::Database &db, const QString &code, int first, int last);
Money SumPlaCusDebits(db::Database &db, const QString &code, int first, int last);
Money SumPlaCusCredits(db::Database &db, const QString &code, int first, int last);

bool PlaGerHasValues(const ChartBalances &account);
bool PlaAnaHasValues(const ChartBalances &account);
bool PlaCusHasValues(const ChartBalances &account);

bool PlaGerHasValues(db::Database &db, const QString &code);
bool PlaAnaHasValues(db::Database &db, const QString &code);
bool PlaCusHasValues(db::Database &db, const QString &code);
