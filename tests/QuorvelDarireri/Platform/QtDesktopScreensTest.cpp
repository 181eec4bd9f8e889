#include "QuorvelDarireri/Platform/Linux/QtDesktopScreens.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace QuorvelDarireri {
namespace QtDesktopScreensTestCases {

// The display's screens as the toolkit has them: the primary first, each with its whole and its free area, and a
// point found on the screen that holds it.
TEST(QtDesktopScreensTest, ListsTheDisplaysScreensThePrimaryFirst)
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        GTEST_SKIP() << "needs a screen";
    const QtDesktopScreens desktop;
    const std::vector<DesktopScreen> screens = desktop.screens();
    ASSERT_EQ(screens.size(), std::size_t(QGuiApplication::screens().size()));
    EXPECT_EQ(screens.front(), (DesktopScreen{primary->geometry(), primary->availableGeometry()}));
    for (const QScreen *screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        const DesktopScreen expected{screen->geometry(), screen->availableGeometry()};
        EXPECT_NE(std::find(screens.begin(), screens.end(), expected), screens.end());
    }
    EXPECT_EQ(desktop.mainScreen(), screens.front());
    EXPECT_EQ(desktop.screenAt(primary->geometry().center()), screens.front());
    QRect everything;
    for (const DesktopScreen &screen : screens)
        everything |= screen.geometry;
    EXPECT_EQ(desktop.screenAt(everything.bottomRight() + QPoint(1, 1)), std::nullopt) << "a point off every screen";
}

} // namespace QtDesktopScreensTestCases
} // namespace QuorvelDarireri
