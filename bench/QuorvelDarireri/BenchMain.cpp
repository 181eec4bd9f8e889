// The application benchmarks' entry point.
//
// The frames are measured as a 2x screen draws them: unless a platform is chosen from outside, every benchmark's
// application runs on the offscreen platform with one 2880 × 1800 screen of device pixel ratio 2, so windows, their
// cached pictures and their snapshots are made at the ratio they are drawn at.
#include "QuorvelDarireri/Startup/LargeBlockReturn.h"

#include "bench/QuorvelDarireri/CleaningScanChild.h"
#include "bench/QuorvelDarireri/WorkbenchLookStateBench.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>

namespace {

void useDoubleDensityOffscreenScreen()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    const QString path = QDir::temp().filePath(QStringLiteral("quorvel-bench-screen-%1.json").arg(getpid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 2880, "height": 1800, "dpr": 2,
                 "logicalDpi": 96}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the program sets it up first thing, so that resident sizes are the program's.
    QuorvelDarireri::LargeBlockReturn::apply();
    useDoubleDensityOffscreenScreen();
    if (const char *home = std::getenv(QuorvelBench::kCleaningScanChildVariable))
        return QuorvelBench::runCleaningScanChild(home);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Named after what the workbench's registrations offer, so they are known only once the modules are made.
    QuorvelBench::registerWorkbenchLookStateBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    QuorvelBench::releaseWorkbenchLookStateBenchmarks();
    benchmark::Shutdown();
    return 0;
}
