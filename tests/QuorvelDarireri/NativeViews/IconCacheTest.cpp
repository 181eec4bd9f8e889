#include "QuorvelDarireri/NativeViews/IconCache.h"

#include "QuorvelDarireri/Fakes/FakeFileBookmarks.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <fstream>
#include <map>
#include <string>

namespace IconCacheTestCases {

using QuorvelDarireri::IconCache;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

/// An image of `size` pixels, transparent but for an opaque box `box` of grid pixels scaled up to the image.
QImage boxImage(int size, QRect boxInGrid, int alpha = 255)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The box is given on a grid of 128 units whatever the image size. In 512 pixels the scale is
    // 4, so the box (32, 48, 64, 32) fills (128, 192, 256, 128); in 48 pixels it is 0.375 and a
    // box starting at 16 starts at pixel 6.
    const double scale = size / 128.0;
    QPainter painter(&image);
    // Painted over full transparency, the box keeps exactly the alpha passed in, which the
    // threshold cases at 159 and 160 depend on. An empty box leaves the image fully transparent.
    painter.fillRect(
        QRectF(boxInGrid.x() * scale, boxInGrid.y() * scale, boxInGrid.width() * scale, boxInGrid.height() * scale),
        QColor(20, 120, 200, alpha));
    return image;
}

ZazovoruVoda::Bytes pngBytes(const QImage &image)
{
    QByteArray data;
    QBuffer buffer(&data);
    // The buffer must be open for writing before the image is saved into it. PNG is lossless, so
    // boxes that differ still differ after decoding.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ZazovoruVoda::Bytes(data.begin(), data.end());
}

LaunchTarget fileTarget(TargetKind kind, const std::string &path)
{
    // Sets neither icon data nor a bookmark; tests that need one add it to the returned target.
    LaunchTarget target;
    target.kind = kind;
    target.name = "item";
    target.location = path;
    return target;
}

/// A cache whose "desktop" paints one distinct image per path and counts the fetches per path.
struct CountingDesktop
{
    std::map<QString, int> fetches;

    // The cache's fetch function holds a pointer to this object, so the object must stay in place
    // and outlive the cache.
    IconCache make(std::size_t capacity)
    {
        return IconCache(
            [](const LaunchTarget &target) -> std::optional<QString> {
                // Searching backwards from position 0 can match at the very start only, which
                // makes this a prefix test: "/missing/a.desktop" fails to resolve, while other
                // locations are their own path.
                if (target.location.rfind("/missing", 0) == 0)
                    return std::nullopt;
                return QString::fromStdString(target.location);
            },
            [this](const QString &path) {
                // The first access creates the counter at 0. The picture is the same full square
                // for each path, so tests tell fetches apart by these counts and not by pixels.
                ++fetches[path];
                return boxImage(64, QRect(0, 0, 128, 128));
            },
            capacity);
    }
};

TEST(IconCache, OpticalRectangles)
{
    // `stored` says whether the result is kept under its key. A box that was found is kept; the
    // fallback to the whole image is not.
    struct Row
    {
        const char *name;
        int size;
        QRect box;
        int alpha;
        QRectF expected;
        bool stored;
    };
    // The square takes the longer side of the box and shares its centre. The box (0, 0, 10, 40)
    // has its centre at (5, 20), so a side of 40 starts at x = 5 - 20 = -15, outside the image. In
    // the first row the centre is (256, 256) and the side 256, which gives (128, 128, 256, 256).
    const Row rows[] = {
        {"box of columns 32-95 and rows 48-79 in 512 px: the 64-grid square around its centre", 512,
         QRect(32, 48, 64, 32), 255, QRectF(128, 128, 256, 256), true},
        {"alpha 160 counts", 128, QRect(10, 10, 20, 20), 160, QRectF(10, 10, 20, 20), true},
        {"alpha 159 does not: whole image", 128, QRect(10, 10, 20, 20), 159, QRectF(0, 0, 128, 128), false},
        {"fully transparent: whole image", 256, QRect(), 255, QRectF(0, 0, 256, 256), false},
        {"a single row: whole image", 128, QRect(10, 40, 50, 1), 255, QRectF(0, 0, 128, 128), false},
        {"a single column: whole image", 128, QRect(40, 10, 1, 50), 255, QRectF(0, 0, 128, 128), false},
        {"off-centre tall box: square by its height", 128, QRect(0, 0, 10, 40), 255, QRectF(-15, 0, 40, 40), true},
    };
    for (const Row &row : rows) {
        // A new cache for each row, so that the counts below belong to this row alone.
        IconCache cache([](const LaunchTarget &) { return std::nullopt; }, [](const QString &) { return QImage(); });
        const QImage image = boxImage(row.size, row.box, row.alpha);
        const QRectF rect = cache.opticalRect(image, QStringLiteral("k"));
        EXPECT_NEAR(rect.x(), row.expected.x(), 1e-9) << row.name;
        EXPECT_NEAR(rect.y(), row.expected.y(), 1e-9) << row.name;
        EXPECT_NEAR(rect.width(), row.expected.width(), 1e-9) << row.name;
        EXPECT_NEAR(rect.height(), row.expected.height(), 1e-9) << row.name;
        EXPECT_EQ(cache.opticalCount(), row.stored ? 1u : 0u) << row.name;
        // Taken after the first lookup, so the comparison measures the second one by itself: no
        // further scan for a stored box, exactly one more for a fallback.
        const std::size_t scans = cache.scanCount();
        cache.opticalRect(image, QStringLiteral("k"));
        EXPECT_EQ(cache.scanCount(), row.stored ? scans : scans + 1) << row.name << ": a stored box is not rescanned";
    }
}

