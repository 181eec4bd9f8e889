/*
 * Finds the image of a launch target and keeps it in memory, least recently used first out. Image
 * data carried by the target is decoded and kept by the target's id and a hash of the data; other
 * file targets are resolved to a path, and their image is kept by that path with a file stamp and
 * a generation number. `clear` raises the generation, after which an image is used again only once
 * its stamp proves unchanged. `readyIcon` leaves slow fetches to a loader, and `adopt` takes in
 * images prepared elsewhere. A second cache holds the rectangle that the visible part of an image
 * fills.
 */
#include "QuorvelDarireri/NativeViews/IconCache.h"

#include "QuorvelDarireri/NativeViews/IconLoader.h"
#include "QuorvelDarireri/Platform/FileBookmarking.h"
#include "QuorvelDarireri/SystemServices/ApplicationBundle.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

/// The bookmarks the real resolver follows; main thread only, like the cache.
FileBookmarking *s_fileBookmarks = nullptr;

/// Before the root hands bookmarks in, and after they went: no bookmark is made or followed.
class NoFileBookmarks final : public FileBookmarking
{
public:
    std::optional<ZazovoruVoda::Bytes> create(const std::string &) override { return std::nullopt; }
    std::optional<std::string> resolve(const ZazovoruVoda::Bytes &) override { return std::nullopt; }
};

/// Custom icons are at most 128 pixels when the form stores them; anything larger is scaled down to this.
constexpr int iconCacheLargestDecoded = 256;

