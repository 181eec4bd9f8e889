// The cleaning pages' building blocks that need no model: the byte and date texts, the breakpoints of the start and
// scan pages, the capacity card's chain of checks, the first-fit choice, and when the progress track and the scan
// illustration move (never under reduce motion, never inactive, never hidden).

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningAperture.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCapacityFigures.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFirstFit.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPageLayout.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningProgressTrack.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <memory>

namespace SpaceCleaningPagePartsTestCases {

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;

// ===== texts =====

TEST(SpaceCleaningFormatTest, BytesAreDecimalWithOneDecimalFromGigabytes)
{
    // Bytes go up in steps of 1000, so 1'500'000'000 reads 1.5 GB; a step of 1024 would give about
    // 1.4. Below 1000 the figure stays whole, with no decimal.
    EXPECT_EQ(SpaceCleaningFormat::bytes(0), QStringLiteral("0 B"));
    EXPECT_EQ(SpaceCleaningFormat::bytes(999), QStringLiteral("999 B"));
    EXPECT_EQ(SpaceCleaningFormat::bytes(1'500'000'000), QStringLiteral("1.5 GB"));
}

TEST(SpaceCleaningFormatTest, DatesFollowTheGivenZoneNotTheSystems)
{
    // 2026-01-01 00:00 in Shanghai is 2025-12-31 16:00 UTC.
    const Date midnight = Date::fromUnixSeconds(1767196800);
    // The zones come from the system's time zone database. An ID missing there gives an invalid
    // QTimeZone, and the texts below would then fail for a reason that has nothing to do with the
    // formatter.
    const QTimeZone shanghai("Asia/Shanghai");
    const QTimeZone newYork("America/New_York");
    EXPECT_EQ(SpaceCleaningFormat::dateTime(midnight, shanghai), QStringLiteral("2026年01月01日 00:00"));
    EXPECT_EQ(SpaceCleaningFormat::day(midnight, shanghai), QStringLiteral("2026年01月01日"));
    // New York is five hours behind UTC in January, so 16:00 UTC reads 11:00. A formatter that
    // fell back to the system's zone would pass here only on a machine set to New York.
    EXPECT_EQ(SpaceCleaningFormat::time(midnight, newYork), QStringLiteral("11:00"));
    // The same instant falls on the previous day and in the previous year, so the zone must be
    // applied to the date part as well as to the hour.
    EXPECT_EQ(SpaceCleaningFormat::dateTime(midnight, newYork), QStringLiteral("2025年12月31日 11:00"));
}

// The cache is shared by the whole process, so this test fills it from whatever count it finds
// instead of assuming it starts empty. Each index makes a new quoted literal in the pattern, and
// with it a new cache entry.
TEST(SpaceCleaningFormatTest, TheTwentyFifthFormatterEmptiesTheCacheAndStillFormats)
{
    const Date moment = Date::fromUnixSeconds(1767196800);
    const QTimeZone zone("Asia/Shanghai");
    // Formatters made by other tests stay in the cache; add distinct ones until it is full.
    for (int index = 0; SpaceCleaningFormat::cachedFormatterCount() < SpaceCleaningFormat::kFormatterCacheLimit;
         ++index)
        SpaceCleaningFormat::string(moment, QStringLiteral("HH:mm '") + QString::number(index) + QLatin1Char('\''),
                                    zone);
    // The loop ends at the limit and does not go past it: a full cache is still allowed, and only
    // the next new pattern empties it.
    EXPECT_EQ(SpaceCleaningFormat::cachedFormatterCount(), SpaceCleaningFormat::kFormatterCacheLimit);
    // This pattern must not be in the cache yet. A pattern already cached would be found there,
    // nothing would be emptied, and the count below would stay at the limit.
    EXPECT_EQ(SpaceCleaningFormat::string(moment, QStringLiteral("yyyy"), zone), QStringLiteral("2026"));
    // The one entry left is the formatter just made: the cache is emptied before the new formatter
    // is stored, not after.
    EXPECT_EQ(SpaceCleaningFormat::cachedFormatterCount(), 1);
}

// ===== breakpoints =====

struct HomeCase
{
    // The rows fill these fields by position, so a field moved or inserted here shifts every value
    // after it. The name also becomes part of the test's name and must stay unique once its
    // punctuation is replaced.
    const char *name;
    double width, height;
    // Previous results take 132 from the height before the tight step is judged: 811 − 132 = 679,
    // under 680, so that row is tight and expects the same tile height as the plain 679 row.
    bool previousResults, largeFiles;
    // Compact needs both large files and a tight page; tight alone leaves it false, as the 1200 by
    // 419 row shows.
    bool twoColumns, tight, compact;
    // The width is 0 when the page is stacked. In two columns it is a share of the width less the
    // gap of 12: at 1152 that is 1140 × 21 / 71 = 337.18, and at 760 it is 748 × 4 / 9 = 332.44.
    double capacityWidth, sectionGap;
    // Both counts follow the content width, not the page width. At 802 the content is 802 − 351.11
    // − 12 − 28 = 410.89, which gives one column; at 802.1 the narrower card leaves 486.1, which
    // gives two.
    int modeColumns, scopeColumns;
    double scopeTileHeight;
};

// Content width = (width − capacity card − 12 in two columns, else width) − 28.
const HomeCase kHomeCases[] = {
    {"759.9 stacks and is never tight", 759.9, 500, false, true, false, false, false, 0, 18, 2, 3, 82},
    {"760 takes two columns, tight below 680", 760, 500, false, false, true, true, false, 332.44, 18, 1, 1, 56},
    {"802 keeps the widest step", 802, 900, false, false, true, false, false, 351.11, 32, 1, 1, 82},
    {"802.1 drops to the minimum 276", 802.1, 900, false, false, true, false, false, 276, 32, 2, 2, 82},
    {"1151 is the last of the middle step", 1151, 900, false, false, true, false, false, 364.17, 32, 2, 3, 132},
    {"1152 takes the 21/71 step", 1152, 900, false, false, true, false, false, 337.18, 32, 2, 3, 132},
    {"large files tight is compact", 1152, 600, false, true, true, true, true, 337.18, 12, 2, 3, 68},
    {"height 419 keeps the cards 420", 1200, 419, false, false, true, true, false, 351.38, 18, 2, 3, 82},
    {"height 679 is still tight", 1200, 679, false, false, true, true, false, 351.38, 18, 2, 3, 103.44},
    {"height 420 is the least card height", 1200, 420, false, false, true, true, false, 351.38, 18, 2, 3, 82},
    {"height 680 is not tight", 1200, 680, false, false, true, false, false, 351.38, 18, 2, 3, 103.6},
    {"previous results take 132", 1200, 811, true, false, true, true, false, 351.38, 18, 2, 3, 103.44},
};

// The class holds no state; it only ties the row type to the parameterized test and its
// instantiation.
class SpaceCleaningHomeBreakpoints : public ::testing::TestWithParam<HomeCase>
{
};

TEST_P(SpaceCleaningHomeBreakpoints, FollowTheWidthAndHeightSteps)
{
    const HomeCase &row = GetParam();
    const auto layout = SpaceCleaningHomeLayout::make(row.width, row.height, row.previousResults, row.largeFiles);
    EXPECT_EQ(layout.twoColumns, row.twoColumns);
    EXPECT_EQ(layout.isTight, row.tight);
    EXPECT_EQ(layout.isCompact, row.compact);
    // The table gives these figures rounded to two decimals, hence the tolerance of 0.01; an exact
    // comparison would fail on values such as 332.444….
    EXPECT_NEAR(layout.capacityCardWidth, row.capacityWidth, 0.01);
    EXPECT_NEAR(layout.sectionGap, row.sectionGap, 0.01);
    EXPECT_EQ(layout.modeColumns, row.modeColumns);
    EXPECT_EQ(layout.scopeColumns, row.scopeColumns);
    EXPECT_NEAR(layout.scopeTileHeight, row.scopeTileHeight, 0.01);
    // This is a lower bound for every row, also for the page of height 419, where the card is
    // taller than the page.
    EXPECT_GE(layout.cardMinimumHeight, 420);
}

INSTANTIATE_TEST_SUITE_P(Rows, SpaceCleaningHomeBreakpoints, ::testing::ValuesIn(kHomeCases), [](const auto &info) {
    // A copy is needed because the characters are replaced in place. "759.9 stacks and is never
    // tight" becomes "759_9_stacks_and_is_never_tight".
    std::string name = info.param.name;
    // GoogleTest accepts only letters, digits and underscores in a parameter name and refuses
    // duplicates. The cast to unsigned char matters because std::isalnum is undefined for negative
    // values other than EOF.
    for (char &c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});

struct ContentWidthCase
{
    const char *name;
    // This is the page's width. Rows about a content width add the 28 back, so 440 + 28 gives a
    // content of exactly 440, while the rows 700 and 740 leave 672 and 712.
    double width;
    int modeColumns, scopeColumns;
    // True in the rows with three scope columns here, from a content width of 650 on. The home
    // table does not check this flag.
    bool stacked;
    // The folder grid has a step of its own at 470, so at 469 there are already two mode columns
    // but still one folder column.
    int locationColumns;
};

// Stacked layout (below 760): the content width is the page width less 28.
const ContentWidthCase kContentWidthCases[] = {
    {"439.9 gives one column everywhere", 439.9 + 28, 1, 1, false, 1},
    {"440 gives two mode and scope columns", 440 + 28, 2, 2, false, 1},
    {"469 keeps one folder column", 469 + 28, 2, 2, false, 1},
    {"470 gives two folder columns", 470 + 28, 2, 2, false, 2},
    {"650 gives three stacked scope tiles", 650 + 28, 2, 3, true, 2},
    {"a page of 700 stays at three", 700, 2, 3, true, 2},
    {"a page of 740 stays at three", 740, 2, 3, true, 2},
};

TEST(SpaceCleaningHomeContentWidth, GridsFollowTheContentWidth)
{
    for (const ContentWidthCase &row : kContentWidthCases) {
        SCOPED_TRACE(row.name);
        const auto layout = SpaceCleaningHomeLayout::make(row.width, 700, false, false);
        // This guards the table's arithmetic: in two columns the capacity card and its gap would
        // also come off the width, and content = width − 28 would no longer hold.
        EXPECT_FALSE(layout.twoColumns);
        EXPECT_EQ(layout.modeColumns, row.modeColumns);
        EXPECT_EQ(layout.scopeColumns, row.scopeColumns);
        EXPECT_EQ(layout.stackedScopeTiles, row.stacked);
        EXPECT_EQ(layout.locationColumns, row.locationColumns);
    }
}

TEST(SpaceCleaningHomeContentWidth, TooNarrowNeverGoesBelowZero)
{
    // 10 − 28 would be −18, so the content width has to be clamped at 0, and the negative height
    // has to fall back to the least card height. Both flags are set so that their reductions
    // cannot push a size below its floor either.
    const auto layout = SpaceCleaningHomeLayout::make(10, -5, true, true);
    EXPECT_EQ(layout.contentWidth, 0);
    EXPECT_EQ(layout.modeColumns, 1);
    EXPECT_EQ(layout.cardMinimumHeight, 420);
}

TEST(SpaceCleaningScanBreakpoints, TwoColumnsFrom760)
{
    struct Row
    {
        // The first two rows stand on either side of the step at 760; the height plays no part in
        // choosing the columns.
        double width, height;
        bool twoColumns;
        // Stacked, the status takes the full width. In two columns it is a third of the width less
        // 12: (760 − 12) / 3 = 249.33 and (1200 − 12) / 3 = 396. The minimum height follows the
        // page's height and is the same in both arrangements at 700.
        double status, minimum;
    };
    const Row rows[] = {
        {759.5, 700, false, 759.5, 558},
        {760, 500, true, 249.33, 410},
        {780, 700, true, 256, 558},
        {1200, 700, true, 396, 558},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.width);
        const auto layout = SpaceCleaningScanLayout::make(row.width, row.height);
        EXPECT_EQ(layout.twoColumns, row.twoColumns);
        EXPECT_NEAR(layout.statusWidth, row.status, 0.01);
        EXPECT_NEAR(layout.columnMinimumHeight, row.minimum, 0.01);
    }
}

// ===== capacity chain =====

struct CapacityCase
{
    const char *name;
    // An absent value means that there was no reading, which is not the same as 0: a reclaimable
    // figure of 0 can hold, as in the tiny use row, while an absent one never does.
    std::optional<std::uint64_t> total, available, free, reclaimable;
    // These tell whether each figure of the same name is expected to survive the check. Once one
    // is false, those after it are false too.
    bool total_, available_, free_, reclaimable_;
    // The note says why the estimate is or is not shown. In these rows the column is drawn for
    // withEstimate and availableIsFree and for no other note.
    SpaceCleaningCapacityFigures::Note note;
    bool column;
    const char *percentage;
};

// The 64-bit type is needed because 1000 * G is 10^12, beyond 32 bits.
constexpr std::uint64_t G = 1'000'000'000;
using Note = SpaceCleaningCapacityFigures::Note;

// The estimate holds only if free and reclaimable add up to available to the byte: 150 G + 50 G =
// 200 G passes, one byte less does not. The percentage needs only total and available, so it stays
// at 60% when a later figure fails.
const CapacityCase kCapacityCases[] = {
    {"consistent", 500 * G, 200 * G, 150 * G, 50 * G, true, true, true, true, Note::withEstimate, true, "60%"},
    {"reclaimable one byte short", 500 * G, 200 * G, 150 * G, 50 * G - 1, true, true, true, false,
     Note::inconsistentEstimate, false, "60%"},
    {"reclaimable absent, free is available", 500 * G, 200 * G, 200 * G, std::nullopt, true, true, true, false,
     Note::availableIsFree, true, "60%"},
    {"reclaimable absent, free below available", 500 * G, 200 * G, 150 * G, std::nullopt, true, true, true, false,
     Note::inconsistentEstimate, false, "60%"},
    {"total absent", std::nullopt, 200 * G, 150 * G, 50 * G, false, false, false, false, Note::noReading, false, "—"},
    {"total 0", 0, 0, 0, 0, false, false, false, false, Note::noReading, false, "—"},
    {"available above total", 100 * G, 200 * G, 150 * G, 50 * G, true, false, false, false, Note::noReading, false,
     "—"},
    {"free above available", 500 * G, 200 * G, 250 * G, std::nullopt, true, true, false, false,
     Note::inconsistentEstimate, false, "60%"},
    // df shows any use at all as at least 1 %, and so does every page.
    {"tiny use", 1000 * G, 995 * G, 995 * G, 0, true, true, true, true, Note::withEstimate, true, "1%"},
};

TEST(SpaceCleaningCapacityChain, EachFigureHoldsOnlyWhenTheChainBeforeItHolds)
{
    for (const CapacityCase &row : kCapacityCases) {
        SCOPED_TRACE(row.name);
        const auto figures = SpaceCleaningCapacityFigures::check(row.total, row.available, row.free, row.reclaimable);
        EXPECT_EQ(figures.validTotal.has_value(), row.total_);
        EXPECT_EQ(figures.validAvailable.has_value(), row.available_);
        EXPECT_EQ(figures.validImmediatelyFree.has_value(), row.free_);
        EXPECT_EQ(figures.validReclaimable.has_value(), row.reclaimable_);
        EXPECT_EQ(figures.note, row.note);
        EXPECT_EQ(figures.drawsColumn(), row.column);
        EXPECT_EQ(figures.percentageText(), QString::fromUtf8(row.percentage));
        // The split is asked for only where the column is drawn; the other rows lack a figure it
        // is made from.
        if (row.column) {
            const auto column = figures.column(300);
            // The three parts must fill the height with no gap or overlap, whatever rounding goes
            // into each share.
            EXPECT_DOUBLE_EQ(column.free + column.reclaimable + column.used, 300);
        }
    }
}

TEST(SpaceCleaningCapacityChain, TheConsistentExampleSplitsColumnAndBar)
{
    const auto figures = SpaceCleaningCapacityFigures::check(500 * G, 200 * G, 150 * G, 50 * G);
    const auto column = figures.column(100);
    // Each part is its share of 500 G: 150 G gives 30, 50 G gives 10 and the used 300 G gives 60
    // of a height of 100.
    EXPECT_NEAR(column.free, 30, 1e-9);
    EXPECT_NEAR(column.reclaimable, 10, 1e-9);
    EXPECT_NEAR(column.used, 60, 1e-9);
    // The bar shows only what is available, without the used part. The gap of 3 comes off first,
    // and the remaining 400 is split 150 to 50 into 300 and 100.
    const auto bar = figures.breakdown(403);
    // The result is optional, and the lines below dereference it, so a missing bar has to end the
    // test here.
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->gap, 3);
    EXPECT_NEAR(bar->free, 300, 1e-9);
    EXPECT_NEAR(bar->reclaimable, 100, 1e-9);
    EXPECT_EQ(SpaceCleaningCapacityFigures::noteText(figures.note).indexOf(QStringLiteral("macOS")), -1);
}

TEST(SpaceCleaningCapacityChain, TheBreakdownGapOnlyBetweenTwoParts)
{
    // With nothing free the bar has one part, which must take the full 100: a gap kept here would
    // leave it at 97.
    const auto allReclaimable = SpaceCleaningCapacityFigures::check(500 * G, 200 * G, 0, 200 * G);
    ASSERT_TRUE(allReclaimable.breakdown(100));
    EXPECT_EQ(allReclaimable.breakdown(100)->gap, 0);
    EXPECT_EQ(allReclaimable.breakdown(100)->free, 0);
    EXPECT_EQ(allReclaimable.breakdown(100)->reclaimable, 100);
    // Without an estimate the bar still exists as long as free equals available; it is then all
    // free.
    const auto noEstimate = SpaceCleaningCapacityFigures::check(500 * G, 200 * G, 200 * G, std::nullopt);
    ASSERT_TRUE(noEstimate.breakdown(100));
    EXPECT_EQ(noEstimate.breakdown(100)->free, 100);
    // With nothing available there is no width to share out, so there is no bar at all, instead of
    // one with two empty parts.
    EXPECT_FALSE(SpaceCleaningCapacityFigures::check(500 * G, 0, 0, 0).breakdown(100));
}

TEST(SpaceCleaningCapacityChain, TheLevelBoundariesOfThePercentage)
{
    // Whole percent rounded up, as df prints it; the level colour steps on the same figure.
    EXPECT_EQ(SpaceCleaningCapacityFigures::check(10000, 3100, 3100, 0).percentageText(), QStringLiteral("69%"));
    // 6999 of 10000 is 69.99%, which rounds up to 70, one level beyond the exact 69% above.
    EXPECT_EQ(SpaceCleaningCapacityFigures::check(10000, 3001, 3001, 0).percentageText(), QStringLiteral("70%"));
    // The number itself is already rounded, not only its text. Colour steps taken from 69.99 would
    // disagree with the printed 70%.
    EXPECT_EQ(SpaceCleaningCapacityFigures::check(10000, 3001, 3001, 0).usedPercentage, 70.0);
    // Rounding up does not turn no use into 1%: only a use above zero is lifted to the next whole
    // percent.
    EXPECT_EQ(SpaceCleaningCapacityFigures::check(100, 100, 100, 0).percentageText(), QStringLiteral("0%"));
}

// The file system keeps blocks back for root: they are in the total but neither used nor the user's. The card counts
// what files take as df does, and its column and percentage are shares of used + available.
TEST(SpaceCleaningCapacityChain, TheRootReserveIsNeitherUsedNorAvailable)
{
    // The machine's own volume: 270.6 GB, 26.4 GB used, 76.4 GB available, 167.8 GB kept back.
    const std::uint64_t total = 270'553'174'016;
    const std::uint64_t available = 76'393'541'632;
    const std::uint64_t used = 26'351'738'880;
    // The fifth argument is the used figure. Free is passed equal to available and the estimate is
    // absent, which gives the note availableIsFree below.
    const auto figures = SpaceCleaningCapacityFigures::check(total, available, available, std::nullopt, used);
    EXPECT_EQ(figures.usedBytes, used);
    // 26.35 of 26.35 + 76.39 is about 25.6%, rounded up to 26. Measured against the total it would
    // come to 10%, because the reserve would count as room.
    EXPECT_EQ(figures.percentageText(), QStringLiteral("26%"));
    EXPECT_EQ(figures.note, Note::availableIsFree);
    ASSERT_TRUE(figures.drawsColumn());
    const auto column = figures.column(300);
    EXPECT_DOUBLE_EQ(column.free + column.reclaimable + column.used, 300);
    EXPECT_NEAR(column.used, 300.0 * double(used) / double(used + available), 1e-9);

    // Without a used figure all that is not available counts as used; one that does not fit is not trusted.
    EXPECT_EQ(SpaceCleaningCapacityFigures::check(total, available, available, std::nullopt).usedBytes,
              total - available);
    // A used figure equal to the total leaves no room for what is available, so it is dropped and
    // the result is the same as with no used figure.
    EXPECT_EQ(SpaceCleaningCapacityFigures::check(total, available, available, std::nullopt, total).usedBytes,
              total - available);
    // All of it kept back: nothing used, nothing available, no share to show.
    const auto reserved = SpaceCleaningCapacityFigures::check(1000, 0, 0, std::nullopt, 0);
    EXPECT_EQ(reserved.usedBytes, 0u);
    // Used + available is 0 here, so a share would divide by zero; the text shows a dash, not 0%.
    EXPECT_EQ(reserved.percentageText(), QStringLiteral("—"));
    // The column can still be asked for and must give a plain 0, not the NaN of 0 / 0.
    EXPECT_EQ(reserved.column(300).used, 0);
}

// ===== first fit =====

TEST(SpaceCleaningFirstFitTest, TheFirstThatFitsElseTheLast)
{
    // The answer is an index into the list, not a width: 300 is too wide for 250, so the 200 at
    // index 1 is taken.
    EXPECT_EQ(SpaceCleaningFirstFit::choose({300, 200, 100}, 250), 1);
    // An exact fit counts as fitting.
    EXPECT_EQ(SpaceCleaningFirstFit::choose({300, 200, 100}, 300), 0);
    EXPECT_EQ(SpaceCleaningFirstFit::choose({300, 200, 100}, 50), 2);
    // For an empty list 0 names no element, so a caller must not use it as an index without
    // looking at the size.
    EXPECT_EQ(SpaceCleaningFirstFit::choose({}, 50), 0);
}

// ===== motion =====

class SpaceCleaningMotionTest : public ::testing::Test
{
protected:
    // The host is left hidden: each test decides when to show it, because a widget's visibility is
    // one of the conditions for its motion.
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(600, 280);
        setApplicationActive(true);
    }
    // The host is still alive here, since the fixture's members are destroyed after TearDown. Its
    // widgets therefore see the application go inactive, and later tests do not start from a
    // simulated active state.
    void TearDown() override { setApplicationActive(false); }

    static void setApplicationActive(bool active)
    {
        // Invoking the signal by name emits it, and listeners connected directly in this thread
        // have run by the time the call returns. QGuiApplication::applicationState() itself does
        // not change, so only code that listens to the signal sees the new state.
        QMetaObject::invokeMethod(
            qGuiApp, "applicationStateChanged",
            Q_ARG(Qt::ApplicationState, active ? Qt::ApplicationActive : Qt::ApplicationInactive));
    }
    void reduce(bool system, bool application)
    {
        // Each call starts from default values, so a flag set by an earlier call does not carry
        // over: reduce(false, true) also switches the system flag off again.
        WorkbenchEnvironmentValues values;
        values.systemReduceMotion = system;
        values.appReduceMotion = application;
        WorkbenchEnvironment::apply(host.get(), values);
    }

    // It owns the widgets the tests create with it as parent, so a track or aperture needs no
    // delete of its own unless it must go earlier.
    std::unique_ptr<QWidget> host;
};

TEST_F(SpaceCleaningMotionTest, TheTrackTicksOnlyIndeterminateActiveShownAndWithoutReduceMotion)
{
    struct Row
    {
        const char *name;
        std::optional<double> fraction;
        bool active, appActive, systemReduce, appReduce, shown;
        bool ticks;
    };
    // The first row meets every condition; each of the others changes exactly one of them, so a
    // failure points at the condition that was missed.
    const Row rows[] = {
        {"indeterminate and allowed", std::nullopt, true, true, false, false, true, true},
        {"determinate never ticks", 0.4, true, true, false, false, true, false},
        {"caller forbids", std::nullopt, false, true, false, false, true, false},
        {"application inactive", std::nullopt, true, false, false, false, true, false},
        {"system reduce motion", std::nullopt, true, true, true, false, true, false},
        {"workbench reduce motion", std::nullopt, true, true, false, true, true, false},
        {"hidden", std::nullopt, true, true, false, false, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The track is made while the host is hidden. A child added to a parent already on screen
        // stays hidden until it is shown itself, and no row would tick then.
        auto *track = new SpaceCleaningProgressTrack(host.get());
        track->setGeometry(0, 0, 200, 3);
        reduce(row.systemReduce, row.appReduce);
        setApplicationActive(row.appActive);
        host->setVisible(row.shown);
        track->setFraction(row.fraction);
        track->setActive(row.active);
        EXPECT_EQ(track->isTicking(), row.ticks);
        // A track that is shown without a fraction but may not move rests at a fixed phase, so its
        // bar is still visible. A determinate track draws from its fraction, so its phase is not
        // checked.
        if (!row.ticks && !row.fraction && row.shown) {
            EXPECT_DOUBLE_EQ(track->phase(), 0.35);
        }
        // Hiding must stop the ticking at once; it also leaves the host hidden for the next row's
        // new track.
        host->hide();
        EXPECT_FALSE(track->isTicking());
        // Without this the host would keep each row's track, and the next row would change the
        // environment and visibility of the old ones too.
        delete track;
        setApplicationActive(true);
    }
}

TEST_F(SpaceCleaningMotionTest, TheTrackStopsWhenTheApplicationLosesFocusAndResumes)
{
    auto *track = new SpaceCleaningProgressTrack(host.get());
    setApplicationActive(true);
    host->show();
    // No fraction is set: a new track is indeterminate, which is what lets it tick here.
    track->setActive(true);
    ASSERT_TRUE(track->isTicking());
    setApplicationActive(false);
    EXPECT_FALSE(track->isTicking());
    // Stopping puts the bar back to the resting phase instead of freezing it wherever the last
    // tick left it.
    EXPECT_DOUBLE_EQ(track->phase(), 0.35);
    setApplicationActive(true);
    // The active flag set above outlives the pause, so the caller does not have to call setActive
    // again.
    EXPECT_TRUE(track->isTicking());
}

TEST(SpaceCleaningTrackGeometry, TheTrackTellsItsProgressAsItsValue)
{
    // Inside a window, as on the page: a window of its own would read as a window.
    QWidget host;
    // The host on the stack owns the track and deletes it at the end of the test.
    auto &track = *new SpaceCleaningProgressTrack(&host);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&track);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("扫描进度，正在发现项目，总量未知"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("正在发现项目，总量未知"));
    track.setFraction(0.427);
    accessible = QAccessible::queryAccessibleInterface(&track);
    // The percentage is cut, not rounded: 42.7 reads 42%, so 100% does not appear before the scan
    // has reached it.
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("42%"));
    track.setFraction(std::nullopt);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&track)->text(QAccessible::Value),
              QStringLiteral("正在发现项目，总量未知"));
    // The reading is the value a screen reader reads after the name, never help text.
    EXPECT_TRUE(track.accessibleDescription().isEmpty());
}