TEST(IconCache, OpticalDestinationPutsTheArtworkSquareOnTheSlot)
{
    // The 512 image with its optical square (128, 128, 256, 256) drawn into (0, 0, 28, 28): s = 0.109375.
    const QRectF placed =
        QuorvelDarireri::opticalDestination(QSizeF(512, 512), QRectF(128, 128, 256, 256), QRectF(0, 0, 28, 28));
    // The square's 256 pixels shrink to 28 points, so the full 512 become 56. The image starts at
    // 0 - 128 * 0.109375 = -14, which brings the left edge of the square to 0.
    EXPECT_DOUBLE_EQ(placed.x(), -14);
    EXPECT_DOUBLE_EQ(placed.y(), -14);
    EXPECT_DOUBLE_EQ(placed.width(), 56);
    EXPECT_DOUBLE_EQ(placed.height(), 56);
}

TEST(IconCache, AChangedImageUnderTheSameKeyIsScannedAgain)
{
    // Neither function is of use here, since the images are passed in directly. Both have the same
    // size and key and differ in pixels alone, so a box looked up by key without regard to the
    // image would return the first square twice.
    IconCache cache([](const LaunchTarget &) { return std::nullopt; }, [](const QString &) { return QImage(); });
    const QRectF first = cache.opticalRect(boxImage(128, QRect(0, 0, 64, 64)), QStringLiteral("app:/x:0"));
    const QRectF second = cache.opticalRect(boxImage(128, QRect(64, 64, 64, 64)), QStringLiteral("app:/x:0"));
    EXPECT_EQ(first, QRectF(0, 0, 64, 64));
    EXPECT_EQ(second, QRectF(64, 64, 64, 64)) << "an application whose icon changed gets its new box";
}

TEST(IconCache, LeastRecentlyUsedEvictionInsteadOfEmptying)
{
    CountingDesktop desktop;
    IconCache cache = desktop.make(3);
    const auto a = fileTarget(TargetKind::app, "/apps/a.desktop");
    const auto b = fileTarget(TargetKind::app, "/apps/b.desktop");
    const auto c = fileTarget(TargetKind::app, "/apps/c.desktop");
    const auto d = fileTarget(TargetKind::app, "/apps/d.desktop");
    cache.icon(a);
    cache.icon(b);
    cache.icon(c);
    cache.icon(a); // a is now the most recently used
    // After a, b, c, a the least recently used is b, so fetching d as the fourth icon drops b.
    EXPECT_FALSE(cache.icon(d).isNull()) << "the icon past the bound is returned";
    EXPECT_EQ(cache.imageCount(), 3u) << "the bound holds, and the cache is not emptied";
    // The three survivors are asked for before b, because fetching b again pushes out another icon
    // and would spoil their counts.
    cache.icon(a);
    cache.icon(c);
    cache.icon(d);
    EXPECT_EQ(desktop.fetches[QStringLiteral("/apps/a.desktop")], 1);
    EXPECT_EQ(desktop.fetches[QStringLiteral("/apps/c.desktop")], 1);
    EXPECT_EQ(desktop.fetches[QStringLiteral("/apps/d.desktop")], 1);
    cache.icon(b);
    EXPECT_EQ(desktop.fetches[QStringLiteral("/apps/b.desktop")], 2) << "only the least recently used was evicted";
}

