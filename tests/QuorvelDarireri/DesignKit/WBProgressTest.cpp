#include "QuorvelDarireri/DesignKit/WBProgress.h"

#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QCoreApplication>
#include <QImage>
#include <cmath>

namespace QuorvelDarireri {
namespace WBProgressTestCases {

TEST(WBProgressTest, AssistiveTechnologyReadsTheDrawnFractionAsTheBarsValue)
{
    // The launcher's accessibility factory, which gives a plain widget that is a window its window element, is asked
    // before every factory installed earlier: installed after the bar's (as another test of this process may), it
    // must still leave the bar its own element.
    {
        WBProgress first(0);
    }
    DarireriAccessibility::installFactory();
    struct Row
    {
        const char *name;
        double value;
        bool indeterminate;
        double spoken;
        QString text;
    };
    const Row rows[] = {
        {"a quarter", 0.25, false, 0.25, QStringLiteral("25%")},
        {"nearly all is not yet the whole", 0.999, false, 0.999, QStringLiteral("99%")},
        {"below the track is none", -0.5, false, 0, QStringLiteral("0%")},
        {"past the end is the whole", 3, false, 1, QStringLiteral("100%")},
        {"not a number is none", std::nan(""), false, 0, QStringLiteral("0%")},
        {"no fraction known is busy", 0.6, true, 0, QString()},
    };
    for (const Row &row : rows) {
        WBProgress bar(row.value);
        bar.setAccessibleName(QStringLiteral("下载进度"));
        bar.setIndeterminate(row.indeterminate);
        QAccessibleInterface *at = QAccessible::queryAccessibleInterface(&bar);
        ASSERT_NE(at, nullptr) << row.name;
        EXPECT_EQ(at->role(), QAccessible::ProgressBar) << row.name;
        EXPECT_EQ(at->text(QAccessible::Name), QStringLiteral("下载进度")) << row.name;
        EXPECT_EQ(at->text(QAccessible::Value), row.text) << row.name;
        EXPECT_EQ(bool(at->state().busy), row.indeterminate) << row.name;
        QAccessibleValueInterface *value = at->valueInterface();
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), row.spoken) << row.name;
        EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 1.0) << row.name;
        EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 0.0) << row.name;
    }
}

TEST(WBProgressTest, TheSlidingSegmentEntersAtTheLeadingEdgeAndLeavesAtTheTrailingOne)
{
    struct Row
    {
        qint64 milliseconds;
        double from;
        double to;
    };
    // A 1.4 s cycle; the segment is 30 % of the track, clipped to it at both ends.
    const Row rows[] = {
        {0, 0, 0}, {350, 0.025, 0.325}, {700, 0.35, 0.65}, {1400 - 1, 1, 1}, {1400, 0, 0}, {2100, 0.35, 0.65},
    };
    for (const auto &row : rows) {
        const auto [from, to] = WBProgress::segment(row.milliseconds);
        EXPECT_NEAR(from, row.from, 0.01) << row.milliseconds;
        EXPECT_NEAR(to, row.to, 0.01) << row.milliseconds;
    }
}

TEST(WBProgressTest, AnIndeterminateBarMovesOnlyWhileShownAndMotionIsNotReduced)
{
    struct Row
    {
        const char *name;
        bool reducesMotion;
        bool shown;
        bool moves;
    };
    const Row rows[] = {
        {"shown", false, true, true},
        {"hidden", false, false, false},
        {"with reduced motion", true, true, false},
    };
    for (const auto &row : rows) {
        QWidget root;
        WorkbenchEnvironmentValues values;
        values.appReduceMotion = row.reducesMotion;
        WorkbenchEnvironment::apply(&root, values);
        root.resize(200, 40);
        auto *bar = new WBProgress(0.4, std::nullopt, 5, &root);
        auto *indicator = new WBActivityIndicator(WBActivityIndicator::kDefaultSize, &root);
        bar->setGeometry(0, 0, 200, 5);
        bar->setIndeterminate(true);
        if (row.shown)
            root.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->isAnimating(), row.moves) << row.name;
        EXPECT_EQ(indicator->isTurning(), row.moves) << row.name;
        // Determinate again: still, and the value set before is the one drawn.
        bar->setIndeterminate(false);
        EXPECT_FALSE(bar->isAnimating()) << row.name;
        EXPECT_DOUBLE_EQ(bar->value(), 0.4) << row.name;
    }
}

TEST(WBProgressTest, AStillIndeterminateBarFillsTheTrackFaintlyInsteadOfShowingAFraction)
{
    QWidget root;
    WorkbenchEnvironmentValues values;
    values.appReduceMotion = true;
    WorkbenchEnvironment::apply(&root, values);
    auto *bar = new WBProgress(0, std::nullopt, 6, &root);
    bar->resize(120, 6);
    const QImage empty = bar->grab().toImage();
    bar->setIndeterminate(true);
    const QImage busy = bar->grab().toImage();
    // The far end of the track: the empty bar shows only the track there, the busy one its faint fill.
    const QPoint farEnd(busy.width() - 8, busy.height() / 2);
    EXPECT_NE(empty.pixelColor(farEnd), busy.pixelColor(farEnd));
    const QPoint start(8, busy.height() / 2);
    EXPECT_EQ(busy.pixelColor(start), busy.pixelColor(farEnd)) << "a still busy bar is one even fill";
}

} // namespace WBProgressTestCases
} // namespace QuorvelDarireri
