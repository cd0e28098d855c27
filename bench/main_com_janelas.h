#pragma once

// BENCHMARK_MAIN for the benchmarks that build windows or reports: they
// need a QApplication, on the offscreen platform so no display is needed.

#include <QApplication>

#include <benchmark/benchmark.h>

#define PELKO_BENCHMARK_MAIN_COM_JANELAS()                                                                             \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                       \
        QApplication aplicacao(argc, argv);                                                                            \
        benchmark::Initialize(&argc, argv);                                                                            \
        benchmark::RunSpecifiedBenchmarks();                                                                           \
        benchmark::Shutdown();                                                                                         \
        return 0;                                                                                                      \
    }