TEST(IconCache, LookupsByKindAndData)
{
    CountingDesktop desktop;
    IconCache cache = desktop.make(10);
    struct Row
    {
        const char *name;
        LaunchTarget target;
        bool image;
    };
    LaunchTarget webWithData = fileTarget(TargetKind::web, "https://example.com");
    webWithData.iconData = pngBytes(boxImage(32, QRect(0, 0, 128, 128)));
    // Shares its path with an app that does have an image. Falling back to the file would
    // therefore return a picture, and the expected null shows that the data alone decides.
    LaunchTarget undecodable = fileTarget(TargetKind::app, "/apps/a.desktop");
    undecodable.iconData = ZazovoruVoda::Bytes{1, 2, 3};
    // The resolver accepts any location outside "/missing", so the shell, web and tool rows would
    // get an image if the desktop were asked. Their null results show that these kinds never reach
    // it.
    const Row rows[] = {
        {"app through the desktop", fileTarget(TargetKind::app, "/apps/a.desktop"), true},
        {"folder through the desktop", fileTarget(TargetKind::folder, "/home/u"), true},
        {"shell script without data: placeholder", fileTarget(TargetKind::shell, "/home/u/run.sh"), false},
        {"web without data: placeholder", fileTarget(TargetKind::web, "https://example.com"), false},
        {"tool without data: placeholder", fileTarget(TargetKind::tool, "quorvel://tool"), false},
        {"missing app: placeholder", fileTarget(TargetKind::app, "/missing/a.desktop"), false},
        {"web with its own icon data", webWithData, true},
        {"undecodable data: placeholder, the file is not consulted", undecodable, false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(!cache.icon(row.target).isNull(), row.image) << row.name;
    // The two paths are the app's and the folder's; a fetch for any other target would add a
    // third.
    EXPECT_EQ(desktop.fetches.size(), 2u);
}

TEST(IconCache, IconDataKeysSeparateEqualLocations)
{
    LaunchTarget first = fileTarget(TargetKind::web, "https://example.com");
    LaunchTarget second = first;
    first.iconData = pngBytes(boxImage(32, QRect(0, 0, 64, 64)));
    second.iconData = pngBytes(boxImage(32, QRect(64, 64, 64, 64)));
    // Kind and location are the same, so the data has to make the difference. If the keys were
    // equal, one site's icon could be shown for the other.
    EXPECT_NE(IconCache::opticalKey(first), IconCache::opticalKey(second));
    EXPECT_EQ(IconCache::opticalKey(fileTarget(TargetKind::app, "/a")), QStringLiteral("app:/a:0"));
    // Resolving fails and fetching gives a null image, so whatever this cache returns was decoded
    // from the target's own data. Such a decode counts as a fetch too.
    IconCache cache([](const LaunchTarget &) { return std::nullopt; }, [](const QString &) { return QImage(); });
    const QImage a = cache.icon(first);
    const QImage b = cache.icon(second);
    EXPECT_NE(a, b);
    EXPECT_EQ(cache.imageCount(), 2u);
    EXPECT_EQ(cache.fetchCount(), 2u);
    cache.icon(first);
    EXPECT_EQ(cache.fetchCount(), 2u) << "equal data decodes once";
}

TEST(IconCache, AScanKeepsUnchangedIconsAndRefetchesChangedOnes)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::string unchanged = (folder.path() / "a.desktop").string();
    const std::string changed = (folder.path() / "b.desktop").string();
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // cache looks at the file.
    std::ofstream(unchanged) << "[Desktop Entry]\nName=A\n";
    std::ofstream(changed) << "[Desktop Entry]\nName=B\n";
    std::map<QString, int> fetches;
    // An empty resolver makes the cache use its own, which works here because both files exist.
    // Just the fetch is replaced, to count it.
    IconCache cache({}, [&](const QString &path) {
        ++fetches[path];
        return boxImage(16, QRect(0, 0, 128, 128));
    });
    cache.icon(fileTarget(TargetKind::app, unchanged));
    cache.icon(fileTarget(TargetKind::app, changed));
    // Appending makes the file longer as well as newer, so the entry differs from what the cache
    // saw at the first fetch.
    std::ofstream(changed, std::ios::app) << "Icon=other\n";
    // Despite its name this drops no image. It makes the next lookup compare each icon with its
    // file, so that the unchanged one is reused and the changed one is fetched again.
    cache.clear();
    EXPECT_EQ(cache.imageCount(), 2u) << "a finished scan empties nothing";
    cache.icon(fileTarget(TargetKind::app, unchanged));
    cache.icon(fileTarget(TargetKind::app, changed));
    EXPECT_EQ(fetches[QString::fromStdString(unchanged)], 1);
    EXPECT_EQ(fetches[QString::fromStdString(changed)], 2);
    // Unlike clear, this forgets images and optical squares alike, so even an unchanged file is
    // fetched again.
    cache.removeAll();
    EXPECT_EQ(cache.imageCount(), 0u);
    EXPECT_EQ(cache.opticalCount(), 0u);
    cache.icon(fileTarget(TargetKind::app, unchanged));
    EXPECT_EQ(fetches[QString::fromStdString(unchanged)], 2) << "after removeAll the next draw fetches again";
}

TEST(IconCache, MissingTargetsAndBookmarkResolutionIsRemembered)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::string present = (folder.path() / "present.txt").string();
    std::ofstream(present) << "x";
    int resolutions = 0;
    // A clock that moves only when the test moves it, passed to the cache by reference, so the
    // recheck time passes without waiting.
    auto now = std::chrono::steady_clock::time_point{};
    IconCache cache(
        [&](const LaunchTarget &target) -> std::optional<QString> {
            // Counts each call, found or not; the assertions below show which lookups were
            // answered from memory.
            ++resolutions;
            if (QFile::exists(QString::fromStdString(target.location)))
                return QString::fromStdString(target.location);
            return std::nullopt;
        },
        [](const QString &) { return QImage(); }, 10, [&] { return now; });
    // The bookmark's content does not matter, since the resolver above looks at the location
    // alone. It is there to send the target down the path where results are remembered.
    LaunchTarget bookmarked = fileTarget(TargetKind::file, present);
    bookmarked.bookmark = ZazovoruVoda::Bytes{'b'};
    EXPECT_FALSE(cache.isMissing(bookmarked));
    EXPECT_FALSE(cache.isMissing(bookmarked));
    EXPECT_EQ(resolutions, 1) << "a found bookmark is only checked for existence";
    std::filesystem::remove(present);
    // The remembered path no longer exists, so this call resolves once more and fails, bringing
    // the count to 2. The next call relies on that failure and leaves the count alone.
    EXPECT_TRUE(cache.isMissing(bookmarked)) << "a vanished item is noticed at once";
    EXPECT_TRUE(cache.isMissing(bookmarked));
    EXPECT_EQ(resolutions, 2) << "a missing bookmark is not searched again at every draw";
    std::ofstream(present) << "back";
    // Advancing by exactly the recheck time is enough, so the limit itself already counts as
    // expired.
    now += IconCache::kMissingRecheck;
    EXPECT_FALSE(cache.isMissing(bookmarked)) << "after the recheck time it is looked for again";
    // Web and tool targets name no file and are never missing. A shell script does name one, and
    // is missing once its path does not exist, bookmark or not.
    EXPECT_FALSE(cache.isMissing(fileTarget(TargetKind::web, "https://example.com")));
    EXPECT_FALSE(cache.isMissing(fileTarget(TargetKind::tool, "quorvel://x")));
    EXPECT_TRUE(cache.isMissing(fileTarget(TargetKind::shell, (folder.path() / "gone.sh").string())));
}