TEST(SpaceCleaningTrackGeometry, BarsAndValues)
{
    EXPECT_EQ(SpaceCleaningProgressTrack::barRect(200, 3, 0.0, 0).width(), 0);
    EXPECT_EQ(SpaceCleaningProgressTrack::barRect(200, 3, 1.0, 0).width(), 200);
    // Without a fraction the bar is 18% of the track, 36 of 200, and its left edge moves over the
    // other 82%: 0.35 × 0.82 × 200 = 57.4. At phase 1 it would end at 164 + 36 = 200, just inside
    // the track.
    const QRectF resting = SpaceCleaningProgressTrack::barRect(200, 3, std::nullopt, 0.35);
    EXPECT_NEAR(resting.width(), 36, 1e-9);
    EXPECT_NEAR(resting.left(), 0.35 * 0.82 * 200, 1e-9);
    EXPECT_EQ(SpaceCleaningProgressTrack::valueText(0.427), QStringLiteral("42%"));
    EXPECT_EQ(SpaceCleaningProgressTrack::valueText(0.0), QStringLiteral("0%"));
    EXPECT_EQ(SpaceCleaningProgressTrack::valueText(1.0), QStringLiteral("100%"));
    EXPECT_EQ(SpaceCleaningProgressTrack::valueText(std::nullopt), QStringLiteral("正在发现项目，总量未知"));
    EXPECT_NEAR(SpaceCleaningProgressTrack::phaseAt(0, true), 0.5, 1e-12);
}

