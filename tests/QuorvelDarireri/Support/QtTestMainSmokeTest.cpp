/*
 * Checks that tests run with an application alive and its platform plugin loaded.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>

namespace QtTestMainSmokeTestCases {

TEST(QtTestMain, RunsOnePlatformApplicationForTheWholeRun)
{
    // Fatal, since only a constructed application sets the platform name.
    ASSERT_NE(QApplication::instance(), nullptr);
    EXPECT_FALSE(QGuiApplication::platformName().isEmpty());
}

} // namespace QtTestMainSmokeTestCases