TEST(IconCache, DesktopEntryIconsFromAnAbsolutePathOrTheTheme)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const QString png = QString::fromStdString((folder.path() / "tool.png").string());
    // At 48 pixels the box covers pixels 6 to 41, leaving a transparent margin of 6. The centre
    // and corner checks below tell this picture from one that fills its whole square.
    ASSERT_TRUE(boxImage(48, QRect(16, 16, 96, 96)).save(png, "PNG"));
    const std::string entry = (folder.path() / "tool.desktop").string();
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\nIcon=" << png.toStdString()
                         << "\n";
    const QImage icon = IconCache::desktopIcon(QString::fromStdString(entry));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(qAlpha(icon.pixel(icon.width() / 2, icon.height() / 2)), 255) << "the entry's own picture";
    EXPECT_EQ(qAlpha(icon.pixel(1, 1)), 0);

    // Folders and plain files take their MIME type's theme icon where the desktop has an icon theme.
    const std::string text = (folder.path() / "notes.txt").string();
    std::ofstream(text) << "hello";
    // Checked at run time because a machine without an icon theme has neither icon; there this
    // half of the test is skipped.
    if (QIcon::hasThemeIcon(QStringLiteral("folder")) && QIcon::hasThemeIcon(QStringLiteral("text-plain"))) {
        const QImage folderIcon = IconCache::desktopIcon(QString::fromStdString(folder.path().string()));
        const QImage fileIcon = IconCache::desktopIcon(QString::fromStdString(text));
        ASSERT_FALSE(folderIcon.isNull());
        ASSERT_FALSE(fileIcon.isNull());
        EXPECT_NE(folderIcon, fileIcon);
    }
}

