// The application benchmarks' entry point.
//
// The frames are measured as a 2x screen draws them: unless a platform is chosen from outside, every benchmark's
// application runs on the offscreen platform with one 2880 × 1800 screen of device pixel ratio 2, so windows, their
// cached pictures and their snapshots are made at the ratio they are drawn at.
#include "QuorvelDarireri/Startup/LargeBlockReturn.h"

#include "bench/QuorvelDarireri/CleaningScanChild.h"
#include "bench/QuorvelDarireri/WorkbenchLookStateBench.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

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

/// The console's report, which also keeps every benchmark that stopped on an error of its own: only a missing
/// display is a reason outside the program (the smoke run is offscreen), so any other error fails the run instead
/// of passing as a row without a figure.
class ErrorKeepingReporter final : public benchmark::ConsoleReporter
{
public:
    // Coloured on a terminal only, as the library's own report is.
    ErrorKeepingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.error_occurred && !outsideTheProgram(run.error_message))
                failures.push_back(run.benchmark_name() + ": " + run.error_message);
        ConsoleReporter::ReportRuns(runs);
    }

    std::vector<std::string> failures;

private:
    static bool outsideTheProgram(const std::string &message)
    {
        for (const char *reason : {"no X server:", "needs the X platform:"})
            if (message.rfind(reason, 0) == 0)
                return true;
        return false;
    }
};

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
    ErrorKeepingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    QuorvelBench::releaseWorkbenchLookStateBenchmarks();
    benchmark::Shutdown();
    for (const std::string &failure : reporter.failures)
        std::cerr << "FAILED: " << failure << '\n';
    return reporter.failures.empty() ? 0 : 1;
}
