// The responsive layout walk of the workbench host: its judgements over measured frames (tables at the edges each
// rule names), its scroll probes on real scroll areas, and its stages on a real workbench root where a planted
// fault must fail exactly the stage that owns it.

#include "QuorvelDarireri/Checks/Home/WorkbenchHomeNativeChecks.h"

#include "QuorvelDarireri/Checks/Home/WorkbenchResponsiveLayoutChecks.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchQuitConfirmation.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchSceneFixture.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <string>

namespace QuorvelDarireri {
namespace WorkbenchHomeNativeChecksTestCases {

namespace Native = WorkbenchHomeNativeChecks;
using ZazovoruVoda::WorkbenchRoute;

/// The lines a stage printed, and its counts.
struct StageRun
{
    CheckCounts counts;
    std::string output;
    // The text is matched from the start of a title, so callers may leave off its end, such as the
    // size label. It is searched for in the whole output and gives no count; the counts are
    // compared separately.
    bool failed(const std::string &titleStart) const { return output.find("FAIL " + titleStart) != std::string::npos; }
};

// ----- judgements -----

TEST(WorkbenchHomeNativeChecksTest, TheTopNavigationBandHoldsOnlyCentredInThePageColumnWithoutASidebar)
{
    // The frames share one centre: the chrome spans 25 to 1095 with its middle at 560, the
    // navigation's middle is 381 + 179 = 560, and both are centred 30 points down. The rows below
    // move one of them at a time.
    const QRectF host(0, 0, 1120, 758);
    const QRectF chrome(25, 1, 1070, 58);
    const QRectF navigation(381, 14, 358, 32);
    struct Row
    {
        const char *name;
        std::optional<QRectF> chrome, navigation, sidebar;
        bool holds;
    };
    // The chrome's width may miss the column by 1.5 points but not by 2. Those rows trim both
    // sides equally, so the centre stays at 560 and the width alone decides. A centre that is 1
    // point off already fails, and a sidebar frame fails the band even when everything else is
    // right.
    const Row rows[] = {
        {"the page column, 58 points under the border", chrome, navigation, std::nullopt, true},
        {"a sidebar whatever the header", chrome, navigation, QRectF(0, 60, 200, 600), false},
        {"chrome 1 point off centre vertically", chrome.translated(0, 1), navigation, std::nullopt, false},
        {"chrome 1.5 points narrower than the column", chrome.adjusted(0.75, 0, -0.75, 0), navigation, std::nullopt,
         true},
        {"chrome 2 points narrower than the column", chrome.adjusted(1, 0, -1, 0), navigation, std::nullopt, false},
        {"chrome across the whole window", QRectF(0, 0, 1120, 60), navigation, std::nullopt, false},
        {"no chrome", std::nullopt, navigation, std::nullopt, false},
        {"no top navigation", chrome, std::nullopt, std::nullopt, false},
        {"navigation off centre sideways", chrome, navigation.translated(1, 0), std::nullopt, false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Native::topNavigationBandHolds(host, row.chrome, row.navigation, row.sidebar, 1070), row.holds)
            << row.name;

    // Only the height is limited: 78 points wide passes, 32.5 tall passes and 33 tall fails. An
    // empty list fails too, so a header whose controls were not found cannot pass for a correct
    // one.
    EXPECT_TRUE(Native::navigationControlsHold({QRectF(0, 0, 32, 32), QRectF(40, 0, 78, 32.5)}));
    EXPECT_FALSE(Native::navigationControlsHold({QRectF(0, 0, 32, 32), QRectF(40, 0, 32, 33)}));
    EXPECT_FALSE(Native::navigationControlsHold({}));
}

TEST(WorkbenchHomeNativeChecksTest, TheHomeGridIsThreeEqualColumnsWithTheDeviceAndMonthCardsAbove)
{
    // Measured on the running workbench at 1120×758: a 1070-point column of thirds 348.67 points wide.
    const Native::HomeCardFrames healthy{QRectF(25, 83, 348, 238), QRectF(25, 501, 348, 232),
                                         QRectF(385, 501, 348, 232), QRectF(747, 83, 348, 363),
                                         QRectF(745, 501, 350, 232)};
    const QRectF host(0, 0, 1120, 758);
    struct Row
    {
        const char *name;
        std::function<void(Native::HomeCardFrames &)> change;
        bool holds;
    };
    // A third of the column is (1070 - 24) / 3 = 348.67 points, so 349.6 is within 1 point of it
    // and 349.7 is not. Both of those rows also move the reminders card's left edge to 746, which
    // keeps more than 11 points beside the widened network card, 746 - 734.6 = 11.4 in the first,
    // so that its width is what decides.
    const Row rows[] = {
        {"as measured", [](Native::HomeCardFrames &) {}, true},
        {"network card 349.6 points wide",
         [](Native::HomeCardFrames &c) {
             c.network->setWidth(349.6);
             c.reminders->setLeft(746);
         },
         true},
        {"network card 349.7 points wide",
         [](Native::HomeCardFrames &c) {
             c.network->setWidth(349.7);
             c.reminders->setLeft(746);
         },
         false},
        {"network 12.9 points right of the disk card", [](Native::HomeCardFrames &c) { c.network->moveLeft(385.9); },
         true},
        {"network 13 points right of the disk card", [](Native::HomeCardFrames &c) { c.network->moveLeft(386); },
         false},
        {"reminders ending 1.5 points past the column",
         [](Native::HomeCardFrames &c) { c.reminders->setRight(1096.5); }, false},
        {"reminders narrower than a column", [](Native::HomeCardFrames &c) { c.reminders->setLeft(760); }, true},
        {"device card 10 points above the row", [](Native::HomeCardFrames &c) { c.device->moveBottom(491); }, false},
        {"month not above the reminders", [](Native::HomeCardFrames &c) { c.month->moveTop(495); }, false},
        {"no reminders card", [](Native::HomeCardFrames &c) { c.reminders.reset(); }, false},
    };
    for (const Row &row : rows) {
        // Each row starts from a fresh copy of the measured frames, so a change made by one row
        // never reaches the next.
        Native::HomeCardFrames cards = healthy;
        row.change(cards);
        EXPECT_EQ(Native::homeCardGridHolds(cards, host, 1070), row.holds) << row.name;
    }
}

TEST(WorkbenchHomeNativeChecksTest, DateRowsAreSixLines36PointsApartBesideAReadableCalendarDay)
{
    // Two cells of one line count once; centres are rounded to half points.
    EXPECT_EQ(Native::dateRows({QRectF(0, 100, 30, 30), QRectF(40, 100.2, 30, 30), QRectF(0, 136, 30, 30)}),
              (std::vector<double>{115.0, 151.0}));
    // Builds the line centres directly, starting at 171, so the rule can be tested on counts and
    // gaps without making day cells.
    const auto rows = [](int count, double gap) {
        std::vector<double> made;
        for (int i = 0; i < count; ++i)
            made.push_back(171 + i * gap);
        return made;
    };
    const QRectF cell(0, 0, 61, 59);
    struct Row
    {
        const char *name;
        std::vector<double> rows;
        std::optional<QRectF> cell;
        bool holds;
    };
    const Row table[] = {
        {"six rows 36 apart", rows(6, 36), cell, true},
        {"five rows", rows(5, 36), cell, false},
        {"seven rows", rows(7, 36), cell, false},
        {"a gap of 37", rows(6, 37), cell, false},
        {"a gap of 36.9", rows(6, 36.9), cell, true},
        {"no day cell", rows(6, 36), std::nullopt, false},
        {"a day 65 tall", rows(6, 36), QRectF(0, 0, 70, 65), false},
        {"a day 39.5 tall", rows(6, 36), QRectF(0, 0, 40, 39.5), true},
        {"40 tall, 54 wide", rows(6, 36), QRectF(0, 0, 54, 40), true},
        {"40 tall, 58 wide", rows(6, 36), QRectF(0, 0, 58, 40), false},
        {"40 tall, 33 wide", rows(6, 36), QRectF(0, 0, 33, 40), false},
    };
    for (const Row &row : table)
        EXPECT_EQ(Native::dateRowsAndDayCellHold(row.rows, row.cell), row.holds) << row.name;
}

TEST(WorkbenchHomeNativeChecksTest, TheCalendarSplitsFortyFiveToFiftyFiveAndStacksWhenNarrow)
{
    // At a 1070-point boundary the month takes 0.45 of 1058 points: between 465.52 and 486.68.
    const QRectF month(25, 157, 476, 408), side(513, 157, 582, 663);
    // The gap between the two cards is 12 points: the month ends at 25 + 476 = 501 and the side
    // column starts at 513 and ends with the boundary at 1095. The next two calls keep that gap
    // and the right end while changing the month's width, so only the share is tested: 472 is
    // inside the range and 465 just below it.
    EXPECT_TRUE(Native::calendarSplitHolds(month, side, 1070));
    EXPECT_TRUE(Native::calendarSplitHolds(QRectF(25, 157, 472, 408), QRectF(509, 157, 586, 663), 1070));
    EXPECT_FALSE(Native::calendarSplitHolds(QRectF(25, 157, 465, 408), QRectF(502, 157, 593, 663), 1070));
    // The split is right here and the month is 601 points tall instead of 408, so the height has
    // an upper limit of its own.
    EXPECT_FALSE(Native::calendarSplitHolds(QRectF(25, 157, 476, 601), side, 1070));

    // The month ends at 157 + 408 = 565, so the selected card starts 12 points lower at 577. On
    // the other side the upcoming card ends at 586 and the pending one starts at 598. Both columns
    // finish at 820: 577 + 243 on the left, 598 + 222 on the right.
    const QRectF selected(25, 577, 476, 243), upcoming(513, 157, 582, 429), pending(513, 598, 582, 222);
    EXPECT_TRUE(Native::calendarSelectedBelowMonthHolds(month, selected));
    EXPECT_FALSE(Native::calendarSelectedBelowMonthHolds(month, selected.translated(0, 3)));
    EXPECT_FALSE(Native::calendarSelectedBelowMonthHolds(month, std::nullopt));
    EXPECT_TRUE(Native::calendarSideColumnHolds(month, side, selected, upcoming, pending));
    EXPECT_FALSE(Native::calendarSideColumnHolds(month, side, selected, upcoming, QRectF(513, 590, 582, 230)))
        << "long-term reminders 230 points tall";
    EXPECT_FALSE(Native::calendarSideColumnHolds(month, side, selected, upcoming.translated(0, 2), pending))
        << "the upcoming card's top 2 points below the month's";

    // Stacked: each card the column's width, 12 points under the one above.
    const QRectF m(25, 157, 710, 300), s(25, 469, 710, 200), u(25, 681, 710, 300), p(25, 993, 710, 220);
    EXPECT_TRUE(Native::calendarCompactHolds(m, s, u, p, 710));
    // Moving the last card down by 5 points makes its gap 17 instead of 12. Its width and height
    // are unchanged, so the spacing alone fails.
    EXPECT_FALSE(Native::calendarCompactHolds(m, s, u, p.translated(0, 5), 710));
    EXPECT_FALSE(Native::calendarCompactHolds(std::nullopt, s, u, p, 710));

    bool covered = false;
    // From 1070 to 1360 points the month grows by 131 and the agenda by 159, close to the 130.5
    // points that 0.45 of the added 290 would give. In the next call the month grows by 135 and
    // fails.
    EXPECT_TRUE(Native::calendarWidthsGrowTowardsTheAgenda({{1070, 476, 582}, {1360, 607, 741}}, covered));
    EXPECT_TRUE(covered);
    EXPECT_FALSE(Native::calendarWidthsGrowTowardsTheAgenda({{1070, 476, 582}, {1360, 611, 737}}, covered));
    EXPECT_FALSE(Native::calendarWidthsGrowTowardsTheAgenda({{1070, 476, 582}, {1360, 600, 590}}, covered))
        << "the month grew more than the agenda";
    // The flag is an output and is written again by each call: it was true after the first one and
    // must be false now, because 1359 does not stand in for the 1360-point width. The caller can
    // thus tell missing sizes from a wrong split.
    EXPECT_FALSE(Native::calendarWidthsGrowTowardsTheAgenda({{1070, 476, 582}, {1359, 606, 741}}, covered));
    EXPECT_FALSE(covered);
}

TEST(WorkbenchHomeNativeChecksTest, TheViewportFillsTheWindowBelowTheNavigationButForItsBorder)
{
    const QRectF host(0, 0, 1120, 758);
    // The arguments are distances from the window's edges, not coordinates, so a negative bottom
    // puts the viewport past the window.
    const auto viewport = [](double top, double left, double right, double bottom) {
        return QRectF(QPointF(left, top), QPointF(1120 - right, 758 - bottom));
    };
    struct Row
    {
        const char *name;
        QRectF viewport;
        bool settings;
        QList<QRectF> tabs;
        bool holds;
    };
    const QList<QRectF> tabs{QRectF(300, 72, 80, 32)};
    // An ordinary page starts 58 to 60 points below the top and may leave up to 2 points at the
    // sides. A settings page is measured against its tabs instead: they end at 72 + 32 = 104, so a
    // viewport at 103.5 overlaps by the permitted 0.5 and one at 103.4 does not pass. A settings
    // viewport at 59 fails even when it is clear of its tabs.
    const Row rows[] = {
        {"59 below the top, 1 on each side", viewport(59, 1, 1, 1), false, {}, true},
        {"a 58-point gap", viewport(58, 1, 1, 1), false, {}, true},
        {"a 60-point gap", viewport(60, 1, 1, 1), false, {}, true},
        {"a 57.5-point gap", viewport(57.5, 1, 1, 1), false, {}, false},
        {"a 60.5-point gap", viewport(60.5, 1, 1, 1), false, {}, false},
        {"no side inset", viewport(59, 0, 0, 0), false, {}, true},
        {"2-point insets", viewport(59, 2, 2, 2), false, {}, true},
        {"a 2.5-point left inset", viewport(59, 2.5, 1, 1), false, {}, false},
        {"past the bottom", viewport(59, 1, 1, -0.5), false, {}, false},
        {"settings below its tabs", viewport(111, 1, 1, 1), true, tabs, true},
        {"settings exactly 59 below the top", viewport(59, 1, 1, 1), true, {QRectF(300, 20, 80, 32)}, false},
        {"a tab 0.5 into the viewport", viewport(103.5, 1, 1, 1), true, tabs, true},
        {"a tab 0.6 into the viewport", viewport(103.4, 1, 1, 1), true, tabs, false},
        {"settings without tabs", viewport(111, 1, 1, 1), true, {}, false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Native::viewportFillsWindow(row.viewport, host, row.settings, row.tabs), row.holds) << row.name;

    // A label of 16 points is one line and 17 is already too tall. An empty list fails, which is
    // what the network stage relies on below when no chart is mounted.
    EXPECT_TRUE(Native::networkDayLabelsHold({QRectF(0, 0, 20, 16), QRectF(24, 0, 20, 16)}));
    EXPECT_FALSE(Native::networkDayLabelsHold({QRectF(0, 0, 20, 16), QRectF(24, 0, 20, 17)}));
    EXPECT_FALSE(Native::networkDayLabelsHold({}));
}

TEST(WorkbenchHomeNativeChecksTest, SizesLabelsAndNumbersReadAsTheDetailLinesWriteThem)
{
    // An ASSERT, because the third entry is read next.
    ASSERT_EQ(Native::responsiveSizes().size(), 9u);
    EXPECT_EQ(Native::sizeLabel(Native::responsiveSizes()[2].size), QStringLiteral("1409×900"));
    EXPECT_EQ(Native::responsiveSizes()[2].contentBoundary, 1359);
    // The boundary is the window's width less 50 points, capped at 1360: 1409 gives 1359, the last
    // value below the cap, and from 1410 on it stays the same.
    for (const Native::ResponsiveSize &entry : Native::responsiveSizes())
        EXPECT_EQ(entry.contentBoundary, std::min(entry.size.width() - 50, 1360));
    EXPECT_EQ(Native::numberText(1120), QStringLiteral("1120.0"));
    EXPECT_EQ(Native::numberText(348.5), QStringLiteral("348.5"));
    EXPECT_EQ(Native::numberText(-1), QStringLiteral("-1.0"));
    EXPECT_EQ(Native::numberText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(Native::optionalFrameText(QRectF(1, 59, 1118, 698)),
              QStringLiteral("Optional((1.0, 59.0, 1118.0, 698.0))"));
    EXPECT_EQ(Native::optionalFrameText(std::nullopt), QStringLiteral("nil"));
}

// ----- scroll probes on real scroll areas -----

struct ScrollPage
{
    // The scroll area is 600 points high, so a document of height h can scroll by h - 600. The
    // tests choose heights around that: 1000 scrolls by 400, 620 by 20 and 621 by 21.
    explicit ScrollPage(int documentHeight, bool overlay = true)
    {
        root.resize(800, 700);
        auto *document = new QWidget;
        document->setObjectName(QStringLiteral("qz.page.test"));
        // The minimum height keeps the document at its full height even if the scroll area resizes
        // its widget to fit the viewport. Without it the range could shrink to nothing.
        document->setMinimumHeight(documentHeight);
        document->resize(800, documentHeight);
        if (overlay)
            scroll = new WorkbenchScrollView(document, Qt::Vertical, true, &root);
        else {
            auto *plain = new QScrollArea(&root);
            plain->setWidget(document);
            // The bar is forced on, so it takes a track beside the content. That makes this the
            // counterexample for the overlay probe.
            plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            scroll = plain;
        }
        scroll->setGeometry(0, 0, 800, 600);
        root.show();
        // The scroll bar gets its range when the layout events are handled, so a probe made before
        // this would see a bar that cannot move.
        QCoreApplication::processEvents();
    }
    // The root is held by value and owns the scroll area as its child, so the raw pointer below it
    // is valid for as long as the page object lives.
    QWidget root;
    QScrollArea *scroll = nullptr;
};

TEST(WorkbenchHomeNativeChecksTest, ScrollProbesFindTheBottomOnlyWhenItIsMoreThan20PointsFromTheTop)
{
    ScrollPage tall(1000);
    EXPECT_EQ(Native::topScrollOffset(tall.scroll), 0);
    EXPECT_TRUE(Native::pageIsScrollable(QStringLiteral("qz.page.test"), &tall.root));
    EXPECT_TRUE(Native::pageIsAtTop(QStringLiteral("qz.page.test"), &tall.root));
    // The probe reports success and also moves the bar: it now stands at 1000 - 600 = 400, and the
    // page therefore no longer counts as being at the top.
    EXPECT_TRUE(Native::scrollToBottom(tall.scroll));
    EXPECT_EQ(tall.scroll->verticalScrollBar()->value(), 400);
    EXPECT_FALSE(Native::pageIsAtTop(QStringLiteral("qz.page.test"), &tall.root));
    tall.scroll->verticalScrollBar()->setValue(1);
    EXPECT_TRUE(Native::pageIsAtTop(QStringLiteral("qz.page.test"), &tall.root)) << "1 point from the top";
    tall.scroll->verticalScrollBar()->setValue(2);
    EXPECT_FALSE(Native::pageIsAtTop(QStringLiteral("qz.page.test"), &tall.root));
    // A page that is not there is not at the top, so a missing page cannot pass a check that
    // scrolling was reset.
    EXPECT_FALSE(Native::pageIsAtTop(QStringLiteral("qz.page.missing"), &tall.root));

    // A range of exactly 20 points does not count as scrollable, and the refused probe must leave
    // the bar at 0. One point more, in the 621-point page below, is enough.
    ScrollPage exactly20(620);
    EXPECT_FALSE(Native::pageIsScrollable(QStringLiteral("qz.page.test"), &exactly20.root));
    EXPECT_FALSE(Native::scrollToBottom(exactly20.scroll));
    EXPECT_EQ(exactly20.scroll->verticalScrollBar()->value(), 0);
    ScrollPage over20(621);
    EXPECT_TRUE(Native::pageIsScrollable(QStringLiteral("qz.page.test"), &over20.root));

    EXPECT_TRUE(Native::hasVerticalScroller(tall.scroll));
    EXPECT_TRUE(Native::usesOverlayScroller(tall.scroll));
    ScrollPage legacy(1000, false);
    EXPECT_TRUE(Native::hasVerticalScroller(legacy.scroll));
    EXPECT_FALSE(Native::usesOverlayScroller(legacy.scroll)) << "a scroller that takes a track beside the content";
}

TEST(WorkbenchHomeNativeChecksTest, TheNavigationProbeNeedsTheUpdateRowOnlyOnTheGeneralSettingsTab)
{
    using ZazovoruVoda::WorkbenchSettingsTab;
    struct Row
    {
        const char *name;
        WorkbenchRoute route;
        WorkbenchSettingsTab tab;
        std::vector<const char *> shown;
        bool present;
    };
    // These three names alone satisfy a settings tab other than the general one. The rows add or
    // remove one name at a time to show which of them decides.
    const std::vector<const char *> settingsChrome{"workbench-top-navigation", "workbench-chrome",
                                                   "settings-navigation-general"};
    // The list is taken by value, so adding a name makes a new list and leaves the shared one
    // unchanged for the other rows.
    const auto with = [](std::vector<const char *> names, const char *extra) {
        names.push_back(extra);
        return names;
    };
    const Row rows[] = {
        {"general tab with its update row", WorkbenchRoute::settings, WorkbenchSettingsTab::general,
         with(settingsChrome, "updates-current-version"), true},
        {"general tab before its update row", WorkbenchRoute::settings, WorkbenchSettingsTab::general, settingsChrome,
         false},
        {"cards route on the general tab before its update row", WorkbenchRoute::cards, WorkbenchSettingsTab::general,
         settingsChrome, false},
        {"cards route on the general tab with its update row", WorkbenchRoute::cards, WorkbenchSettingsTab::general,
         with(settingsChrome, "updates-current-version"), true},
        {"another tab needs no update row", WorkbenchRoute::settings, WorkbenchSettingsTab::privacy, settingsChrome,
         true},
        {"the update row without the settings item",
         WorkbenchRoute::settings,
         WorkbenchSettingsTab::general,
         {"workbench-top-navigation", "workbench-chrome", "updates-current-version"},
         false},
        {"another route needs its own item and no update row",
         WorkbenchRoute::device,
         WorkbenchSettingsTab::general,
         {"workbench-top-navigation", "workbench-chrome", "navigation-device"},
         true},
    };
    WorkbenchSceneFixture::Workbench w;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The model is shared by the rows while the widget tree is made anew, so the tab has to be
        // set for each row or it would carry over from the one before.
        w.model.setSettingsTab(row.tab);
        QWidget root;
        root.resize(800, 600);
        int x = 0;
        for (const char *name : row.shown) {
            auto *item = new QWidget(&root);
            item->setObjectName(QString::fromLatin1(name));
            item->setGeometry(x, 0, 40, 20);
            x += 50;
        }
        root.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(Native::navigationChromeIsPresent(&root, row.route, w.model), row.present);
    }
}

// ----- stages on a real workbench root -----

StageRun runRouteStage(WorkbenchSceneFixture::Workbench &w)
{
    // The workbench root serves as both window and content here, as the stage is run without a
    // window around it.
    Native::NativeRunState state(w.model, w.root.get(), w.root.get());
    // The boundary must suit the size being imitated, 1120 - 50 = 1070, because the band check
    // compares the chrome's width with it. The label only goes into the printed lines.
    state.contentBoundary = 1070;
    state.sizeLabel = QStringLiteral("1120×758");
    testing::internal::CaptureStdout();
    Native::runRouteStage(state);
    return {state.counts, testing::internal::GetCapturedStdout()};
}

TEST(WorkbenchHomeNativeChecksTest, TheRouteStagePassesTheRealShellAndFailsEachPlantedFaultInItsOwnCheck)
{
    const auto routes = Native::routeStageRoutes().size();
    {
        WorkbenchSceneFixture::Workbench w;
        const StageRun run = runRouteStage(w);
        // The stage makes five checks for each route. Counting them catches a check that was
        // silently skipped, which a failure count of zero would not show.
        EXPECT_EQ(run.counts.checks, std::int64_t(routes * 5));
        EXPECT_EQ(run.counts.failures, 0) << run.output;
        // The stage walks through other routes and has to leave the model on the overview.
        EXPECT_EQ(w.model.route(), WorkbenchRoute::overview);
        EXPECT_NE(run.output.find("DETAIL responsive shell device 1120×758 hostScreen="), std::string::npos);
    }
    {
        // A sidebar anywhere fails the band on every route and nothing else.
        WorkbenchSceneFixture::Workbench w;
        auto *sidebar = new QWidget(w.root.get());
        sidebar->setObjectName(QStringLiteral("workbench-sidebar"));
        sidebar->setGeometry(0, 60, 200, 600);
        sidebar->show();
        const StageRun run = runRouteStage(w);
        // Exactly one failure per route: more would mean that the sidebar also upset a check that
        // does not own it.
        EXPECT_EQ(run.counts.failures, std::int64_t(routes)) << run.output;
        EXPECT_TRUE(run.failed("device keeps the 58 pt top navigation"));
        EXPECT_FALSE(run.failed("device keeps 32 pt navigation controls"));
    }
    {
        // The retired health page's name in any label fails that check on every route.
        WorkbenchSceneFixture::Workbench w;
        auto *label = new QLabel(w.root.get());
        // The label has no text, so its accessible name is the only place where the stage can find
        // the word. The next block covers the opposite case, text without an accessible name.
        label->setAccessibleName(QStringLiteral("体检中心"));
        label->show();
        const StageRun run = runRouteStage(w);
        EXPECT_EQ(run.counts.failures, std::int64_t(routes)) << run.output;
        EXPECT_TRUE(run.failed("network exposes no obsolete health navigation or page"));
    }
    {
        // So does a plain text that shows the name: a screen reader reads its words as its label.
        WorkbenchSceneFixture::Workbench w;
        auto *text = new QLabel(QStringLiteral("体检中心"), w.root.get());
        text->show();
        const StageRun run = runRouteStage(w);
        EXPECT_EQ(run.counts.failures, std::int64_t(routes)) << run.output;
        EXPECT_TRUE(run.failed("overview exposes no obsolete health navigation or page"));
    }
    {
        // A desktop widgets item in the header fails the widgets check on every route.
        WorkbenchSceneFixture::Workbench w;
        auto *item = new QWidget(w.root.get());
        item->setObjectName(QStringLiteral("navigation-cards"));
        // The item has the normal 32-point height and sits in the header line, so the control size
        // check still passes and only its presence can be at fault.
        item->setGeometry(900, 14, 32, 32);
        item->show();
        const StageRun run = runRouteStage(w);
        EXPECT_TRUE(run.failed("desktop widgets live only in Settings across resize in 1120×758")) << run.output;
        EXPECT_FALSE(run.failed("overview keeps 32 pt navigation controls")) << run.output;
    }
}

TEST(WorkbenchHomeNativeChecksTest, TheHomeStageMeasuresTheRealGridAndFailsAShiftedCard)
{
    WorkbenchSceneFixture::Workbench w;
    // Each run gets a new state, so its counts start from zero, while the workbench stays the same
    // and keeps the change made between the two runs.
    const auto runHome = [&w] {
        Native::NativeRunState state(w.model, w.root.get(), w.root.get());
        state.contentBoundary = 1070;
        state.sizeLabel = QStringLiteral("1120×758");
        testing::internal::CaptureStdout();
        Native::runHomeStage(state);
        return StageRun{state.counts, testing::internal::GetCapturedStdout()};
    };
    // The untouched workbench is measured first as the baseline. Its failure count is not assumed
    // to be zero, so the shifted run is compared with this one and must add exactly one.
    const StageRun healthy = runHome();
    EXPECT_EQ(healthy.counts.checks, 3);
    EXPECT_FALSE(healthy.failed("home aligns This Mac and the month")) << healthy.output;
    EXPECT_NE(healthy.output.find("DETAIL home-summary 1120×758 device=Optional(("), std::string::npos);

    // The network card pushed 5 points to the right: only the grid check notices.
    auto *network = w.root->findChild<QWidget *>(QStringLiteral("home-network-detail"));
    ASSERT_NE(network, nullptr);
    // Moved by hand and not through a layout, so the card keeps its size. The gap to the disk card
    // grows by 5 points, well past the tolerance of the grid rule.
    network->move(network->pos() + QPoint(5, 0));
    const StageRun shifted = runHome();
    EXPECT_TRUE(shifted.failed("home aligns This Mac and the month")) << shifted.output;
    EXPECT_EQ(shifted.counts.failures, healthy.counts.failures + 1) << shifted.output;
}

TEST(WorkbenchHomeNativeChecksTest, TheNetworkStageFailsWithoutDayLabelsAndTheWidthCheckWithoutBothSizes)
{
    WorkbenchSceneFixture::Workbench w;
    // Both stages share this state, so their counts add up to the two checks and two failures
    // expected below.
    Native::NativeRunState state(w.model, w.root.get(), w.root.get());
    state.sizeLabel = QStringLiteral("960×720");
    testing::internal::CaptureStdout();
    // Without the device module the network route shows no chart, so no day label.
    Native::runNetworkStage(state);
    // No calendar stage has run on this state, so no widths were recorded. The verification has to
    // report that as a failure and not pass for want of anything to compare.
    Native::runWidthVerification(state);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(state.counts, (CheckCounts{2, 2})) << output;
    EXPECT_NE(output.find("FAIL mounted network day labels, including the current day marker, remain a single line in "
                          "960×720"),
              std::string::npos);
    EXPECT_NE(output.find("FAIL calendar width verification covers both normal and large windows"), std::string::npos);
}

TEST(WorkbenchHomeNativeChecksTest, TheFixtureGuardEndsTheRunWithOneFailedCheckAndNoSummary)
{
    {
        WorkbenchSceneFixture::Workbench w;
        QWidget notAWorkbenchWindow;
        testing::internal::CaptureStdout();
        const CheckCounts counts = WorkbenchResponsiveLayoutChecks::runNative(w.model, &notAWorkbenchWindow);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(counts, (CheckCounts{1, 1}));
        // The whole output is compared, not searched, so a summary or any further line after the
        // guard's failure would be noticed.
        EXPECT_EQ(output, "FAIL responsive layout fixture has a mounted workbench\n");
    }
    {
        WorkbenchSceneFixture::Workbench w;
        WorkbenchCancelWindow window(false);
        auto *content = new QWidget;
        window.setContentView(content);
        window.resize(1120, 758);
        // The frame is remembered because the guard has to act before the walk resizes the window
        // or changes the route. Both are compared after the run.
        const QRect frame = window.geometry();
        auto open = std::make_shared<bool>(true);
        // The open dialog is what makes this fixture unfit: the window and its content are in
        // place, so the first guard passes and the second one ends the run.
        w.presentDialog(open);
        testing::internal::CaptureStdout();
        const CheckCounts counts = WorkbenchResponsiveLayoutChecks::runNative(w.model, &window);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(counts, (CheckCounts{1, 1}));
        EXPECT_EQ(output, "FAIL responsive layout fixture is idle with services disabled and no open modal\n");
        EXPECT_EQ(window.geometry(), frame);
        EXPECT_EQ(w.model.route(), WorkbenchRoute::overview);
    }
}

} // namespace WorkbenchHomeNativeChecksTestCases
} // namespace QuorvelDarireri
