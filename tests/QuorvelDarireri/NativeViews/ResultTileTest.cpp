/*
 * Builds result tiles straight from search entries and reads back what each one derives: the
 * second line under the title, the badge, the rectangles, the selection plate, the hover state and
 * the button's own action. No tile here needs a parent, a results list or a real pointer. The
 * constructor takes the entry, the selection, the badge text and the frame, and the remaining
 * state is set afterwards through fields and setters, so an expectation holds for the values set
 * just before it. The rule tests are tables with a fresh tile for each row, which keeps state from
 * leaking between rows.
 */
#include "QuorvelDarireri/NativeViews/ResultTile.h"

#include "QuorvelDarireri/Support/DarireriRender.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace ResultTileTestCases {

using QuorvelDarireri::ResultTile;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::SearchEntry;
using ZazovoruVoda::TargetKind;

// The default location matters in one place: the click test reads it back as the tile's tool tip.
// The web rows pass a URL of their own, because their detail line is taken from it.
SearchEntry entry(TargetKind kind, const std::string &title, const std::string &location = "/x")
{
    LaunchTarget target;
    target.kind = kind;
    target.name = title;
    target.location = location;
    return SearchEntry(target, std::nullopt, std::nullopt, {});
}

TEST(ResultTile, LatinDetailOfApplicationTitles)
{
    struct Row
    {
        const char *name;
        std::string title;
        // nullopt means that there is no detail at all. It does not compare equal to an empty
        // string, so a title that yields an empty detail would fail its row.
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"Chinese in pinyin without tone marks", "微信", QStringLiteral("wei xin")},
        {"a longer Chinese name", "网易云音乐", QStringLiteral("wang yi yun yin le")},
        {"Japanese kana", "ファイル", QStringLiteral("fairu")},
        {"already Latin: none", "Firefox", std::nullopt},
        {"Latin with accents folds to the same: none", "Café", std::nullopt},
        {"full-width Latin folds to the same: none", "ＶＳＣｏｄｅ", std::nullopt},
        {"Cyrillic", "Телеграм", QStringLiteral("Telegram")},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ResultTile::latinDetail(row.title), row.expected) << row.name;
        // Asked again with the same title, the answer must not change, and that includes nullopt
        // for titles that have no detail.
        EXPECT_EQ(ResultTile::latinDetail(row.title), row.expected) << row.name << " (from the cache)";
    }
}

TEST(ResultTile, DetailLineByKindOnlyWhileSearching)
{
    struct Row
    {
        const char *name;
        SearchEntry entry;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"file", entry(TargetKind::file, "报告.pdf"), QStringLiteral("文件")},
        {"folder", entry(TargetKind::folder, "下载"), QStringLiteral("文件夹")},
        {"web shows its host", entry(TargetKind::web, "搜索", "https://www.example.com/s?q={query}"),
         QStringLiteral("www.example.com")},
        {"web without a host", entry(TargetKind::web, "本地", "about:blank"), QStringLiteral("网页")},
        {"shortcut", entry(TargetKind::shortcut, "整理"), QStringLiteral("快捷指令")},
        {"tool", entry(TargetKind::tool, "截图"), QStringLiteral("Quorvel 工具")},
        {"shell", entry(TargetKind::shell, "备份"), QStringLiteral("Shell 脚本")},
        {"application in Chinese", entry(TargetKind::app, "微信"), QStringLiteral("wei xin")},
        {"application in Latin letters", entry(TargetKind::app, "Firefox"), std::nullopt},
    };
    for (const Row &row : rows) {
        ResultTile tile(row.entry, false, std::nullopt, QRect(0, 0, 138, 126));
        // The flag is off on a new tile, so even a file or a folder, which always has a detail
        // while searching, gives none here.
        EXPECT_EQ(tile.searchDetail(), std::nullopt) << row.name << ": no detail with an empty query";
        tile.showsSearchDetails = true;
        EXPECT_EQ(tile.searchDetail(), row.expected) << row.name;
        // The plate follows the detail and not the flag: it is 8 points taller when there is a
        // line to hold, 125 instead of 117. A Latin application title stays at 117 although a
        // search is on.
        EXPECT_EQ(tile.selectionPlateRect().height(), row.expected ? 125 : 117) << row.name;
    }
}

