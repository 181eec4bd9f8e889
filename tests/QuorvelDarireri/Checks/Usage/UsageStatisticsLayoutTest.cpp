/*
 * Tests the layout helpers with made-up frames that lie on a limit or just past it, so that each
 * tolerance is pinned from both sides. Where a helper returns an optional, a missing frame or view
 * gives no answer, which is kept apart from false. Most tests work on plain rectangles and
 * snapshots; the scroll test needs real widgets that have been shown and have had their events
 * processed.
 */
#include "QuorvelDarireri/Checks/Usage/UsageStatisticsLayout.h"

#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QScrollBar>

namespace QuorvelDarireri {
namespace UsageStatisticsLayoutTestCases {

namespace Layout = UsageStatisticsLayout;

namespace {

// Spans 100 to 900 across and 100 to 700 down. It does not start at the origin, so a helper that
// mixed up sizes and edges would be caught.
const QRectF kContainer(100, 100, 800, 600);

} // namespace

TEST(UsageStatisticsLayoutTest, CardsAndControlsMeetTheirSizesAtTheEdgesTheyAreGiven)
{
    struct Case
    {
        const char *name;
        // The card, control and containment predicates share this signature, which lets one table
        // run them all.
        std::optional<bool> (*predicate)(const std::optional<QRectF> &, const QRectF &);
        std::optional<QRectF> frame;
        std::optional<bool> expected;
    };
    // The edges decide these rows: 700 + 248 = 948 lies past the right edge at 900, and 668.5 + 32
    // = 700.5 lies past the bottom at 700. The card that reaches down to 650 + 208 = 858 still
    // passes, because a card is held to the container's width only.
    const Case cases[] = {
        {"a 248 x 208 card on the container's edges is full size", Layout::isFullSizeCard, QRectF(100, 100, 248, 208),
         true},
        {"247.9 points wide is not", Layout::isFullSizeCard, QRectF(100, 100, 247.9, 208), false},
        {"a card past the right edge is not", Layout::isFullSizeCard, QRectF(700, 100, 248, 208), false},
        {"a card below the container still is: its height place is not judged", Layout::isFullSizeCard,
         QRectF(100, 650, 248, 208), true},
        {"a 32.9-point action is compact", Layout::isCompactControl, QRectF(200, 600, 120, 32.9), true},
        {"33 points is not", Layout::isCompactControl, QRectF(200, 600, 120, 33), false},
        {"half a point below the bottom edge is not", Layout::isCompactControl, QRectF(200, 668.5, 120, 32), false},
        {"a frame on the container's edges lies inside", Layout::frameLiesInside, QRectF(100, 100, 800, 600), true},
        {"a frame a point outside does not", Layout::frameLiesInside, QRectF(99, 100, 10, 10), false},
        {"no frame gives no answer", Layout::isFullSizeCard, std::nullopt, std::nullopt},
        {"no frame gives no answer for a control", Layout::isCompactControl, std::nullopt, std::nullopt},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.predicate(row.frame, kContainer), row.expected);
    }
}

TEST(UsageStatisticsLayoutTest, RowsOfCardsKeepTheirGapsWidthsAndHeights)
{
    // Three 264-point cards 12 points apart; the second moved or resized by the case.
    const auto row = [](double gap, double height, double width) {
        // The third card always starts 12 points after the second one ends, so a case disturbs one
        // gap or one card and nothing else. With a gap of 13 the second card starts at 313 and the
        // third at 625.
        return std::array<std::optional<QRectF>, 3>{QRectF(0, 0, 300, 264), QRectF(300 + gap, 0, width, height),
                                                    QRectF(300 + gap + width + 12, 0, 300, 264)};
    };
    struct Case
    {
        const char *name;
        std::array<std::optional<QRectF>, 3> frames;
        std::optional<bool> expected;
    };
    // Gaps may be off by less than a point: 12.9 passes and 13 does not. In the last row the third
    // card stands at 624, its proper place beside a full second card, so only the absence decides.
    const Case cases[] = {
        {"equal cards 12 points apart", row(12, 264, 300), true},
        {"a 12.9-point gap", row(12.9, 264, 300), true},
        {"a 13-point gap", row(13, 264, 300), false},
        {"a card 263 points high", row(12, 263, 300), false},
        {"a card a point wider", row(12, 264, 301), false},
        {"a missing card", {QRectF(0, 0, 300, 264), std::nullopt, QRectF(624, 0, 300, 264)}, std::nullopt},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(Layout::formEqualCardRow(each.frames[0], each.frames[1], each.frames[2]), each.expected);
    }
    // The second frame must start at least 10 points after the first one ends, with top edges less
    // than a point apart. Heights may differ, as the 50 against 100 here shows.
    EXPECT_EQ(Layout::sitsBeside(QRectF(0, 0, 100, 100), QRectF(110, 0.9, 100, 50)), true);
    EXPECT_EQ(Layout::sitsBeside(QRectF(0, 0, 100, 100), QRectF(109.9, 0, 100, 100)), false);
    EXPECT_EQ(Layout::sitsBeside(QRectF(0, 0, 100, 100), QRectF(110, 1, 100, 100)), false);
    EXPECT_EQ(Layout::sitsBeside(std::nullopt, QRectF(110, 0, 100, 100)), std::nullopt);
}

TEST(UsageStatisticsLayoutTest, GridColumnsAndRowsWrapEvenly)
{
    const QRectF grid(0, 0, 1000, 800);
    // A grid without cards breaks no rule.
    EXPECT_TRUE(Layout::cardsFormGridColumns({}, grid));
    EXPECT_TRUE(Layout::cardsFormGridColumns({QRectF(0, 0, 300, 236), QRectF(701, 0, 300, 236.9)}, grid))
        << "a right edge one point beyond the container is allowed";
    // The left edge has no allowance like the right one, so -0.1 already fails. In the next two
    // lines a 246-point card is too narrow, and widths of 300 and 301 are not equal.
    EXPECT_FALSE(Layout::cardsFormGridColumns({QRectF(-0.1, 0, 300, 236)}, grid));
    EXPECT_FALSE(Layout::cardsFormGridColumns({QRectF(0, 0, 246, 236)}, grid));
    EXPECT_FALSE(Layout::cardsFormGridColumns({QRectF(0, 0, 300, 236), QRectF(312, 0, 301, 236)}, grid));

    // Top edges 100.4 and 99.6 share the row 100; 100.5 rounds away to 101.
    const auto rows =
        Layout::rowsByTopEdge({QRectF(0, 100.4, 10, 10), QRectF(20, 99.6, 10, 10), QRectF(40, 100.5, 1, 1)});
    // Stops the test before the lookups below when the grouping is off, since at() throws for a
    // missing key. The keys are the rounded top edges.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(100).size(), 2u);
    EXPECT_EQ(rows.at(101).size(), 1u);

    // No container is passed, so the grid's left edge has to come from the cards themselves.
    const auto spaced = [](std::vector<QRectF> frames) {
        return Layout::rowsAreEvenlySpaced(Layout::rowsByTopEdge(frames), frames);
    };
    EXPECT_TRUE(spaced({}));
    EXPECT_TRUE(spaced({QRectF(312.9, 0, 300, 236), QRectF(0, 0, 300, 236), QRectF(0, 248, 300, 236)}))
        << "a 12.9-point gap, out of order, and a one-card row that starts at the grid's left";
    // 313 - 300 leaves a full 13 points, just past the 12.9 accepted above.
    EXPECT_FALSE(spaced({QRectF(0, 0, 300, 236), QRectF(313, 0, 300, 236)}));
    EXPECT_FALSE(spaced({QRectF(0, 0, 300, 236), QRectF(1, 248, 300, 236)})) << "a row that starts off the grid";
}

TEST(UsageStatisticsLayoutTest, FramesShowInTheViewportByAtLeastSixtyPoints)
{
    const QRectF viewport(0, 0, 1000, 700);
    // With no frames there is nothing that could be out of view.
    EXPECT_TRUE(Layout::framesShowInViewport({}, viewport));
    // The second frame starts at 640 in a viewport that ends at 700, which leaves exactly 60
    // points showing. The first lies wholly inside in both calls, so one frame that shows too
    // little is enough to fail the set.
    EXPECT_TRUE(Layout::framesShowInViewport({QRectF(0, 100, 300, 200), QRectF(0, 640, 300, 200)}, viewport));
    EXPECT_FALSE(Layout::framesShowInViewport({QRectF(0, 100, 300, 200), QRectF(0, 641, 300, 200)}, viewport))
        << "only 59 points of the second remain inside";
}

TEST(UsageStatisticsLayoutTest, ScrollViewsAreJudgedByTheirDocumentAndScroller)
{
    // Without a view there is no answer, which differs from a view that does not scroll.
    EXPECT_EQ(Layout::scrollsVertically(nullptr), std::nullopt);
    EXPECT_EQ(Layout::usesOverlayScroller(nullptr), std::nullopt);
    struct Case
    {
        const char *name;
        bool workbenchView;
        int width;
        int documentHeight;
        bool overlay;
        bool scrolls;
    };
    const Case cases[] = {
        {"the workbench view at the 560-point column over a long document", true, 560, 1200, true, true},
        {"the same over a short document", true, 560, 100, true, false},
        {"the workbench view two points narrower", true, 558, 100, false, false},
        {"a plain scroll area with its own scroller track", false, 560, 1200, false, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        auto *document = new QWidget;
        document->resize(row.width, row.documentHeight);
        // A resizable scroll area fits its document to the viewport but never below the minimum
        // height. This keeps the 1200-point document taller than the 400-point view, so there is
        // something to scroll.
        document->setMinimumHeight(row.documentHeight);
        std::unique_ptr<QScrollArea> scroll;
        if (row.workbenchView) {
            scroll = std::make_unique<WorkbenchScrollView>(document);
        } else {
            scroll = std::make_unique<QScrollArea>();
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            scroll->setWidgetResizable(true);
            // From here the scroll area owns the document and deletes it.
            scroll->setWidget(document);
        }
        scroll->resize(row.width, 400);
        scroll->show();
        // The scroll bar gets its real width only once the view is shown and laid out, so events
        // are processed before that width is read.
        QCoreApplication::processEvents();
        if (!row.workbenchView)
            scroll->resize(row.width + scroll->verticalScrollBar()->width(), 400);
        // The plain area has just been widened by its scroll bar, which gives the viewport back
        // the document's full 560 points. The new size has to be laid out before the view is
        // judged.
        QCoreApplication::processEvents();
        EXPECT_EQ(Layout::usesOverlayScroller(scroll.get()), row.overlay);
        EXPECT_EQ(Layout::scrollsVertically(scroll.get()), row.scrolls);
    }
}

TEST(UsageStatisticsLayoutTest, PercentTextsReadAsTheHomeCardsShowThem)
{
    // No reading gives no text at all. A reading is rounded to the nearest whole percent.
    EXPECT_EQ(Layout::percentText(std::nullopt), std::nullopt);
    EXPECT_EQ(Layout::percentText(87.4), QStringLiteral("87%"));
    EXPECT_EQ(Layout::percentText(87.6), QStringLiteral("88%"));

    ZazovoruVoda::DeviceDiskSnapshot disk;
    EXPECT_EQ(Layout::diskPercentText(std::nullopt), std::nullopt);
    // A snapshot without a size still gives a text, the dash, whereas no snapshot gives none.
    disk.total = 0;
    EXPECT_EQ(Layout::diskPercentText(disk), QStringLiteral("—")) << "a disk of size 0 has no share, no sign";
    // The disk's share is the one disk figure, df's: used of used + available, rounded up to a whole percent.
    disk.total = 1000;
    disk.used = 5;
    // 5 of 5 + 995 is 0.5 percent, which is rounded up to 1.
    disk.available = 995;
    EXPECT_EQ(Layout::diskPercentText(disk), QStringLiteral("1%")) << "any use at all reads as df's 1%";
    disk.used = 990;
    disk.available = 10;
    EXPECT_EQ(Layout::diskPercentText(disk), QStringLiteral("99%"));
    disk.used = 600;
    // 600 of 600 + 300 is 66.7 percent and reads as 67%. Measured against the total of 1000 it
    // would be 60%, so this case shows which sum is divided by.
    disk.available = 300;
    EXPECT_EQ(Layout::diskPercentText(disk), QStringLiteral("67%")) << "the root reserve is neither used nor available";

    ZazovoruVoda::DeviceMemorySnapshot memory;
    EXPECT_EQ(Layout::memoryPercentText(std::nullopt), std::nullopt);
    // The snapshot is still as constructed, with no total set, and reads as a dash like the disk
    // of size 0.
    EXPECT_EQ(Layout::memoryPercentText(memory), QStringLiteral("—"));
    memory.total = 16;
    memory.used = 8;
    EXPECT_EQ(Layout::memoryPercentText(memory), QStringLiteral("50%"));
}

} // namespace UsageStatisticsLayoutTestCases
} // namespace QuorvelDarireri