QStringList iconCacheDataFolders()
{
    // Empty parts are skipped, since an empty folder would turn into paths at the root such as
    // `/pixmaps/name.png`.
    QStringList folders = QString::fromLocal8Bit(qgetenv("XDG_DATA_DIRS")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (folders.isEmpty())
        folders = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return folders;
}

/// The legacy place of application icons that no theme holds: `pixmaps` in the data folders, by name with one of
/// the image extensions.
QString iconCachePixmapFile(const QString &name)
{
    static const QStringList extensions = {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};
    for (const QString &folder : iconCacheDataFolders()) {
        // The folder outranks the extension: an SVG in the first folder is taken before a PNG in
        // the second.
        for (const QString &extension : extensions) {
            const QString candidate = folder + QStringLiteral("/pixmaps/") + name + extension;
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return {};
}

// Takes a theme name or an absolute path and gives a null image when nothing fits. It goes through
// `QIcon` and `QPixmap`, so it belongs on the GUI thread.
QImage iconCacheThemeImage(QString name)
{
    if (name.isEmpty() || name.contains(QStringLiteral("..")))
        return {};
    // Without a desktop session (a bare window manager, the offscreen platform) Qt searches no icon folders and
    // names no theme, so it finds nothing; the freedesktop folders and default theme still give files and folders
    // their icons.
    static const bool themeChosen = [] {
        // Runs once, at the first lookup, and changes the icon theme for the whole application.
        // `hicolor` is merely the fallback theme, so it counts as none chosen.
        if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QStringLiteral("hicolor"))
            return true;
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString &folder : iconCacheDataFolders()) {
            const QString icons = folder + QStringLiteral("/icons");
            // Added at the end, so the folders Qt already knows are searched first.
            if (!paths.contains(icons) && QFileInfo(icons).isDir())
                paths << icons;
        }
        QIcon::setThemeSearchPaths(paths);
        for (const QString &folder : paths) {
            if (QFileInfo::exists(folder + QStringLiteral("/Adwaita/index.theme"))) {
                QIcon::setThemeName(QStringLiteral("Adwaita"));
                break;
            }
        }
        return true;
    }();
    (void)themeChosen;
    QIcon icon;
    if (name.startsWith(QLatin1Char('/'))) {
        if (!QFileInfo::exists(name))
            return {};
        icon = QIcon(name);
    } else {
        // Entries written for older desktops name their icon with its file extension; themes know it without.
        for (const QString &extension : {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")}) {
            // The three extensions are tried in turn on what is left: `tool.svg.png` loses both
            // and becomes `tool`, while `tool.png.svg` becomes `tool.png`.
            if (name.endsWith(extension, Qt::CaseInsensitive))
                name.chop(extension.size());
        }
        // The name is joined to folder paths further on, so it has to be a plain file name.
        if (name.contains(QLatin1Char('/')))
            return {};
        // A name the theme lacks is answered by Qt with a more generic one of its family ("vendor-tool-beta" with
        // "vendor-tool", then "vendor"), which is another program's picture: the exact name in a pixmaps folder
        // comes before it, and the generic one is taken only where nothing has the exact name.
        icon = QIcon::fromTheme(name);
        if (icon.isNull() || icon.name() != name) {
            if (const QString file = iconCachePixmapFile(name); !file.isEmpty())
                icon = QIcon(file);
        }
    }
    if (icon.isNull())
        return {};
    const QSize size(IconCache::kIconPixels, IconCache::kIconPixels);
    QImage image = icon.pixmap(size).toImage();
    if (image.isNull())
        return {};
    // On a high-density screen the pixmap may come with a ratio above 1; at ratio 1 the image's
    // logical size equals its pixels.
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// A hit moves the key to the front. Splicing relinks the list node without invalidating iterators,
// so the one stored in the map stays good. The pointer returned lasts only until the entry is
// removed, which a later `put` may do.
template <typename Value> Value *IconCache::Lru<Value>::find(const QString &key)
{
    const auto found = map.find(key);
    if (found == map.end())
        return nullptr;
    order.splice(order.begin(), order, found->second.first);
    return &found->second.second;
}

template <typename Value> void IconCache::Lru<Value>::put(const QString &key, Value value, std::size_t capacity)
{
    // Replacing a value adds no entry, so nothing is evicted on this path.
    if (const auto found = map.find(key); found != map.end()) {
        order.splice(order.begin(), order, found->second.first);
        found->second.second = std::move(value);
        return;
    }
    order.push_front(key);
    map.emplace(key, std::make_pair(order.begin(), std::move(value)));
    // Eviction takes the back, the key unused for longest: with a capacity of 3, a fourth key
    // pushes out one.
    while (map.size() > capacity && !order.empty()) {
        // The map entry goes first because its key is read from the list node that is popped next.
        map.erase(order.back());
        order.pop_back();
    }
}

template <typename Value> void IconCache::Lru<Value>::erase(const QString &key)
{
    if (const auto found = map.find(key); found != map.end()) {
        // The list node goes first, as the iterator to it is stored in the map entry.
        order.erase(found->second.first);
        map.erase(found);
    }
}

template <typename Value> void IconCache::Lru<Value>::clear()
{
    map.clear();
    order.clear();
}

// Empty arguments are replaced by the real resolver, provider and clock. The capacity is at least
// 1, so that an image just put in is not evicted at once.
IconCache::IconCache(PathResolver resolver, IconProvider provider, std::size_t capacity, Clock clock)
    : m_resolver(std::move(resolver)), m_provider(std::move(provider)), m_capacity(std::max<std::size_t>(capacity, 1)),
      m_clock(std::move(clock))
{
    if (!m_resolver) {
        m_resolver = [](const LaunchTarget &target) -> std::optional<QString> {
            static NoFileBookmarks none;
            // The bookmarks are looked up at each call, so a cache built before `setFileBookmarks`
            // still follows them.
            const TargetResolver resolver(s_fileBookmarks ? *s_fileBookmarks : none);
            const auto url = resolver.url(target);
            // A target that resolves to something other than a local file counts as not found.
            if (!url || !url->isLocalFile())
                return std::nullopt;
            return url->toLocalFile();
        };
    }
    if (!m_provider) {
        m_provider = &IconCache::desktopIcon;
        // Goes with the default provider alone, since it reproduces the images of `desktopIcon`
        // and not those of a provider handed in.
        m_preparer = &IconCache::prepareDesktopIcon;
    }
    if (!m_clock)
        m_clock = [] { return std::chrono::steady_clock::now(); };
}

void IconCache::setFileBookmarks(FileBookmarking *bookmarks)
{
    // Not owned, and shared by the caches that use the default resolver: set it to null before the
    // object goes away.
    s_fileBookmarks = bookmarks;
}

IconCache &IconCache::shared()
{
    static IconCache cache;
    return cache;
}

// `std::hash` promises equal results only within one run of the program, so keys made from this
// must not be stored.
QString IconCache::dataHash(const ZazovoruVoda::Bytes &data)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data.data()), data.size());
    return QString::number(static_cast<qint64>(std::hash<std::string_view>{}(bytes)));
}

// New icon data gives a new key. `adopt` files its rectangle under this key, so `opticalRect`
// finds it only when called with the same one.
QString IconCache::opticalKey(const LaunchTarget &target)
{
    return QString::fromStdString(target.id()) + QLatin1Char(':') +
           (target.iconData ? dataHash(*target.iconData) : QStringLiteral("0"));
}

