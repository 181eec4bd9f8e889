// The launcher's result tiles on a real X server (Xvfb with openbox, a session of this test's own), with the X
// server's pointer driven through XTest: a tile's context menu is opened with a real right click and one of its
// actions chosen with a real click, and that action reloads the results into the same tiles, as 设为星标 and
// 卸载应用 do. The hover plate then stands only on a tile the pointer is over. Runs on the xcb platform in the test
// entry of its own (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/NativeViews/ResultTile.h"
#include "QuorvelDarireri/Support/RealPointer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace ResultTileOnRealXTestCases {

using TestSupport::movePointer;
using TestSupport::processUntil;
using TestSupport::xdotool;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::SearchEntry;
using ZazovoruVoda::TargetKind;

SearchEntry application(const std::string &title)
{
    LaunchTarget target;
    target.kind = TargetKind::app;
    target.name = title;
    target.location = "/usr/share/applications/" + title + ".desktop";
    return SearchEntry(target, std::nullopt, std::nullopt, {});
}

/// Two rows of three tiles; the menu's one action puts the results in another order into the same tiles.
struct Grid
{
    QWidget window;
    std::vector<ResultTile *> tiles;
    std::vector<std::string> titles{"网易云音乐", "微信", "Firefox", "面板管理器", "终端", "文件"};
    QPointer<QMenu> menu;
    /// Runs inside the menu's loop once it is open.
    std::function<void()> whileOpen;

    QRect frameOf(int index) const { return QRect(10 + (index % 3) * 138, 10 + (index / 3) * 138, 138, 126); }

    void reload()
    {
        std::rotate(titles.begin(), titles.begin() + 1, titles.end());
        for (std::size_t index = 0; index < tiles.size(); ++index)
            tiles[index]->bind(application(titles[index]), false, std::nullopt, frameOf(int(index)));
    }

    Grid()
    {
        window.resize(440, 300);
        for (int index = 0; index < 6; ++index) {
            auto *tile =
                new ResultTile(application(titles[std::size_t(index)]), false, std::nullopt, frameOf(index), &window);
            tile->contextBlock = [this, tile] {
                QMenu shown;
                menu = &shown;
                shown.addAction(QStringLiteral("设为星标"), [this] { reload(); });
                // The menu runs its own loop inside the press, as the launcher's does: it is used from there.
                QTimer::singleShot(0, &shown, [this] {
                    if (whileOpen)
                        whileOpen();
                });
                shown.exec(tile->mapToGlobal(QPoint(0, tile->height() + 6)));
            };
            tiles.push_back(tile);
        }
    }

    QString hovered() const
    {
        QString names;
        for (const ResultTile *tile : tiles)
            if (tile->hovering())
                names += QString::fromStdString(tile->entry().title()) + QLatin1Char(' ');
        return names;
    }
};

TEST(ResultTileOnRealX, AfterAMenuActionReloadsTheTilesOnlyATileUnderThePointerShowsTheHoverPlate)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    struct Case
    {
        const char *name;
        int tile;
        /// Where the pointer goes once the menu has done its work, in window coordinates; none: off the window.
        std::optional<QPoint> restsAt;
        /// The tile the pointer then rests on, when any.
        std::optional<int> under;
    };
    const Case cases[] = {
        {"the pointer leaves the window", 1, std::nullopt, std::nullopt},
        {"the pointer rests on another tile", 1, QPoint(10 + 2 * 138 + 60, 10 + 138 + 40), 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Grid grid;
        grid.window.show();
        grid.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid.window));
        ResultTile *pressed = grid.tiles[std::size_t(c.tile)];
        ASSERT_TRUE(movePointer(pressed->mapToGlobal(QPoint(69, 40))));
        ASSERT_TRUE(processUntil([&] { return pressed->hovering(); })) << "the tile under the pointer shows no plate";

        bool chose = false;
        const std::string firstBefore = grid.tiles[0]->entry().title();
        grid.whileOpen = [&] {
            if (!processUntil([&] { return grid.menu && grid.menu->isVisible(); }))
                return;
            QAction *star = grid.menu->actions().first();
            chose = movePointer(grid.menu->mapToGlobal(grid.menu->actionGeometry(star).center())) &&
                    xdotool({QStringLiteral("click"), QStringLiteral("1")}).has_value();
        };
        ASSERT_TRUE(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        ASSERT_TRUE(processUntil([&] { return chose && grid.menu.isNull(); })) << "the menu's action was not chosen";
        ASSERT_NE(grid.tiles[0]->entry().title(), firstBefore) << "the menu's action did not reload the tiles";

        const QPoint rest = c.restsAt ? grid.window.mapToGlobal(*c.restsAt)
                                      : grid.window.mapToGlobal(QPoint(grid.window.width() + 60, 40));
        ASSERT_TRUE(movePointer(rest + QPoint(2, 2)));
        ASSERT_TRUE(movePointer(rest));
        const auto onlyUnderThePointer = [&] {
            for (int index = 0; index < int(grid.tiles.size()); ++index)
                if (grid.tiles[std::size_t(index)]->hovering() != (c.under == index))
                    return false;
            return true;
        };
        EXPECT_TRUE(processUntil(onlyUnderThePointer)) << "the plate stands on: " << grid.hovered().toStdString();
    }
}

} // namespace ResultTileOnRealXTestCases
} // namespace QuorvelDarireri