TEST(IconCache, PreparedDesktopIconsAreTheDesktopsOwnOrLeftToTheGuiThread)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const auto write = [&folder](const std::string &name, const QImage &image) {
        const QString file = QString::fromStdString((folder.path() / name).string());
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    };
    // Alpha 200 is above the threshold of 160, so an optical square is still found, while partly
    // see-through pixels put the format conversion to the test.
    const QString plain = write("plain.png", boxImage(48, QRect(16, 16, 96, 96), 200));
    const QString largest = write("largest.png", boxImage(IconCache::kIconPixels, QRect(8, 8, 112, 112)));
    const QString large = write("large.png", boxImage(IconCache::kIconPixels + 32, QRect(8, 8, 112, 112)));
    const QString sharp = write("sharp.png", boxImage(48, QRect(0, 0, 128, 128)));
    // Qt looks for a file with this suffix beside the requested one on its own, so the name must
    // match that of the plain file exactly.
    write("sharp@2x.png", boxImage(96, QRect(0, 0, 128, 128)));
    const QString empty = write("empty.png", boxImage(48, QRect(0, 0, 0, 0)));
    const auto entry = [&folder](const std::string &name, const std::string &icon) {
        const std::string path = (folder.path() / (name + ".desktop")).string();
        // With an empty icon name the Icon line is left out altogether, rather than written
        // without a value.
        std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=" << name << "\nExec=true\n"
                            << (icon.empty() ? "" : "Icon=" + icon + "\n");
        return QString::fromStdString(path);
    };
    struct Row
    {
        const char *name;
        QString path;
        bool prepared;
        bool optical;
    };
    // An icon is prepared ahead just where its picture is certain to be the one the GUI thread
    // would get: an absolute path to an existing file, no larger than the fetched size, without a
    // high-resolution sibling. Other entries give no result and are left to the ordinary fetch.
    // The climbing path points at an existing picture and is refused for its ".." all the same.
    const Row rows[] = {
        {"an absolute PNG", entry("plain", plain.toStdString()), true, true},
        {"a PNG of the largest size fetched", entry("largest", largest.toStdString()), true, true},
        {"spaces around the name", entry("spaced", "  " + plain.toStdString() + "  "), true, true},
        {"an empty picture is drawn whole", entry("empty", empty.toStdString()), true, false},
        {"larger than fetched: Qt scales it", entry("large", large.toStdString()), false, false},
        {"a high-resolution sibling Qt may choose", entry("sharp", sharp.toStdString()), false, false},
        {"a theme name", entry("themed", "utilities-terminal"), false, false},
        {"no icon at all", entry("bare", ""), false, false},
        {"a path that climbs", entry("climbs", (folder.path() / "x" / ".." / "plain.png").string()), false, false},
        {"a missing file", entry("missing", (folder.path() / "gone.png").string()), false, false},
        {"not an application", plain, false, false},
        {"no such entry", QString::fromStdString((folder.path() / "none.desktop").string()), false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto prepared = IconCache::prepareDesktopIcon(row.path);
        // Ends the test on a mismatch, so the rows that follow are not run. Rows that rightly
        // prepare nothing have nothing more to compare.
        ASSERT_EQ(prepared.has_value(), row.prepared);
        if (!prepared)
            continue;
        // The very pixels the GUI thread's fetch gives, in the format the cache keeps.
        const QImage desktop = IconCache::desktopIcon(row.path);
        // Format and pixels are checked separately, so that a failure shows whether the conversion
        // or the picture went wrong.
        EXPECT_EQ(prepared->image.format(), desktop.format());
        EXPECT_EQ(prepared->image, desktop);
        EXPECT_EQ(prepared->optical.has_value(), row.optical);
        if (prepared->optical) {
            // An empty cache has no stored square, so it scans the image itself and gives an
            // independent value to compare with.
            IconCache cache;
            EXPECT_EQ(*prepared->optical, cache.opticalRect(desktop, QStringLiteral("k")));
        }
        EXPECT_TRUE(prepared->stamp.has_value());
    }
}

