#include "core/charts/chart.h"

namespace
{
constexpr ChartInfo kCharts[] = {
    {Chart::Geral, "PLA_GER", "PlaCon", "PlaTip", "PlaDes", "PLADEB", "PLACRE"},
    {Chart::Analitico, "PLA_ANA", "AnaCon", "AnaTip", "AnaDes", "ANADEB", "ANACRE"},
    {Chart::Custos, "PLA_CUS", "CusCon", "CusTip", "CusDes", "CUSDEB", "CUSCRE"},
};
}

const ChartInfo &chartInfo(Chart chart)
{
    return kCharts[static_cast<int>(chart) - 1];
}

bool chartOfField(const QString &fieldName, Chart *chart)
{
    const QString prefix = fieldName.left(3).toUpper();
    for (const auto &c : kCharts)
        if (prefix == QLatin1String(c.table).mid(4, 3)) {
            if (chart)
                *chart = c.chart;
            return true;
        }
    return false;
}

QString balanceColumn(Chart chart, bool debit, int period)
{
    const ChartInfo &c = chartInfo(chart);
    return QLatin1String(debit ? c.debitPrefix : c.creditPrefix) + QString::number(period);
}

const char *journalField(Chart chart)
{
    switch (chart) {
    case Chart::Geral:
        return "MovCon";
    case Chart::Analitico:
        return "MovAna";
    case Chart::Custos:
        return "MovCus";
    }
    return "MovCon";
}
