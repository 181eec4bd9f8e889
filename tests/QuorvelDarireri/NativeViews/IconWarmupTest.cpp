/*
 * Checks that IconWarmup fills an IconCache ahead of painting, so that icons, optical boxes and
 * scaled copies are there when a paint asks for them. A warm-up is started with targets and side
 * lengths, works on while the event loop turns, and is done when busy() is false; the tests then
 * compare its counters and the cache's with the targets passed in. One test uses the desktop's
 * icons, the other a provider that counts its calls.
 */
#include "QuorvelDarireri/NativeViews/IconWarmup.h"

#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/NativeViews/IconTestEntries.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace IconWarmupTestCases {

using namespace std::chrono_literals;
using QuorvelDarireri::CheckWait;
using QuorvelDarireri::IconCache;
using QuorvelDarireri::IconWarmup;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

using Entries = IconTestSupport::IconTestEntries;
using IconTestSupport::locationResolver;

// Starts a warm-up and passes on whether it went idle within the scaled five seconds; callers
// assert on this, since counters read earlier would be unfinished.
bool warmUp(IconWarmup &warmup, const std::vector<LaunchTarget> &targets, std::vector<double> sides)
{
    warmup.warm(targets, std::move(sides));
    return CheckWait::until([&] { return !warmup.busy(); }, CheckWait::scaled(5000ms));
}

TEST(IconWarmup, ReadiesIconsOpticalBoxesAndScaledCopiesBeforeTheFirstPaint)
{
    Entries entries;
    IconCache cache(locationResolver());
    IconWarmup warmup(cache);
    // The last target rewrites the same file and has the same location as the first, so four
    // targets stand for three icons: two PNG files and one theme name.
    const std::vector<LaunchTarget> targets = {entries.application("one"), entries.application("two"),
                                               entries.themedApplication("themed"), entries.application("one")};
    constexpr double kSide = 80;
    ASSERT_TRUE(warmUp(warmup, targets, {kSide}));
    EXPECT_EQ(warmup.preparedCount(), 2u) << "the PNG entries on the work's thread, the repeated one once";
    const std::size_t fetched = cache.fetchCount();
    EXPECT_EQ(fetched, 1u) << "only the themed entry was asked of the desktop, on the GUI thread";
    // The theme lacks the name; the desktop's generic program icon stands in where the theme has one.
    EXPECT_EQ(warmup.fetchedCount(), cache.icon(targets[2]).isNull() ? 0u : 1u);
    // Asking for the themed icon just above must not fetch again, even if the answer was a null
    // image.
    EXPECT_EQ(cache.fetchCount(), fetched);

    for (const LaunchTarget &target : {targets[0], targets[1]}) {
        SCOPED_TRACE(target.name);
        const QImage icon = cache.icon(target);
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon, IconCache::desktopIcon(QString::fromStdString(target.location)));
        const std::size_t scans = cache.scanCount();
        const QRectF optical = cache.opticalRect(icon, IconCache::opticalKey(target));
        EXPECT_EQ(cache.scanCount(), scans) << "the optical box came with the icon";
        EXPECT_EQ(optical, IconCache::opticalScan(icon).value());
        // The copy drawIcon draws is the smooth scale of the icon to the tile's device pixels.
        const QSize pixels = QuorvelDarireri::scaledIconPixels(icon.deviceIndependentSize(), optical, kSide);
        // The key holds the image's cacheKey, so the lookup succeeds only for the very image the
        // cache keeps; an equal image read anew would have another key.
        QPixmap kept;
        ASSERT_TRUE(QPixmapCache::find(
            QStringLiteral("qz.icon:%1:%2x%3").arg(icon.cacheKey()).arg(pixels.width()).arg(pixels.height()), &kept));
        EXPECT_EQ(kept.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  icon.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    EXPECT_EQ(cache.fetchCount(), fetched) << "the paint fetches nothing";

    // Warm again: nothing is read twice while the cache holds it.
    ASSERT_TRUE(warmUp(warmup, targets, {kSide}));
    // Three images for four targets: "one", "two" and "themed", the last counted even where it is
    // null.
    EXPECT_EQ(cache.imageCount(), 3u);
}

TEST(IconWarmup, IconsOnlyTheGuiThreadMakesAreFetchedThereOnce)
{
    Entries entries;
    std::map<QString, int> fetches;
    IconCache cache(locationResolver(), [&fetches](const QString &path) {
        ++fetches[path];
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(200, 40, 40));
        return image;
    });
    IconWarmup warmup(cache);
    std::vector<LaunchTarget> targets = {entries.application("a"), entries.application("b"), entries.application("c")};
    LaunchTarget web;
    web.kind = TargetKind::web;
    web.location = "https://example.com";
    targets.push_back(web);
    LaunchTarget gone = entries.application("gone");
    std::filesystem::remove(gone.location);
    gone.location.clear();
    targets.push_back(gone);

    // Called directly instead of through warmUp, because the next checks look at the state before
    // the event loop has turned.
    warmup.warm(targets, {40});
    EXPECT_TRUE(warmup.busy());
    EXPECT_TRUE(fetches.empty()) << "nothing is fetched before the event loop turns";
    ASSERT_TRUE(CheckWait::until([&] { return !warmup.busy(); }, CheckWait::scaled(5000ms)));
    EXPECT_EQ(warmup.preparedCount(), 0u) << "a provider of the caller's own is only asked on the GUI thread";
    EXPECT_EQ(warmup.fetchedCount(), 3u);
    EXPECT_EQ(fetches.size(), 3u) << "the web target and the missing one have no file";
    for (const auto &[path, count] : fetches)
        EXPECT_EQ(count, 1) << path.toStdString();

    // A newer warm-up replaces the one under way: the old one fetches no more.
    fetches.clear();
    // Without this the icons would still be held and neither warm-up would need to fetch.
    cache.removeAll();
    // Both calls come before the loop turns, so the first has fetched nothing when it is replaced.
    // Only "a" is then fetched; had the first gone on, "b" and "c" would make it three.
    warmup.warm(targets, {});
    warmup.warm({targets[0]}, {});
    ASSERT_TRUE(CheckWait::until([&] { return !warmup.busy(); }, CheckWait::scaled(5000ms)));
    EXPECT_EQ(fetches.size(), 1u);
}

} // namespace IconWarmupTestCases