TEST(IconCache, AnAdoptedIconAnswersWithoutFetchingOrScanning)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const QString png = QString::fromStdString((folder.path() / "tool.png").string());
    ASSERT_TRUE(boxImage(64, QRect(16, 16, 96, 96)).save(png, "PNG"));
    const std::string path = (folder.path() / "tool.desktop").string();
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=Tool\nExec=true\nIcon=" << png.toStdString()
                        << "\n";
    const LaunchTarget target = fileTarget(TargetKind::app, path);
    // The image function is left at its default, and that is what gives this cache a preparer. The
    // resolver hands back the location unchanged, matching the path passed to adopt below.
    IconCache cache([](const LaunchTarget &item) { return std::optional(QString::fromStdString(item.location)); });
    ASSERT_TRUE(cache.preparer()) << "the desktop's provider has its preparer";
    auto prepared = cache.preparer()(QString::fromStdString(path));
    ASSERT_TRUE(prepared);
    cache.adopt(target, QString::fromStdString(path), *prepared);
    const QImage icon = cache.icon(target);
    // Equal cache keys mean the very same image data, not merely equal pixels, so the adopted
    // image was neither decoded again nor copied deeply.
    EXPECT_EQ(icon.cacheKey(), prepared->image.cacheKey());
    // The 64 pixel image has its box at (8, 8, 48, 48), so an optical square exists and may be
    // dereferenced. With the zero counts below, this shows that the square was stored together
    // with the image.
    EXPECT_EQ(cache.opticalRect(icon, IconCache::opticalKey(target)), *prepared->optical);
    EXPECT_EQ(cache.fetchCount(), 0u);
    EXPECT_EQ(cache.scanCount(), 0u);

    // A current icon stays: a late warm-up never replaces what a paint already fetched.
    auto again = IconCache::prepareDesktopIcon(QString::fromStdString(path));
    ASSERT_TRUE(again);
    cache.adopt(target, QString::fromStdString(path), *again);
    EXPECT_EQ(cache.icon(target).cacheKey(), icon.cacheKey());

    CountingDesktop desktop;
    EXPECT_FALSE(desktop.make(4).preparer()) << "a provider of the caller's own has none";
}

