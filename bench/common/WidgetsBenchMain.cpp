#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // Offscreen keeps the figures free of a display server's cost; QT_QPA_PLATFORM picks another.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
