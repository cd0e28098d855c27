#pragma once

#include <QString>

#include <array>

// The three charts of accounts of a company-year file and the names of
// their tables and fields. Balance columns are named from the chart's
// debit or credit prefix followed by the period index (PLADEB0 ...
// PLACRE15).
enum class Chart { Geral = 1, Analitico = 2, Custos = 3 };

inline constexpr std::array<Chart, 3> AllCharts = {Chart::Geral, Chart::Analitico, Chart::Custos};

// Number of balance columns per side: opening, twelve months,
// adjustments, closing and one column the entry screen does not post to.
inline constexpr int PeriodColumns = 16;

struct ChartInfo {
    Chart chart;
    const char *table;        // PLA_GER
    const char *codeField;    // PlaCon
    const char *typeField;    // PlaTip
    const char *descField;    // PlaDes
    const char *debitPrefix;  // PLADEB
    const char *creditPrefix; // PLACRE
};

const ChartInfo &chartInfo(Chart chart);

// The chart a field name belongs to, by its first three letters ("PlaCon"
// -> Geral, "AnaCon" -> Analitico, "CusCon" -> Custos). False when the
// prefix names no chart.
bool chartOfField(const QString &fieldName, Chart *chart);

// The field of PLA_MOV that names an account of the chart ("MovCon",
// "MovAna", "MovCus").
const char *journalField(Chart chart);

// "PLADEB3": the balance column of a side and period (0..15).
QString balanceColumn(Chart chart, bool debit, int period);
