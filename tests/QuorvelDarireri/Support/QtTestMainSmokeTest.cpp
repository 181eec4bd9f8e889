#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>

TEST(QtTestMain, RunsOnePlatformApplicationForTheWholeRun)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    EXPECT_FALSE(QGuiApplication::platformName().isEmpty());
}
