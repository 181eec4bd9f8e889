// Where the storage card takes each figure from, its usage share and tone, and what the cleanable corner says.
#include "QuorvelDarireri/HomePage/HomeStorageFigures.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;

namespace HomeStorageFiguresTestCases {

namespace {

using Screen = HomeStorageCleaningSource::Screen;
using ScanMode = HomeStorageCleaningSource::ScanMode;

// Builds a device reading with no root reserve: used and available add up to the total, and
// everything available is also immediately free. Cases that need a reserve overwrite `used`
// afterwards.
ZazovoruVoda::DeviceDiskSnapshot disk(std::uint64_t total, std::uint64_t available)
{
    ZazovoruVoda::DeviceDiskSnapshot reading;
    reading.name = "home";
    reading.total = total;
    reading.available = available;
    // The operands are unsigned, so 100 - 200 would wrap to a huge number. With available above
    // total the helper reports zero used, and the figures must then show no usage at all rather
    // than 0%.
    reading.used = total >= available ? total - available : 0;
    reading.immediatelyFree = available;
    return reading;
}

// A cleaning state with round shares: 1.5 of 2 TB used gives 75%, and the 100 GB estimate is 5% of
// the total. The estimate is also the gap between available (500 GB) and immediately free (400
// GB).
HomeStorageCleaningSource::State cleaningCapacity()
{
    HomeStorageCleaningSource::State state;
    state.diskVolumeName = "数据盘";
    state.diskTotal = 2'000'000'000'000;
    state.diskAvailable = 500'000'000'000;
    state.diskImmediatelyFree = 400'000'000'000;
    state.diskReclaimableEstimate = 100'000'000'000;
    return state;
}

TEST(HomeStorageFiguresTest, FiguresComeFromOneSourceChosenByTheDeviceDiskReading)
{
    struct Case
    {
        const char *name;
        // Presence alone picks the source: a reading, even an inconsistent one, selects the device
        // disk, and `nullopt` falls back to the cleaning capacity.
        std::optional<ZazovoruVoda::DeviceDiskSnapshot> disk;
        HomeStorageCleaningSource::State cleaning;
        HomeStorageFigures::Source source;
        std::string volume;
        std::string used;
        std::string total;
        std::string reclaimable;
        std::string percent;
    };
    // The third row passes both sources at once. Its reclaimable text stays a dash although the
    // cleaning state carries 100 GB, so figures of two sources are never mixed on one card.
    const Case cases[] = {
        {"neither source",
         std::nullopt,
         {},
         HomeStorageFigures::Source::cleaningCapacity,
         "本机磁盘",
         "—",
         "—",
         "—",
         "—"},
        {"cleaning capacity only", std::nullopt, cleaningCapacity(), HomeStorageFigures::Source::cleaningCapacity,
         "数据盘", "1.5 TB", "2.0 TB", "100.0 GB", "75%"},
        {"device disk wins and never borrows the estimate", disk(1'000'000'000'000, 400'000'000'000),
         cleaningCapacity(), HomeStorageFigures::Source::deviceDisk, "home", "600.0 GB", "1.0 TB", "—", "60%"},
        {"available above total is no usage",
         disk(100, 200),
         {},
         HomeStorageFigures::Source::deviceDisk,
         "home",
         "—",
         "100 B",
         "—",
         "—"},
        {"the root reserve is neither used nor available, and the share rounds up as df's",
         [] {
             auto reading = disk(110'000'000'000, 80'000'000'000);
             // `disk` would have set 30 GB used. With 24.6 GB the other 5.4 GB belong to neither
             // side, so the share is 24.6 / (24.6 + 80) = 23.5%, shown as 24%. Dividing by the 110
             // GB total would give 22.4% and show 23%.
             reading.used = 24'600'000'000;
             return reading;
         }(),
         {},
         HomeStorageFigures::Source::deviceDisk,
         "home",
         "24.6 GB",
         "110.0 GB",
         "—",
         "24%"},
        // df prints any use at all as at least 1 %, and so does every page.
        {"half a percent reads as df's 1%",
         disk(1000, 995),
         {},
         HomeStorageFigures::Source::deviceDisk,
         "home",
         "5 B",
         "1 KB",
         "—",
         "1%"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HomeStorageFigures figures = HomeStorageFigures::make(c.disk, c.cleaning);
        EXPECT_EQ(figures.source, c.source);
        EXPECT_EQ(figures.volumeName, c.volume);
        EXPECT_EQ(homeByteText(figures.usedBytes), c.used);
        EXPECT_EQ(homeByteText(figures.total), c.total);
        EXPECT_EQ(homeByteText(figures.reclaimable), c.reclaimable);
        EXPECT_EQ(figures.percentText, c.percent);
    }
}

TEST(HomeStorageFiguresTest, UsageToneStepsAtSeventyAndNinety)
{
    struct Case
    {
        const char *name;
        std::uint64_t available;
        HomeTone tone;
    };
    const Case cases[] = {
        // The tone follows the whole percent the card shows, so "70%" is never drawn in the calm colour.
        {"69%", 310, HomeTone::success},
        {"69.1% reads 70%", 309, HomeTone::warning},
        {"89%", 110, HomeTone::warning},
        {"89.1% reads 90%", 109, HomeTone::danger},
    };
    // Used space is 1000 minus the row's available: 310 leaves 690, exactly 69%, while 309 leaves
    // 691, which rounds up to 70% and changes the tone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HomeStorageFigures::make(disk(1000, c.available), {}).usageTone, c.tone);
    }
    // Without any capacity there is no percentage to judge, so the tone is the neutral text colour
    // and not the success one.
    EXPECT_EQ(HomeStorageFigures::make(std::nullopt, {}).usageTone, HomeTone::secondaryText);
}

TEST(HomeStorageFiguresTest, TheBarDrawsTheShareThePercentageNames)
{
    // 270 GB, 26 GB used, 76 GB available: 168 GB kept back for root are in the total but are not the user's.
    auto reading = disk(270'000'000'000, 76'000'000'000);
    // Replaces the 194 GB that `disk` derived, which would have counted the root reserve as used.
    reading.used = 26'000'000'000;
    const HomeStorageFigures figures = HomeStorageFigures::make(reading, {});
    // 26 / (26 + 76) is 25.49%, rounded up to 26%. Measured against the whole 270 GB it would read
    // 10%.
    EXPECT_EQ(figures.percentText, "26%");
    ASSERT_TRUE(figures.usedFraction);
    // The bar takes the unrounded quotient over the same 102 GB base, so bar and text agree on the
    // base and differ only by the rounding.
    EXPECT_DOUBLE_EQ(*figures.usedFraction, 26.0 / 102.0);
    EXPECT_EQ(figures.reclaimableFraction, std::nullopt);

    const HomeStorageFigures estimated = HomeStorageFigures::make(std::nullopt, cleaningCapacity());
    // Both optionals are dereferenced below, so the test has to stop here if either is empty.
    ASSERT_TRUE(estimated.usedFraction && estimated.reclaimableFraction);
    EXPECT_DOUBLE_EQ(*estimated.usedFraction, 0.75);
    EXPECT_DOUBLE_EQ(*estimated.reclaimableFraction, 0.05);
    // Inconsistent capacity yields no fraction, which is distinct from a bar drawn at zero.
    EXPECT_EQ(HomeStorageFigures::make(disk(100, 200), {}).usedFraction, std::nullopt);
}

TEST(HomeStorageFiguresTest, CleanableCornerShowsASizeOnlyForAFinishedIdleCleanupScan)
{
    // Each state carries 3.2 GB of recommended bytes, whatever its flags. A row that shows a text
    // instead therefore proves that the size was held back, not that it was missing.
    const auto state = [](bool scanned, bool rescan, ScanMode mode, Screen screen, bool busy) {
        HomeStorageCleaningSource::State s;
        s.hasLastScan = scanned;
        s.requiresRescan = rescan;
        s.scanMode = mode;
        s.screen = screen;
        s.isBusy = busy;
        s.recommendedAllocatedBytes = 3'200'000'000;
        return s;
    };
    // Adds a remembered finding of 1.2 GB, deliberately unlike the 3.2 GB of the current results,
    // so the text reveals which of the two was used. The state is taken by value and the caller's
    // copy stays as it was.
    const auto found = [](HomeStorageCleaningSource::State s) {
        s.lastCleanupFindingBytes = 1'200'000'000;
        return s;
    };
    struct Case
    {
        const char *name;
        HomeStorageCleaningSource::State cleaning;
        std::string text;
    };
    // The rows also fix the precedence: a running scan and a required rescan both win over a
    // remembered finding. The finding fills in where the current screen has no cleanup result of
    // its own, as on the start screen or after a large-file scan.
    const Case cases[] = {
        {"no scan yet (the empty source)", {}, "扫描后查看"},
        {"scanning", state(true, false, ScanMode::cleanup, Screen::scanning, true), "扫描中"},
        {"stale results", state(true, true, ScanMode::cleanup, Screen::results, false), "重新扫描后查看"},
        {"finished cleanup scan", state(true, false, ScanMode::cleanup, Screen::results, false), "3.2 GB"},
        {"large-file scan never shows a size", state(true, false, ScanMode::largeFiles, Screen::results, false),
         "扫描后查看"},
        {"busy on the results screen", state(true, false, ScanMode::cleanup, Screen::results, true), "扫描后查看"},
        {"the last cleanup scan's finding on the start screen",
         found(state(true, false, ScanMode::cleanup, Screen::start, false)), "1.2 GB"},
        {"the last cleanup scan's finding after a large-file scan",
         found(state(true, false, ScanMode::largeFiles, Screen::results, false)), "1.2 GB"},
        {"a scan running hides the finding", found(state(true, false, ScanMode::cleanup, Screen::scanning, true)),
         "扫描中"},
        {"a stopped scan asks for a new one", found(state(true, true, ScanMode::cleanup, Screen::results, false)),
         "重新扫描后查看"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HomeStorageFigures::make(std::nullopt, c.cleaning).cleanableText, c.text);
    }
    const HomeStorageFigures empty = HomeStorageFigures::make(std::nullopt, {});
    // The spoken text keeps its full sentence when nothing is known, with a dash in place of each
    // figure.
    EXPECT_EQ(empty.accessibilityValue, "磁盘已用 — / —，—，可用 —，立即空闲 —，系统可回收（估算） —");
}

} // namespace
} // namespace HomeStorageFiguresTestCases