// Two equal stamps mean an unchanged file. None means the file is missing or could not be read,
// and such an entry cannot be confirmed later. Symbolic links are followed, so the stamp is that
// of the file they lead to.
std::optional<IconCache::FileStamp> IconCache::stampOf(const QString &path)
{
    const std::filesystem::path file(QFile::encodeName(path).toStdString());
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error)
        return std::nullopt;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    // A folder has no size of its own here; what changes with it is its time.
    const std::uintmax_t size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(file, error) : 0;
    if (error)
        return std::nullopt;
    // The epoch of the file clock is left to the library, hence the conversion to system time.
    return FileStamp{std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::file_clock::to_sys(modified).time_since_epoch())
                         .count(),
                     std::int64_t(size)};
}

std::optional<QString> IconCache::resolvedPath(const LaunchTarget &target)
{
    if (!ZazovoruVoda::isFileSystem(target.kind))
        return std::nullopt;
    // Without a bookmark resolving is one look at the stored path; a bookmark whose item moved away may search
    // thousands of folder entries, which a redraw must not repeat.
    if (!target.bookmark)
        return m_resolver(target);
    const auto now = m_clock();
    // The bookmark's bytes are part of the key, so a target given a new bookmark is resolved
    // afresh.
    std::string memoKey = target.id();
    memoKey.push_back('\n');
    memoKey.append(target.bookmark->begin(), target.bookmark->end());
    if (const auto found = m_paths.find(memoKey); found != m_paths.end()) {
        const ResolvedPath &memo = found->second;
        // A remembered path is good as long as something exists there; once the item has moved,
        // the bookmark is followed again at once.
        if (memo.path && QFileInfo::exists(*memo.path))
            return memo.path;
        // A failed search is not repeated until `kMissingRecheck` has passed, so an item that
        // comes back may be reported missing for that long.
        if (!memo.path && now - memo.checked < kMissingRecheck)
            return std::nullopt;
    }
    // Bounded by dropping everything: with a capacity of 100, the first resolve that finds 400
    // entries empties the map and starts over. The cost is only that paths are resolved again.
    if (m_paths.size() >= 4 * m_capacity)
        m_paths.clear();
    auto path = m_resolver(target);
    m_paths[memoKey] = ResolvedPath{path, now};
    return path;
}

// Targets that are not in the file system are never missing. For a bookmarked target the answer
// may come from the remembered result.
bool IconCache::isMissing(const LaunchTarget &target)
{
    return ZazovoruVoda::isFileSystem(target.kind) && !resolvedPath(target).has_value();
}

