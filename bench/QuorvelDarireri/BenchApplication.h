#pragma once

#include <QApplication>
#include <string>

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

/// Application names of three syllables from a small alphabet and the index, so that short queries match many.
inline std::string benchApplicationName(int index)
{
    static const char *syllables[] = {"ka", "ro", "mi", "te", "su", "na", "lo", "vi", "ge", "pa", "do", "ze"};
    std::string name;
    int rest = index;
    for (int part = 0; part < 3; ++part) {
        name += syllables[rest % 12];
        rest /= 12;
    }
    return name + " " + std::to_string(index);
}

} // namespace QuorvelBench
