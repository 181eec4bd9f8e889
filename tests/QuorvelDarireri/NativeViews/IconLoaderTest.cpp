/*
 * Checks that an IconCache with an IconLoader attached draws placeholders at first and the
 * finished icons once the loader has delivered them. Each test writes desktop entries to a
 * temporary folder, builds a cache over locationResolver and then constructs a loader on that
 * cache, which switches it from waiting for files to answering at once. Draws go through render or
 * a real widget, and settle turns the event loop until the loader is idle. Entries, cache and
 * loader are declared in that order, so the loader goes first and the files last.
 */
#include "QuorvelDarireri/NativeViews/IconLoader.h"

#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/NativeViews/IconTestEntries.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace IconLoaderTestCases {

using QuorvelDarireri::IconCache;
using QuorvelDarireri::IconLoader;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

using Entries = IconTestSupport::IconTestEntries;
using IconTestSupport::locationResolver;

/// Runs the event loop until the loader has nothing on its way: each pass waits for the next event (the worker's
/// answer, a zero-delay timer), never for a time.
void settle(const IconLoader &loader)
{
    // The wait has no time limit: it ends only when busy() turns false, and relies on the loader
    // posting an event for each step it still owes.
    while (loader.busy())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Leaves 4 points free on each side of a 48-point square (4 + 40 + 4); at ratio 2 that is pixels 8
// to 88 of 96.
constexpr QRectF kSlot(4, 4, 40, 40);

/// One optically fitted icon in a 48-point slot at device pixel ratio 2, and whether the draw was complete.
std::pair<QImage, bool> render(IconCache &cache, const LaunchTarget &target)
{
    QImage canvas(96, 96, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    // A new QImage holds undefined pixels, and the tests compare whole images, so the margin must
    // be cleared as well.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    const bool complete = QuorvelDarireri::drawIcon(painter, cache, target, true, kSlot);
    // The return value is built before the local painter would be destroyed, so painting is ended
    // by hand first.
    painter.end();
    return {canvas, complete};
}

// Draws only the placeholder of a kind, on a canvas of the same size, ratio and format as
// render's, so the two results can be compared with ==.
QImage placeholder(TargetKind kind)
{
    QImage canvas(96, 96, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(2);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    QuorvelDarireri::drawIconPlaceholder(painter, kind, kSlot, 1.0);
    painter.end();
    return canvas;
}

struct ArrivalCase
{
    const char *name;
    /// A provider of the test's own (the GUI thread only) instead of the desktop's icons (read on the worker).
    bool ownProvider;
};

// Both rows must end in the same pixels but by different routes: with two targets the first
// expects 2 prepared and 0 fetched, the second 0 prepared and 2 fetched.
const ArrivalCase kArrivalCases[] = {
    {"PNG entries read and scaled on the worker", false},
    {"icons only the GUI thread makes, one per turn", true},
};

TEST(IconLoader, TheFrameDrawsPlaceholdersAndTheIconsArriveAsTheyWouldHaveBeenDrawn)
{
    for (const ArrivalCase &row : kArrivalCases) {
        SCOPED_TRACE(row.name);
        Entries entries;
        const std::vector<LaunchTarget> targets = {entries.application("red", QColor(200, 40, 40)),
                                                   entries.application("blue", QColor(30, 90, 160))};
        std::map<QString, int> provided;
        IconCache::IconProvider provider;
        if (row.ownProvider) {
            // Counts the calls for each path and still returns the desktop's icon, so both rows
            // can be held to the same kind of reference. The map is captured by reference and so
            // is declared before the caches.
            provider = [&provided](const QString &path) {
                ++provided[path];
                return IconCache::desktopIcon(path);
            };
        }
        // What a cache that waits for every file draws: the frame's end state.
        IconCache waiting(locationResolver(), provider);
        std::vector<QImage> expected;
        for (const LaunchTarget &target : targets)
            expected.push_back(render(waiting, target).first);
        // The reference cache went through the same provider, so its calls are dropped before
        // those made for the loader are counted.
        provided.clear();

        IconCache cache(locationResolver(), provider);
        IconLoader loader(cache);
        ASSERT_EQ(cache.loader(), &loader);
        int arrivals = 0;
        QObject::connect(&loader, &IconLoader::arrived, [&arrivals] { ++arrivals; });
        for (const LaunchTarget &target : targets) {
            const auto [first, complete] = render(cache, target);
            EXPECT_FALSE(complete) << target.name;
            EXPECT_EQ(first, placeholder(TargetKind::app)) << target.name << ": the kind's placeholder, no blank";
        }
        // Drawn again before anything arrived: still the placeholder, and the icon is not asked for twice.
        EXPECT_FALSE(render(cache, targets[0]).second);
        EXPECT_EQ(cache.fetchCount(), 0u) << "the frame read no file";
        EXPECT_TRUE(provided.empty());
        EXPECT_TRUE(loader.busy());

        settle(loader);
        EXPECT_GE(arrivals, 1);
        // The first target was drawn twice before this, so a second request for it would lift the
        // sum above the number of targets.
        EXPECT_EQ(loader.preparedCount() + loader.fetchedCount(), targets.size());
        EXPECT_EQ(loader.preparedCount(), row.ownProvider ? 0u : targets.size());
        for (const auto &[path, count] : provided)
            EXPECT_EQ(count, 1) << path.toStdString();
        // The counters are saved after the loader is idle, because the repaint is judged by
        // whether they change, not by their value.
        const std::size_t fetched = cache.fetchCount();
        const std::size_t scans = cache.scanCount();
        for (std::size_t index = 0; index < targets.size(); ++index) {
            const auto [drawn, complete] = render(cache, targets[index]);
            EXPECT_TRUE(complete) << targets[index].name;
            EXPECT_EQ(drawn, expected[index]) << targets[index].name;
        }
        EXPECT_EQ(cache.fetchCount(), fetched) << "the repaint draws from memory";
        if (!row.ownProvider) {
            EXPECT_EQ(cache.scanCount(), scans) << "the optical box came with the icon";
        }
    }
}

TEST(IconLoader, AKeyboardOfIconsArrivesInSeveralAnswersSoNoFrameMakesEveryIcon)
{
    Entries entries;
    std::vector<LaunchTarget> targets;
    // Hues run from 0 to 19 * 17 = 323, inside the 0 to 359 that fromHsv accepts, so each icon has
    // its own colour.
    for (int index = 0; index < 20; ++index)
        targets.push_back(entries.application("app" + std::to_string(index), QColor::fromHsv(index * 17, 200, 200)));
    IconCache cache(locationResolver());
    IconLoader loader(cache);
    for (const LaunchTarget &target : targets)
        EXPECT_FALSE(render(cache, target).second);
    // Gets one entry per arrived signal, telling whether work was left at that moment; its size is
    // therefore the number of answers.
    std::vector<bool> busyAtArrival;
    QObject::connect(&loader, &IconLoader::arrived, [&] { busyAtArrival.push_back(loader.busy()); });
    settle(loader);
    ASSERT_GE(busyAtArrival.size(), 3u) << "20 icons, a few per answer";
    EXPECT_TRUE(busyAtArrival.front()) << "the first answer brings only some of them";
    EXPECT_EQ(loader.preparedCount(), targets.size());
    for (const LaunchTarget &target : targets)
        EXPECT_TRUE(render(cache, target).second) << target.name;
}

TEST(IconLoader, TargetsWithoutAFileAndIconDataAreDrawnAtOnce)
{
    Entries entries;
    IconCache cache(locationResolver());
    IconLoader loader(cache);
    LaunchTarget web;
    web.kind = TargetKind::web;
    web.location = "https://example.com";
    LaunchTarget gone = entries.application("gone", Qt::red);
    // The entry file stays on disk, but with an empty location the resolver returns nullopt. The
    // web target is the other case: it has a location, yet its draw must be complete too.
    gone.location.clear();
    LaunchTarget custom = entries.application("custom", Qt::red);
    {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(20, 160, 60));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // The bytes stay PNG-encoded. The target also names a valid entry with a red icon, so a
        // green result shows that iconData wins over the file.
        custom.iconData = ZazovoruVoda::Bytes(bytes.begin(), bytes.end());
    }
    for (const LaunchTarget &target : {web, gone}) {
        const auto [drawn, complete] = render(cache, target);
        EXPECT_TRUE(complete) << target.name << ": nothing is on its way";
        EXPECT_EQ(drawn, placeholder(target.kind)) << target.name;
    }
    const auto [drawn, complete] = render(cache, custom);
    EXPECT_TRUE(complete) << "the binding's own icon data is in memory";
    // Device pixel (48, 48) is point (24, 24), the centre of the slot; the image is one solid
    // colour, so scaling leaves that pixel's colour unchanged.
    EXPECT_EQ(drawn.pixelColor(48, 48), QColor(20, 160, 60));
    EXPECT_FALSE(loader.busy());
}

TEST(IconLoader, ATileThatDrewAPlaceholderPaintsAgainOnceWhenItsIconArrives)
{
    Entries entries;
    IconCache cache(locationResolver());
    // Held by pointer so the test can destroy the loader while the cache and the tile live on.
    auto loader = std::make_unique<IconLoader>(cache);
    const LaunchTarget target = entries.application("tile", QColor(30, 90, 160));

    /// A tile as the launcher's tiles draw: the icon, and a repaint asked for when it was not ready.
    class Tile : public QWidget
    {
    public:
        Tile(IconCache &cache, LaunchTarget target) : m_cache(cache), m_target(std::move(target)) {}
        int paints = 0;
        bool lastComplete = false;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            ++paints;
            QPainter painter(this);
            lastComplete = QuorvelDarireri::drawIcon(painter, m_cache, m_target, true, kSlot);
            // Runs on every incomplete paint, so repeated calls for one widget must still lead to
            // a single repaint.
            if (!lastComplete)
                QuorvelDarireri::repaintOnIconArrival(*this, m_cache);
        }

    private:
        // Only a reference, so the cache has to outlive the tile; the test declares it earlier.
        IconCache &m_cache;
        LaunchTarget m_target;
    };

    Tile tile(cache, target);
    tile.resize(48, 48);
    tile.show();
    while (tile.paints == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(tile.lastComplete) << "the first frame waits for no file";
    // repaint() paints at once, without the event loop, which gives a second request for the same
    // tile before the count is saved.
    tile.repaint();
    const int beforeArrival = tile.paints;
    settle(*loader);
    // The loader can be idle while the tile's paint event is still queued, so the loop is turned
    // once more before counting.
    QCoreApplication::processEvents();
    EXPECT_EQ(tile.paints, beforeArrival + 1) << "one repaint however often the placeholder was drawn";
    EXPECT_TRUE(tile.lastComplete) << "the repaint has the icon";

    // The repaint was asked for once: a later arrival of other icons leaves the tile alone.
    Q_EMIT loader->arrived();
    QCoreApplication::processEvents();
    EXPECT_EQ(tile.paints, beforeArrival + 1);

    // The loader gone, the cache waits for files again: the draw is complete at once.
    loader.reset();
    EXPECT_EQ(cache.loader(), nullptr);
    // Drops the icon that arrived earlier; otherwise the repaint could draw from memory and would
    // not show that the cache reads the file itself.
    cache.removeAll();
    tile.repaint();
    EXPECT_TRUE(tile.lastComplete);
}

} // namespace IconLoaderTestCases