TEST_F(SpaceCleaningMotionTest, TheApertureStandsStillAtTwoPointSevenUnderReduceMotion)
{
    auto *aperture = new SpaceCleaningAperture(host.get());
    aperture->setGeometry(0, 0, 600, 280);
    setApplicationActive(true);
    host->show();
    aperture->setActive(true);
    EXPECT_TRUE(aperture->isTicking());
    // While it moves, the frame time is a large running clock value, far from the small still
    // time, so this shows which of the two is in use.
    EXPECT_GT(aperture->frameTime(), 1e8);

    // The flags change while the aperture is running and shown, so it has to react to the change
    // itself and not only when setActive is called.
    reduce(true, false);
    EXPECT_FALSE(aperture->isTicking());
    EXPECT_DOUBLE_EQ(aperture->frameTime(), SpaceCleaningAperture::kStillTime);
    reduce(false, true);
    EXPECT_FALSE(aperture->isTicking());
    reduce(false, false);
    EXPECT_TRUE(aperture->isTicking());
    aperture->setActive(false);
    EXPECT_FALSE(aperture->isTicking());
    // Being inactive leads to the same still frame as reduce motion does, not to the last frame
    // drawn.
    EXPECT_DOUBLE_EQ(aperture->frameTime(), SpaceCleaningAperture::kStillTime);
}

