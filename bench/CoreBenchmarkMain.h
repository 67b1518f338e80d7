#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>

// main() of a benchmark that needs Qt's event loop but no widgets.
#define LW_CORE_BENCHMARK_MAIN()                                                                             \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        QCoreApplication app(argc, argv);                                                                    \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
