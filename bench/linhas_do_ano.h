#pragma once

// How many journal lines the benchmarks' generated year has: a million
// unless PELKO_BENCH_LINHAS says otherwise (100000 for a smaller year).
#include <QtGlobal>

inline constexpr int kLinhas = 1000000;

inline int linhasDoAno()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("PELKO_BENCH_LINHAS", &ok);
    return ok && n >= 2 ? n : kLinhas;
}