QImage IconCache::icon(const LaunchTarget &target)
{
    // Data carried by the target wins over its file, whatever its kind.
    if (target.iconData) {
        const QString key = QString::fromStdString(target.id()) + QLatin1Char(':') + dataHash(*target.iconData);
        if (const ImageEntry *entry = m_images.find(key))
            return entry->image;
        // Counts decoding here and provider calls in `fetch`, but not images that arrive through
        // `adopt`.
        ++m_fetches;
        QImage image = QImage::fromData(target.iconData->data(), int(target.iconData->size()));
        // Undecodable data leaves no entry, so the next call tries to decode it again.
        if (image.isNull()) {
            m_images.erase(key);
            return {};
        }
        // The longer side becomes 256 and the proportions stay: 512 by 256 is stored as 256 by
        // 128.
        if (std::max(image.width(), image.height()) > iconCacheLargestDecoded)
            image = image.scaled(iconCacheLargestDecoded, iconCacheLargestDecoded, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        image.setDevicePixelRatio(1.0);
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // No stamp is needed, because changed data gets another key and this branch does not look
        // at the generation.
        m_images.put(key, ImageEntry{image, std::nullopt, m_generation}, m_capacity);
        return image;
    }
    if (target.kind != TargetKind::app && target.kind != TargetKind::file && target.kind != TargetKind::folder)
        return {};
    const auto path = resolvedPath(target);
    if (!path)
        return {};
    if (const QImage *image = currentImage(*path))
        return *image;
    return fetch(*path, *path);
}

// There are three answers: an image, a null image when the target has no path, and none when the
// loader has been asked and the caller should draw something else for now.
std::optional<QImage> IconCache::readyIcon(const LaunchTarget &target, double deviceSide)
{
    // Without a loader, or with data in the target, the work is done here before returning.
    if (m_loader == nullptr || target.iconData ||
        (target.kind != TargetKind::app && target.kind != TargetKind::file && target.kind != TargetKind::folder))
        return icon(target);
    const auto path = resolvedPath(target);
    if (!path)
        return QImage();
    if (const QImage *image = currentImage(*path))
        return *image;
    // Each call asks again until an image for this path is in the cache.
    m_loader->request(target, *path, deviceSide);
    return std::nullopt;
}

// The image kept for `path` if it is still valid, else null, which leads the callers to fetch it
// anew. The pointer leads into the cache, so they copy the image straight away.
const QImage *IconCache::currentImage(const QString &path)
{
    ImageEntry *entry = m_images.find(path);
    if (entry == nullptr)
        return nullptr;
    // Within one generation the file is not touched at all, which keeps redraws cheap.
    if (entry->generation == m_generation)
        return &entry->image;
    // A scan finished since this icon was fetched: keep it unless its file changed.
    if (entry->stamp && stampOf(path) == entry->stamp) {
        // Marks the entry as checked, so each icon costs one look at its file per generation.
        entry->generation = m_generation;
        return &entry->image;
    }
    return nullptr;
}

QImage IconCache::fetch(const QString &key, const QString &path)
{
    ++m_fetches;
    const auto stamp = stampOf(path);
    QImage image = m_provider(path);
    // A null image from the provider is kept too, so a path without an icon is not asked for at
    // every redraw.
    m_images.put(key, ImageEntry{image, stamp, m_generation}, m_capacity);
    return image;
}

// Stretches the image over a small square grid, finds the box of cells at least `kOpaqueAlpha`
// opaque, and widens its shorter side to a square about the same centre. The result is scaled back
// to the image's logical size.
std::optional<QRectF> IconCache::opticalScan(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QSizeF size = image.deviceIndependentSize();
    QImage grid(kOpticalGrid, kOpticalGrid, QImage::Format_ARGB32);
    if (grid.isNull())
        return std::nullopt;
    grid.fill(Qt::transparent);
    {
        // The inner block ends the painter before the grid's pixels are read.
        QPainter painter(&grid);
        if (!painter.isActive())
            return std::nullopt;
        // Copies colour and alpha as they are instead of blending them.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(0, 0, kOpticalGrid, kOpticalGrid), image, QRectF(image.rect()));
    }
    int minColumn = kOpticalGrid, maxColumn = -1, minRow = kOpticalGrid, maxRow = -1;
    for (int row = 0; row < kOpticalGrid; ++row) {
        const auto *pixels = reinterpret_cast<const QRgb *>(grid.constScanLine(row));
        for (int column = 0; column < kOpticalGrid; ++column) {
            if (qAlpha(pixels[column]) >= kOpaqueAlpha) {
                minColumn = std::min(minColumn, column);
                maxColumn = std::max(maxColumn, column);
                minRow = std::min(minRow, row);
                maxRow = std::max(maxRow, row);
            }
        }
    }
    // Starting from impossible bounds, `maxColumn` stays -1 when no cell qualifies. A box one cell
    // wide or high is refused as well.
    if (maxColumn < 0 || !(minColumn < maxColumn && minRow < maxRow))
        return std::nullopt;
    // The bounds are inclusive, hence the + 1. Columns 10 to 29 and rows 5 to 44 give a side of 40
    // and a centre at (20, 25), so the square spans 0 to 40 across and 5 to 45 down. Near an edge
    // it may reach outside the image.
    const double side = std::max(maxColumn - minColumn + 1, maxRow - minRow + 1);
    const double centreX = (minColumn + maxColumn + 1) / 2.0;
    const double centreY = (minRow + maxRow + 1) / 2.0;
    const double grid_ = kOpticalGrid;
    return QRectF((centreX - side / 2) / grid_ * size.width(), (centreY - side / 2) / grid_ * size.height(),
                  side / grid_ * size.width(), side / grid_ * size.height());
}

QRectF IconCache::opticalRect(const QImage &image, const QString &key)
{
    const QRectF whole(QPointF(0, 0), image.deviceIndependentSize());
    // The image's cache key changes with its pixels, so a new image under an old key is scanned
    // again; copies of one image share it.
    if (const OpticalEntry *entry = m_optical.find(key); entry != nullptr && entry->imageKey == image.cacheKey())
        return entry->rect;
    if (image.isNull())
        return whole;
    ++m_scans;
    const std::optional<QRectF> rect = opticalScan(image);
    // Only a rectangle that was found is kept; an image without one is scanned at each call.
    if (!rect)
        return whole;
    m_optical.put(key, OpticalEntry{image.cacheKey(), *rect}, kOpticalCapacity);
    return *rect;
}

void IconCache::adopt(const LaunchTarget &target, const QString &path, Prepared prepared)
{
    if (prepared.image.isNull())
        return;
    // An image fetched or confirmed in the meantime stays, and with it the rectangle measured for
    // it.
    if (const ImageEntry *entry = m_images.find(path); entry != nullptr && entry->generation == m_generation)
        return;
    m_images.put(path, ImageEntry{prepared.image, prepared.stamp, m_generation}, m_capacity);
    // The cached copy shares the cache key of this image, so `opticalRect` recognises it and skips
    // its scan.
    if (prepared.optical)
        m_optical.put(opticalKey(target), OpticalEntry{prepared.image.cacheKey(), *prepared.optical}, kOpticalCapacity);
}

// Handles the one simple case that needs neither `QIcon` nor `QPixmap`: an application entry
// naming a PNG by absolute path. None means that this shortcut does not apply, not that there is
// no icon. Where it applies, the result has to match that of `desktopIcon`.
std::optional<IconCache::Prepared> IconCache::prepareDesktopIcon(const QString &path)
{
    if (!ApplicationBundle::hasApplicationExtension(path.toStdString()) || !QFileInfo(path).isFile())
        return std::nullopt;
    // The stamp before the read, as a fetch takes it: a change while reading is seen at the next check.
    const auto stamp = stampOf(path);
    const auto bundle = ApplicationBundle::open(path.toStdString());
    if (!bundle || !bundle->entry)
        return std::nullopt;
    const auto name = bundle->entry->value("Icon");
    if (!name)
        return std::nullopt;
    const QString file = QString::fromStdString(*name).trimmed();
    if (!file.startsWith(QLatin1Char('/')) || file.contains(QStringLiteral("..")) ||
        !file.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        return std::nullopt;
    // Qt's icon of a file also takes its "@2x" (and higher) siblings, which only the GUI thread's icon may choose.
    const QString stem = file.left(file.size() - 4);
    for (int ratio = 2; ratio <= 9; ++ratio) {
        if (QFileInfo::exists(stem + QStringLiteral("@%1x").arg(ratio) + file.right(4)))
            return std::nullopt;
    }
    QImageReader reader(file);
    // The size is asked for before the pixels are decoded. A larger image would need the scaling
    // that `QIcon` does; a smaller one is used as it is, since `QIcon` does not enlarge either.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kIconPixels || size.height() > kIconPixels)
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    image.setDevicePixelRatio(1.0);
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    Prepared prepared{image, stamp, opticalScan(image)};
    return prepared;
}

// Keeps the images, which are checked against their files at next use, but forgets resolved paths,
// so targets remembered as missing are looked for again at once.
void IconCache::clear()
{
    ++m_generation;
    m_paths.clear();
}

// Drops the images themselves, so the next use fetches them even where the file is unchanged.
void IconCache::removeAll()
{
    m_images.clear();
    m_optical.clear();
    m_paths.clear();
}

QImage IconCache::desktopIcon(const QString &path)
{
    const QFileInfo info(path);
    if (ApplicationBundle::hasApplicationExtension(path.toStdString()) && info.isFile()) {
        if (const auto bundle = ApplicationBundle::open(path.toStdString()); bundle && bundle->entry) {
            if (const auto name = bundle->entry->value("Icon")) {
                if (QImage image = iconCacheThemeImage(QString::fromStdString(*name).trimmed()); !image.isNull())
                    return image;
            }
        }
        // Reached when the entry cannot be opened, names no icon, or names one that is not found.
        return iconCacheThemeImage(QStringLiteral("application-x-executable"));
    }
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(info);
    if (info.isDir()) {
        if (QImage image = iconCacheThemeImage(QStringLiteral("folder")); !image.isNull())
            return image;
    }
    // From the specific to the general: a PNG file asks for `image-png`, then `image-x-generic`,
    // then the plain text icon. The result is null if the theme has none of them.
    if (QImage image = iconCacheThemeImage(type.iconName()); !image.isNull())
        return image;
    if (QImage image = iconCacheThemeImage(type.genericIconName()); !image.isNull())
        return image;
    return iconCacheThemeImage(info.isDir() ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
}

} // namespace QuorvelDarireri
