// The application tests' entry point: one QApplication for the whole run, on the offscreen platform unless the
// environment chose another, so widget tests render without a display, in the program's font and display locale.
#include "QuorvelDarireri/DesignKit/WorkbenchFonts.h"
#include "QuorvelDarireri/Startup/QtTranslations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication application(argc, argv);
    QuorvelDarireri::WorkbenchFonts::applyInterfaceFont();
    // Dates and numbers written without a locale of their own follow the interface's, as in the program.
    QuorvelDarireri::QtTranslations::applyDisplayLocale();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
