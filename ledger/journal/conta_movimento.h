#pragma once

#include "core/charts/chart.h"

#include <QString>

namespace db
{
class Database;
}

// True when the chart has the account, exactly as written, with type "M"
// (an account that takes amounts).
bool ContaDeMovimento(db::Database &firma, Chart chart, const QString &codigo);
