#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

// main() of a benchmark that needs widgets: a QApplication on the offscreen platform unless the
// caller chose another one.
#define LW_WIDGET_BENCHMARK_MAIN()                                                                       \
    int main(int argc, char** argv)                                                                      \
    {                                                                                                    \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                              \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                     \
        QApplication app(argc, argv);                                                                    \
        benchmark::Initialize(&argc, argv);                                                              \
        benchmark::RunSpecifiedBenchmarks();                                                             \
        benchmark::Shutdown();                                                                           \
        return 0;                                                                                        \
    }