TEST(IconCache, NamedIconsNoThemeHoldsComeFromThePixmapsFolder)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "share" / "pixmaps");
    ASSERT_TRUE(
        boxImage(48, QRect(0, 0, 128, 128))
            .save(QString::fromStdString((folder.path() / "share" / "pixmaps" / "quorvel-sample-tool.png").string()),
                  "PNG"));
    // A theme that holds a more generic name of the same family, as an installed program's own icon would: the
    // theme is asked for "quorvel-sample-tool", answers with "quorvel-sample", and the exact file must win.
    const std::filesystem::path theme = folder.path() / "share" / "icons" / "hicolor";
    std::filesystem::create_directories(theme / "48x48" / "apps");
    std::ofstream(theme / "index.theme") << "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\n"
                                            "Size=48\nContext=Applications\nType=Threshold\n";
    // Red, unlike the blue of the sample icon, so the centre pixel tells which of the two files
    // was used.
    QImage generic(48, 48, QImage::Format_ARGB32);
    generic.fill(QColor(200, 30, 30));
    ASSERT_TRUE(
        generic.save(QString::fromStdString((theme / "48x48" / "apps" / "quorvel-sample.png").string()), "PNG"));
    // From here until the paths are restored the test changes settings of the whole process. Keep
    // to expectations that carry on after a failure: an ASSERT would return early and leave the
    // changed settings to later tests.
    const QStringList previousSearchPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(QStringList{QString::fromStdString((folder.path() / "share" / "icons").string())} +
                               previousSearchPaths);
    const QByteArray previous = qgetenv("XDG_DATA_DIRS");
    // The temporary folder comes first, so its pixmaps folder is searched before the system's.
    qputenv("XDG_DATA_DIRS", QByteArray::fromStdString((folder.path() / "share").string()) + ":/usr/share");
    struct Row
    {
        const char *name;
        std::string icon;
        bool found;
    };
    // `found` means that the blue sample icon was used. Asking for the generic name must give the
    // red theme icon and so counts as not found, and a name containing a slash is never joined to
    // the pixmaps folder.
    const Row rows[] = {
        {"by name, though the theme holds a more generic name", "quorvel-sample-tool", true},
        {"the generic name is the theme's own", "quorvel-sample", false},
        {"by name with its extension", "quorvel-sample-tool.png", true},
        {"a relative path is no icon name", "pixmaps/quorvel-sample-tool", false},
        {"nor a climb out of the folder", "../pixmaps/quorvel-sample-tool", false},
    };
    for (const Row &row : rows) {
        const std::string entry = (folder.path() / "tool.desktop").string();
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\nIcon=" << row.icon << "\n";
        const QImage icon = IconCache::desktopIcon(QString::fromStdString(entry));
        // Not found, the entry gets the desktop's generic program icon (or none without a theme), never this one.
        const bool own = !icon.isNull() && qAlpha(icon.pixel(1, 1)) == 255 &&
                         icon.pixelColor(icon.width() / 2, icon.height() / 2) == QColor(20, 120, 200);
        EXPECT_EQ(own, row.found) << row.name;
    }
    // An unset variable reads as empty, and putting back an empty value would leave it set, hence
    // the removal that follows.
    qputenv("XDG_DATA_DIRS", previous);
    if (previous.isEmpty())
        qunsetenv("XDG_DATA_DIRS");
    QIcon::setThemeSearchPaths(previousSearchPaths);
}

TEST(IconCache, OpticalDrawingPutsTheArtworkOnTheSlot)
{
    LaunchTarget target = fileTarget(TargetKind::web, "https://example.com");
    // The picture comes from the target's own data, so the test depends on neither files nor an
    // icon theme.
    target.iconData = pngBytes(boxImage(512, QRect(32, 48, 64, 32)));
    IconCache cache([](const LaunchTarget &) { return std::nullopt; }, [](const QString &) { return QImage(); });
    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before pixels are read from the canvas.
        QPainter painter(&canvas);
        QuorvelDarireri::drawIcon(painter, cache, target, true, QRectF(0, 0, 28, 28));
    }
    // The artwork (64 × 32 grid pixels) becomes 28 × 14 points from the slot's left edge, centred in its square.
    EXPECT_EQ(qAlpha(canvas.pixel(1, 14)), 255);
    EXPECT_EQ(qAlpha(canvas.pixel(26, 14)), 255);
    EXPECT_EQ(qAlpha(canvas.pixel(14, 8)), 255);
    EXPECT_EQ(qAlpha(canvas.pixel(14, 20)), 255);
    EXPECT_EQ(qAlpha(canvas.pixel(14, 5)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(14, 23)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(30, 14)), 0);
}

