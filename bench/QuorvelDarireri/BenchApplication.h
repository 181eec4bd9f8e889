#pragma once

#include <QApplication>

namespace QuorvelBench {

/// The one QApplication of the application benchmarks, made by whichever benchmark runs first (on the screen
/// `BenchMain.cpp` sets up). Never destroyed: tearing the application down after main returns races the platform
/// plugin's own exit.
inline QApplication &benchApplication()
{
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *existing;
    static int argc = 1;
    static char name[] = "QuorvelDarireriBench";
    static char *argv[] = {name, nullptr};
    return *new QApplication(argc, argv);
}

} // namespace QuorvelBench