TEST(ResultTile, BadgeRules)
{
    struct Row
    {
        const char *name;
        bool searching;
        bool selected;
        std::optional<QString> badge;
        bool starred;
        ResultTile::BadgeMark expected;
    };
    // The rows fix the precedence. While searching, a selected tile with badge "3" shows Return,
    // an unselected one with "3" shows the digit even if starred, and the star comes after that.
    // With an empty query neither Return nor a digit appears.
    const Row rows[] = {
        {"selected while searching: Return", true, true, QStringLiteral("3"), false,
         ResultTile::BadgeMark::returnSymbol},
        {"a digit while searching", true, false, QStringLiteral("3"), true, ResultTile::BadgeMark::number},
        {"a starred result beyond the ninth", true, false, std::nullopt, true, ResultTile::BadgeMark::star},
        {"empty query: no digit, only the star", false, false, QStringLiteral("3"), true, ResultTile::BadgeMark::star},
        {"empty query, selected: no Return", false, true, QStringLiteral("↵"), false, ResultTile::BadgeMark::none},
        {"a text that is no number is never drawn", true, false, QStringLiteral("↵"), false,
         ResultTile::BadgeMark::none},
        {"... but the star still shows", true, false, QStringLiteral("↵"), true, ResultTile::BadgeMark::star},
    };
    for (const Row &row : rows) {
        // Selection and badge text go in through the constructor, searching and starred through
        // fields afterwards, so badgeMark() has to be read after both are set.
        ResultTile tile(entry(TargetKind::app, "Firefox"), row.selected, row.badge, QRect(0, 0, 138, 126));
        tile.showsSearchDetails = row.searching;
        tile.starred = row.starred;
        EXPECT_EQ(tile.badgeMark(), row.expected) << row.name;
    }
    ResultTile tile(entry(TargetKind::app, "Firefox"), false, std::nullopt, QRect(0, 0, 138, 126));
    // The icon is centred in the width, (138 - 61) / 2 = 38.5, and ends at 38.5 + 61 = 99.5. The
    // badge begins 5 points before that, at 94.5, and so hangs over the icon's right edge.
    EXPECT_EQ(tile.badgeRect(), QRectF(94.5, 0, 20, 20)) << "5 points inside the icon's right edge, at the top";
    EXPECT_EQ(tile.iconRect(), QRectF(38.5, 11, 61, 61));
}

TEST(ResultTile, SelectionPlateNeedsTheKeyboardOutline)
{
    QuorvelDarireriTests::ScopedPalette palette(false);
    // Selected from the start, yet neither reported as selected nor drawn so until the outline is
    // made visible.
    ResultTile tile(entry(TargetKind::app, "Firefox"), true, std::nullopt, QRect(0, 0, 138, 126));
    EXPECT_FALSE(tile.accessibilitySelected());
    const QImage hidden = QuorvelDarireriTests::grabView(&tile);
    tile.setSelectionVisible(true);
    EXPECT_TRUE(tile.accessibilitySelected());
    const QImage shown = QuorvelDarireriTests::grabView(&tile);
    // The plate's outline at its left edge, half-way down.
    EXPECT_EQ(QuorvelDarireriTests::pixelAt(hidden, {21.5, 100}).alpha(), 0);
    // The sampled point lies left of the icon, which begins at 38.5, and below it, since it ends
    // at 72. Only the outline's presence is asked for, with a lower bound on alpha instead of an
    // exact colour.
    EXPECT_GT(QuorvelDarireriTests::pixelAt(shown, {21.5, 100}).alpha(), 100);
    // The outline is still switched on here; dropping the selection alone is enough to end the
    // selected state.
    tile.setSelected(false);
    EXPECT_FALSE(tile.accessibilitySelected());
}

TEST(ResultTile, ADisabledTileNeverHovers)
{
    ResultTile tile(entry(TargetKind::app, "Firefox"), false, std::nullopt, QRect(0, 0, 138, 126));
    // The enter event is delivered by hand, so the test depends neither on a shown window nor on
    // where the pointer is.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(tile.hovering());
    // No leave event is sent: the change to disabled must clear the hover state by itself. The
    // second enter event must not bring it back.
    tile.setEnabled(false);
    EXPECT_FALSE(tile.hovering()) << "disabling a hovered tile removes the plate at once";
    QCoreApplication::sendEvent(&tile, &enter);
    EXPECT_FALSE(tile.hovering());
}

TEST(ResultTile, TheButtonsOwnClickActivates)
{
    ResultTile tile(entry(TargetKind::app, "Firefox"), false, std::nullopt, QRect(0, 0, 138, 126));
    int activations = 0;
    tile.actionBlock = [&] { ++activations; };
    // click() runs the action before it returns, so the count can be read without a pass of the
    // event loop.
    tile.click();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Firefox"));
    EXPECT_EQ(tile.toolTip(), QStringLiteral("/x"));
}

} // namespace ResultTileTestCases