TEST(SpaceCleaningApertureGeometry, StillFramesScaleAndFades)
{
    EXPECT_NEAR(SpaceCleaningAperture::phaseAt(2.7, true), 0.5, 1e-12);
    // The same time gives 2.7 / 10 = 0.27 when the second argument is false, so that argument
    // alone puts the phase at the middle.
    EXPECT_NEAR(SpaceCleaningAperture::phaseAt(2.7, false), 0.27, 1e-12);
    EXPECT_DOUBLE_EQ(SpaceCleaningAperture::scaleFor(1200, 280), 1.0);
    EXPECT_DOUBLE_EQ(SpaceCleaningAperture::scaleFor(600, 560), 1.0);
    EXPECT_DOUBLE_EQ(SpaceCleaningAperture::scaleFor(0, 280), 0.0);

    // Card 0 at phase 0 stands at the left end (u = −0.5): invisible. Card 1 at phase 0.25 has u = −0.25.
    EXPECT_DOUBLE_EQ(SpaceCleaningAperture::card(0, 0, 600, 280).fade, 0.0);
    // The fade is not linear: halfway between the end and the centre it is already 0.875, not 0.5.
    EXPECT_NEAR(SpaceCleaningAperture::card(1, 0.25, 600, 280).fade, 0.875, 1e-12);
    // The positions fit u = (i + p) / 5 − 0.5: card 2 at phase 0.5 has 2.5 / 5 − 0.5 = 0, the
    // middle of the track, where the focus is full.
    const auto centre = SpaceCleaningAperture::card(2, 0.5, 600, 280);
    EXPECT_NEAR(centre.focus, 1.0, 1e-12);
    // The middle of the track is at 52% of the width, x = 312 here, slightly right of the canvas's
    // own centre.
    EXPECT_NEAR(centre.centre.x(), 0.52 * 600, 1e-9);
    // The track rises to the right: y = cy − 0.16 x.
    const auto right = SpaceCleaningAperture::card(3, 0.5, 600, 280);
    // 140 is half the height of 280, and y grows downwards, so a smaller y means that the card
    // right of the middle stands higher.
    EXPECT_LT(right.centre.y(), 140);
    // No seam: card i + 1 at p = 0 sits where card i sits as p reaches 1.
    EXPECT_NEAR(SpaceCleaningAperture::card(2, 0, 600, 280).centre.x(),
                SpaceCleaningAperture::card(1, 1.0, 600, 280).centre.x(), 1e-9);
    // A canvas of zero width: focus counts as 0.
    EXPECT_EQ(SpaceCleaningAperture::card(2, 0.5, 0, 280).focus, 0.0);
}

} // namespace SpaceCleaningPagePartsTestCases