TEST(IconCache, PlaceholdersForTargetsWithoutAnImage)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const std::string script = (folder.path() / "run.sh").string();
    // The script must exist: the comparison below is with a placeholder at full opacity, and a
    // missing target is drawn dimmed.
    std::ofstream(script) << "#!/bin/sh\n";
    IconCache cache;
    // Gives each drawing its own transparent canvas of the same size and format, so that two
    // results can be compared as whole images.
    auto render = [&](auto draw) {
        QImage canvas(64, 64, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        draw(painter);
        painter.end();
        return canvas;
    };
    const QRectF slot(4, 4, 56, 56);
    // A shell script is a local file, yet it gets the terminal placeholder rather than the file's icon.
    const QImage shell = render([&](QPainter &painter) {
        QuorvelDarireri::drawIcon(painter, cache, fileTarget(TargetKind::shell, script), true, slot);
    });
    EXPECT_EQ(shell, render([&](QPainter &painter) {
                  QuorvelDarireri::drawIconPlaceholder(painter, TargetKind::shell, slot, 1.0);
              }));
    // Shows that the match above means something: placeholders of two kinds do differ.
    EXPECT_NE(shell, render([&](QPainter &painter) {
                  QuorvelDarireri::drawIconPlaceholder(painter, TargetKind::file, slot, 1.0);
              }));
    EXPECT_EQ(QuorvelDarireri::placeholderSymbol(TargetKind::shell), QStringLiteral("terminal"));
    EXPECT_EQ(QuorvelDarireri::placeholderSymbol(TargetKind::shortcut), QStringLiteral("square.stack.3d.up"));

    // Dimmed for a missing target: the gradient at 0.45, the white rim as strong as ever.
    const QImage full =
        render([&](QPainter &painter) { QuorvelDarireri::drawIconPlaceholder(painter, TargetKind::app, slot, 1.0); });
    const QImage dimmed =
        render([&](QPainter &painter) { QuorvelDarireri::drawIconPlaceholder(painter, TargetKind::app, slot, 0.45); });
    // The slot starts at column 4, so column 10 lies six pixels in, past the rim. An opacity of
    // 0.45 is about 115 of 255, and the tolerance allows some 5 levels either way.
    EXPECT_NEAR(qAlpha(dimmed.pixel(10, 32)) / 255.0, 0.45, 0.02) << "gradient inside the tile, left of the symbol";
    EXPECT_EQ(qAlpha(full.pixel(10, 32)), 255);
    // At opacity 0 nothing but the rim remains, which allows it to be measured alone in the slot's
    // first column.
    const QImage rimOnly =
        render([&](QPainter &painter) { QuorvelDarireri::drawIconPlaceholder(painter, TargetKind::app, slot, 0.0); });
    EXPECT_EQ(qAlpha(rimOnly.pixel(10, 32)), 0) << "no fill and no symbol at opacity 0";
    EXPECT_GT(qAlpha(rimOnly.pixel(4, 32)), 20) << "the white rim does not follow the opacity";
}

// The real resolver follows bookmarks only through the bookmarks the root hands in, and only while they are handed in.
TEST(IconCache, TheRealResolverFollowsTheBookmarksHandedIn)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    // This path is only named and never written, so it resolves to nothing unless a bookmark leads
    // elsewhere.
    const std::string stored = (folder / "stored.txt").string();
    const std::string moved = folder.write("moved.txt", "moved").string();
    QuorvelDarireriTests::FakeFileBookmarks bookmarks;
    // The fake reports the stored path as moved to the file that exists.
    bookmarks.moves[stored] = moved;
    LaunchTarget target = fileTarget(TargetKind::file, stored);
    target.bookmark = bookmarks.create(stored);
    LaunchTarget unmarked = fileTarget(TargetKind::file, moved);

    const struct
    {
        const char *name;
        bool handedIn;
        const LaunchTarget &target;
        std::optional<QString> resolved;
    } rows[] = {
        {"no bookmarks handed in: the stored path, which is gone", false, target, std::nullopt},
        {"bookmarks handed in: the moved item", true, target, QString::fromStdString(moved)},
        {"a target without a bookmark: its stored path either way", true, unmarked, QString::fromStdString(moved)},
        {"bookmarks taken back: the stored path again", false, target, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The setting belongs to the class and not to one cache, so it is made before each row's
        // cache is created. A new cache also has no path remembered from the row before.
        IconCache::setFileBookmarks(row.handedIn ? &bookmarks : nullptr);
        IconCache cache({}, [](const QString &) { return QImage(); });
        EXPECT_EQ(cache.resolvedPath(row.target), row.resolved);
    }
    // The bookmarks are a local object, so the class must let go of the pointer before the test
    // returns. The loop uses no ASSERT on its way here, so a failed row cannot skip this.
    IconCache::setFileBookmarks(nullptr);
}

} // namespace IconCacheTestCases
