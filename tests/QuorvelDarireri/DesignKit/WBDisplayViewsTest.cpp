/*
 * Checks small display widgets in three ways: by rendering them and sampling pixels, by reading
 * the rectangles they lay out, and by asking their accessibility interfaces what a screen reader
 * would be told. A pixel check sizes the widget, renders it through KitRender with a given
 * appearance, and only then reads the palette from that widget, so the expected colour belongs to
 * the look just drawn. Laid-out rectangles are read after a resize or a layout pass, because they
 * depend on the current size. Each test builds its own widgets and shares only the colour
 * comparison.
 */
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBEmptyState.h"
#include "QuorvelDarireri/DesignKit/WBMetric.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBTextTabs.h"
#include "QuorvelDarireri/Support/KitRender.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {
namespace WBDisplayViewsTestCases {

// Compares red, green and blue one by one, limit included: at the default tolerance 255 matches
// 251 but not 250. Alpha is ignored, so a faint tint and a solid fill of the same colour both
// pass, and a test that cares about opacity has to compare alpha itself.
bool near(const QColor &a, const QColor &b, int tolerance = 4)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(WBProgress, FillsTheClampedFractionOfTheTrack)
{
    struct Row
    {
        const char *name;
        double value;
        double fraction;
    };
    // Finite values are clamped to the range 0 to 1, so -0.5 gives 0 and 3 gives 1. A clamp alone
    // would turn positive infinity into 1; the expected result is an empty bar for both infinities
    // and for NaN.
    const Row rows[] = {
        {"below zero", -0.5, 0},
        {"zero", 0, 0},
        {"a quarter", 0.25, 0.25},
        {"whole", 1, 1},
        {"beyond the whole", 3, 1},
        {"infinite", std::numeric_limits<double>::infinity(), 0},
        {"negative infinity", -std::numeric_limits<double>::infinity(), 0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Row &row : rows) {
        EXPECT_DOUBLE_EQ(WBProgress::fraction(row.value), row.fraction) << row.name;

        WBProgress bar(row.value, QColor(255, 0, 0), 8);
        bar.resize(200, 8);
        // The environment goes in before the grab, and the track colour is read from the same bar
        // afterwards, so the image and the expectation use one palette.
        KitRender::applyEnvironment(&bar, ZazovoruVoda::DarireriAppearance::light, true);
        const QImage image = KitRender::grab(&bar);
        const QColor track = WorkbenchEnvironment::paletteOf(&bar).selectedFill();
        // Sample the middle row just inside each end of where the fill would stop.
        const double edge = 200 * row.fraction;
        // The samples lie 6 points either side of the edge: a quarter of 200 puts it at 50, so
        // they fall at 44 and 56. An empty bar has its edge at 0 and a full one at 200, where one
        // of the two samples would miss the bar, hence the two guards.
        if (edge >= 8) {
            EXPECT_TRUE(near(KitRender::pixelAt(image, QPointF(edge - 6, 4)), QColor(255, 0, 0))) << row.name;
        }
        if (edge <= 192) {
            const QColor after = KitRender::pixelAt(image, QPointF(edge + 6, 4));
            // In a negative check the wide tolerance is the stricter choice: even a reddish blend
            // within 40 of the fill fails. The alpha comparison then ties the pixel to the track.
            EXPECT_FALSE(near(after, QColor(255, 0, 0), 40)) << row.name;
            EXPECT_NEAR(after.alpha(), track.alpha(), 3) << row.name;
        }
    }
}

TEST(WBProgress, DefaultsToTheAccentAndFivePoints)
{
    // A value of 1 fills the whole bar, so the centre pixel sampled below is certain to lie on the
    // fill. The height is checked before the resize, while it is still the one the constructor
    // gave.
    WBProgress bar(1);
    EXPECT_EQ(bar.height(), 5);
    bar.resize(100, 5);
    for (const auto &appearance : KitRender::kAppearanceCases) {
        const QImage image =
            KitRender::renderAndSave(&bar, QStringLiteral("progress"), appearance.appearance, appearance.systemLight);
        EXPECT_TRUE(near(KitRender::pixelAt(image, QPointF(50, 2.5)), WorkbenchEnvironment::paletteOf(&bar).accent()));
    }
}

TEST(WBStatusPill, KeepsItsWholeTitleInANarrowRow)
{
    QWidget host;
    auto *row = new QHBoxLayout(&host);
    row->setContentsMargins(0, 0, 0, 0);
    auto *good = new WBStatusPill(QStringLiteral("已连接"), true);
    auto *neutral = new WBStatusPill(QStringLiteral("未连接，请在设置中重新授权浏览器扩展"), false);
    auto *filler = new QWidget;
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addWidget(good);
    row->addWidget(neutral);
    row->addWidget(filler);
    host.resize(60, 30);
    host.show();
    // Runs the layout at once instead of waiting for a posted layout request, so the sizes read
    // next are those for the 60-point host.
    row->activate();
    EXPECT_EQ(neutral->size(), neutral->sizeHint());
    EXPECT_EQ(good->height(), 20);
    // A copy of the pill's font at 11 pixels, used to measure the title independently of the pill.
    // The width must cover that advance plus 16, which a shortened title would not need.
    const QFont font = [&] {
        QFont f = neutral->font();
        f.setPixelSize(11);
        return f;
    }();
    EXPECT_GE(neutral->width(),
              QFontMetrics(font).horizontalAdvance(QStringLiteral("未连接，请在设置中重新授权浏览器扩展")) + 16);

    // The pills refused to shrink at 60, so the host is widened until both fit into the image and
    // can be sampled.
    host.resize(420, 30);
    row->activate();
    for (const auto &appearance : KitRender::kAppearanceCases) {
        const QImage image = KitRender::renderAndSave(&host, QStringLiteral("status-pill"), appearance.appearance,
                                                      appearance.systemLight);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(&host);
        // The capsule's tint near its left end (away from the text).
        const QColor goodTint = KitRender::pixelAt(image, QPointF(good->x() + 4, 10));
        // Opacity and colour are checked apart because the colour comparison ignores alpha: the
        // first accepts 0.07 to 0.13, the second wants the accent's own red, green and blue.
        EXPECT_NEAR(goodTint.alphaF(), 0.1, 0.03);
        EXPECT_TRUE(near(goodTint, palette.accent(), 12));
        const QColor neutralTint = KitRender::pixelAt(image, QPointF(neutral->x() + 4, 10));
        EXPECT_NEAR(neutralTint.alphaF(), 0.13, 0.03);
    }
}

TEST(WBMetric, TwoRowsWithoutDetailAndThreeWithIt)
{
    WBMetric plain(QStringLiteral("内存"), QStringLiteral("12.4 GB"));
    WBMetric detailed(QStringLiteral("内存"), QStringLiteral("12.4 GB"), QStringLiteral("共 32 GB"));
    plain.resize(200, plain.sizeHint().height());
    detailed.resize(200, detailed.sizeHint().height());
    EXPECT_EQ(plain.rowRects().size(), 2);
    // A fatal check, since the gap checks read the row at index 2, which exists only when there is
    // a detail.
    ASSERT_EQ(detailed.rowRects().size(), 3);
    EXPECT_DOUBLE_EQ(detailed.rowRects().at(1).top() - detailed.rowRects().at(0).bottom(), 5);
    EXPECT_DOUBLE_EQ(detailed.rowRects().at(2).top() - detailed.rowRects().at(1).bottom(), 5);
    EXPECT_GT(detailed.sizeHint().height(), plain.sizeHint().height());
    // The painted rows reach a screen reader: the caption names the figure, the figure is its value.
    struct Spoken
    {
        WBMetric *metric;
        QString description;
    };
    // Without a detail the description is expected to be empty; a null QString compares equal to
    // an empty one.
    for (const Spoken &row : {Spoken{&plain, QString()}, Spoken{&detailed, QStringLiteral("共 32 GB")}}) {
        QAccessibleInterface *at = QAccessible::queryAccessibleInterface(row.metric);
        ASSERT_NE(at, nullptr);
        EXPECT_EQ(at->role(), QAccessible::StaticText);
        EXPECT_EQ(at->text(QAccessible::Name), QStringLiteral("内存，12.4 GB"));
        EXPECT_EQ(at->text(QAccessible::Value), QStringLiteral("12.4 GB"));
        EXPECT_EQ(at->text(QAccessible::Description), row.description);
    }
    // The interface is queried again after the change, so an accessible value fixed at
    // construction would be caught here.
    detailed.setValue(QStringLiteral("13.0 GB"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&detailed)->text(QAccessible::Value), QStringLiteral("13.0 GB"));
    // The returned images are not inspected; the loop only drives the painting in each appearance.
    for (const auto &appearance : KitRender::kAppearanceCases) {
        KitRender::renderAndSave(&detailed, QStringLiteral("metric"), appearance.appearance, appearance.systemLight);
    }
}

TEST(WBTextTabs, ActivatingATabWritesItsItemAndUnderlinesOnlyTheSelection)
{
    const QVariantList items = {QStringLiteral("overview"), QStringLiteral("details"), QStringLiteral("history")};
    // Items are keys and this function supplies just the visible words, so the selection reports
    // "details" and not its title. Any key other than the first two gets the last title.
    const auto title = [](const QVariant &item) {
        const QString key = item.toString();
        return key == QStringLiteral("overview")  ? QStringLiteral("概览")
               : key == QStringLiteral("details") ? QStringLiteral("明细")
                                                  : QStringLiteral("历史");
    };
    // The initial selection matches no item, which must leave every tab unselected rather than
    // fall back to the first.
    WBTextTabs tabs(items, QStringLiteral("nothing"), title);
    QSignalSpy spy(&tabs, &WBTextTabs::selectionChanged);
    // Shown so that the tabs have real positions. The gap check subtracts 1 more because
    // QRect::right() is x + width - 1: a tab at 0 that is 30 wide has right 29, and a neighbour at
    // 51 gives 51 - 29 - 1 = 21.
    tabs.resize(300, 40);
    tabs.show();
    for (const WBTextTab *tab : tabs.tabs()) {
        EXPECT_FALSE(tab->isSelectedTab());
        EXPECT_TRUE(tab->accessibleDescription().isEmpty());
    }
    // 21 points between tabs.
    EXPECT_EQ(tabs.tabs().at(1)->x() - tabs.tabs().at(0)->geometry().right() - 1, 21);

    QTest::mouseClick(tabs.tabs().at(1), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(tabs.selection().toString(), QStringLiteral("details"));
    EXPECT_TRUE(tabs.tabs().at(1)->isSelectedTab());
    // The current tab is read as the selected tab, its value "已选择"; the description stays empty.
    QAccessibleInterface *current = QAccessible::queryAccessibleInterface(tabs.tabs().at(1));
    ASSERT_NE(current, nullptr);
    EXPECT_TRUE(current->state().selected);
    EXPECT_EQ(current->text(QAccessible::Value), QStringLiteral("已选择"));
    EXPECT_TRUE(tabs.tabs().at(1)->accessibleDescription().isEmpty());
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(tabs.tabs().at(0))->state().selected);
    EXPECT_FALSE(tabs.tabs().at(0)->isSelectedTab());

    QTest::mouseClick(tabs.tabs().at(1), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 2) << "choosing the selected tab writes it again";

    // With a title 16 high, these distances put the title at 3 to 19 and the underline at 26 to
    // 28, measured in the tab's own coordinates.
    WBTextTab *selected = tabs.tabs().at(1);
    EXPECT_DOUBLE_EQ(selected->indicatorRect().height(), 2);
    EXPECT_DOUBLE_EQ(selected->indicatorRect().top() - selected->titleRect().bottom(), 7);
    EXPECT_DOUBLE_EQ(selected->titleRect().top(), 3);
    for (const auto &appearance : KitRender::kAppearanceCases) {
        const QImage image =
            KitRender::renderAndSave(&tabs, QStringLiteral("text-tabs"), appearance.appearance, appearance.systemLight);
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(&tabs);
        // The indicator rectangle is relative to its tab, so the tab's position is added to reach
        // the image of the whole row.
        const QPointF underline = QPointF(selected->pos()) + selected->indicatorRect().center();
        EXPECT_TRUE(near(KitRender::pixelAt(image, underline), palette.accent(), 8));
        // An unselected tab still reports an indicator rectangle but paints nothing there, so
        // alpha is what tells the two apart.
        const QPointF unselected = QPointF(tabs.tabs().at(0)->pos()) + tabs.tabs().at(0)->indicatorRect().center();
        EXPECT_EQ(KitRender::pixelAt(image, unselected).alpha(), 0);
    }
}

TEST(WBEmptyState, CentresItsRowsAndKeepsItsMinimumHeight)
{
    WBEmptyState empty(QStringLiteral("tray"), QStringLiteral("暂无记录"),
                       QStringLiteral("完成第一次清理后，这里会列出每一次处理的项目、方式和结果。"));
    // The 48 is the 24-point padding counted at the top and at the bottom, on top of 180 for the
    // content.
    EXPECT_GE(empty.minimumSizeHint().height(), 180 + 48);
    empty.resize(600, 400);
    // The padded room runs from 24 to 376. Rows 100 high in total would leave 252 spare, so the
    // symbol would start at 150 and the message end at 250, with 126 on either side.
    const WBEmptyState::Layout layout = empty.layoutRects();
    EXPECT_DOUBLE_EQ(layout.symbol.center().x(), 300);
    EXPECT_NEAR(layout.title.center().x(), 300, 0.5);
    EXPECT_NEAR(layout.message.center().x(), 300, 0.5);
    EXPECT_LE(layout.message.width(), 360);
    EXPECT_DOUBLE_EQ(layout.title.top() - layout.symbol.bottom(), 12);
    EXPECT_NEAR(layout.message.top() - layout.title.bottom(), 12, 0.01);
    // Centred vertically in the room inside the 24-point padding.
    EXPECT_NEAR((layout.symbol.top() - 24) - (400 - 24 - layout.message.bottom()), 0, 0.5);
    // Its words are painted; a screen reader reads them as one text, the symbol beside them unsaid.
    QAccessibleInterface *at = QAccessible::queryAccessibleInterface(&empty);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->role(), QAccessible::StaticText);
    EXPECT_EQ(at->text(QAccessible::Name), QStringLiteral("暂无记录"));
    EXPECT_EQ(at->text(QAccessible::Description),
              QStringLiteral("完成第一次清理后，这里会列出每一次处理的项目、方式和结果。"));
    for (const auto &appearance : KitRender::kAppearanceCases) {
        KitRender::renderAndSave(&empty, QStringLiteral("empty-state"), appearance.appearance, appearance.systemLight);
    }
}

} // namespace WBDisplayViewsTestCases
} // namespace QuorvelDarireri
