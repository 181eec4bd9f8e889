#pragma once

#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <unordered_map>

class QPainter;
class QWidget;

namespace QuorvelDarireri {

class FileBookmarking;
class IconLoader;

/// The launcher's one in-memory cache of launch-target icons and of their optical rectangles. An icon comes from
/// the target's own icon data (decoded once per distinct data) or from the desktop: a desktop entry's `Icon=` through
/// the icon theme, any other file or folder through its MIME type's theme icon. Both maps are bounded and evict the
/// least recently used entry, so a large application catalogue never makes every tile fetch again at once. Main
/// thread only.
class IconCache
{
public:
    /// The absolute path a local target resolves to now, none when it resolves to nothing.
    using PathResolver = std::function<std::optional<QString>(const ZazovoruVoda::LaunchTarget &)>;
    /// The desktop's icon of the file at a path (the null image when it has none).
    using IconProvider = std::function<QImage(const QString &path)>;
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    /// When a file was last changed and its size, as a fetched desktop icon remembers its file.
    struct FileStamp
    {
        std::int64_t modified = 0;
        std::int64_t size = -1;
        friend bool operator==(const FileStamp &, const FileStamp &) = default;
    };
    /// A desktop icon made away from the GUI thread: the image the provider gives for the file, the file's stamp
    /// taken before it was read, and the square around its artwork (none where the whole image is drawn).
    struct Prepared
    {
        QImage image;
        std::optional<FileStamp> stamp;
        std::optional<QRectF> optical;
    };
    /// Makes on any thread what the provider gives for a path, or nothing where only the GUI thread can (an icon
    /// of the theme); it must read nothing the cache does not own.
    using IconPreparer = std::function<std::optional<Prepared>(const QString &path)>;

    /// Images kept at most; the least recently used one goes first.
    static constexpr std::size_t kImageCapacity = 500;
    /// Optical rectangles kept at most.
    static constexpr std::size_t kOpticalCapacity = 1000;
    /// Edge in pixels of the desktop icons fetched for the cache, sharp enough for a result tile at 2x.
    static constexpr int kIconPixels = 160;
    /// Edge in pixels of the bitmap an image is rendered into to find its opaque box.
    static constexpr int kOpticalGrid = 128;
    /// Alpha from which a pixel counts as opaque artwork.
    static constexpr int kOpaqueAlpha = 160;
    /// How long a target that resolved to nothing is believed missing before its bookmark is searched again.
    static constexpr std::chrono::milliseconds kMissingRecheck{2000};

    /// A cache over the given resolver and icon provider; empty functions take the desktop's real ones (the real
    /// resolver follows the bookmarks `setFileBookmarks` handed in).
    explicit IconCache(PathResolver resolver = {}, IconProvider provider = {}, std::size_t capacity = kImageCapacity,
                       Clock clock = {});

    /// The launcher's cache, made on first use with the real resolver and the desktop's icons.
    static IconCache &shared();
    /// The bookmarks the real resolver follows, handed in by the composition root for as long as they live; none
    /// (the default) resolves local targets by their stored location alone.
    static void setFileBookmarks(FileBookmarking *bookmarks);

    /// The target's icon: its decoded icon data, else for app, file and folder targets the desktop's icon of the
    /// file it resolves to; the null image when there is none (the caller draws the kind's placeholder).
    QImage icon(const ZazovoruVoda::LaunchTarget &target);
    /// `icon` without waiting for a file: where the desktop's icon is not current in memory and a loader is
    /// attached, asks the loader for it (with a scaled copy for a square of `deviceSide` device pixels) and answers
    /// none; the caller draws the placeholder and paints again when it arrives. Without a loader, `icon`.
    std::optional<QImage> readyIcon(const ZazovoruVoda::LaunchTarget &target, double deviceSide);

    /// The loader that brings in what `readyIcon` does not wait for; none (the default) waits.
    IconLoader *loader() const { return m_loader; }
    void setLoader(IconLoader *loader) { m_loader = loader; }

    /// The preparer matching this cache's provider (`prepareDesktopIcon` for the desktop's icons), empty where a
    /// provider of the caller's own gives the icons.
    const IconPreparer &preparer() const { return m_preparer; }
    /// Keeps an icon prepared for the file `path` resolves `target` to, with its optical rectangle, unless the
    /// cache already holds a current one: a later `icon` and `opticalRect` answer from memory.
    void adopt(const ZazovoruVoda::LaunchTarget &target, const QString &path, Prepared prepared);

    /// The square around the image's opaque artwork, in the image's own device-independent coordinates (origin at
    /// the top left), remembered under `key`; the whole image when the artwork is empty or a single row or column
    /// (not remembered, so a later draw looks again).
    QRectF opticalRect(const QImage &image, const QString &key);

    /// After an application scan: every desktop icon is checked again on its next use and fetched anew only when
    /// its file changed; nothing is thrown away at once.
    void clear();
    /// Forgets every image, optical rectangle and resolved path.
    void removeAll();

    /// The path a local target resolves to (bookmark first, then the stored path), with the answer remembered: a
    /// found path is re-checked for existence on each call, a missing one for `kMissingRecheck`.
    std::optional<QString> resolvedPath(const ZazovoruVoda::LaunchTarget &target);
    /// True for a bound local target (app, file, folder, shell) that resolves to nothing.
    bool isMissing(const ZazovoruVoda::LaunchTarget &target);

    /// The key of a target's optical rectangle: identity, ":" and the hash of its icon data, "0" without data.
    static QString opticalKey(const ZazovoruVoda::LaunchTarget &target);
    /// A hash of icon bytes, stable within one run and equal for equal data, as a signed decimal.
    static QString dataHash(const ZazovoruVoda::Bytes &data);

    /// The square around an image's opaque artwork as `opticalRect` finds it, none where the whole image is drawn.
    /// Safe on any thread.
    static std::optional<QRectF> opticalScan(const QImage &image);
    /// `desktopIcon` of a desktop entry or AppImage whose `Icon=` names a PNG file of at most `kIconPixels` by its
    /// absolute path (what a theme or a high-resolution sibling of the file would decide is left to the GUI
    /// thread), with the entry's stamp and the optical rectangle. Safe on any thread.
    static std::optional<Prepared> prepareDesktopIcon(const QString &path);

    /// The desktop's icon of a file: the `Icon=` of a desktop entry through the icon theme (or its absolute path),
    /// an executable's icon for an AppImage, the MIME type's theme icon for anything else.
    static QImage desktopIcon(const QString &path);

    std::size_t imageCount() const { return m_images.size(); }
    std::size_t opticalCount() const { return m_optical.size(); }
    /// How many icons were fetched from the desktop or decoded, and optical boxes scanned (for tests and benches).
    std::size_t fetchCount() const { return m_fetches; }
    std::size_t scanCount() const { return m_scans; }

private:
    struct ImageEntry
    {
        QImage image;
        /// Desktop icons only: the file's stamp when fetched, and the clear() generation last checked against.
        std::optional<FileStamp> stamp;
        std::uint64_t generation = 0;
    };
    struct OpticalEntry
    {
        qint64 imageKey = 0;
        QRectF rect;
    };
    struct ResolvedPath
    {
        std::optional<QString> path;
        std::chrono::steady_clock::time_point checked;
    };
    template <typename Value> struct Lru
    {
        using Order = std::list<QString>;
        Order order;
        std::unordered_map<QString, std::pair<typename Order::iterator, Value>> map;

        Value *find(const QString &key);
        void put(const QString &key, Value value, std::size_t capacity);
        void erase(const QString &key);
        void clear();
        std::size_t size() const { return map.size(); }
    };

    static std::optional<FileStamp> stampOf(const QString &path);
    /// The image kept for a desktop icon's file while it is current (its file unchanged since the last scan).
    const QImage *currentImage(const QString &path);
    QImage fetch(const QString &key, const QString &path);

    PathResolver m_resolver;
    IconProvider m_provider;
    IconPreparer m_preparer;
    std::size_t m_capacity;
    Clock m_clock;
    Lru<ImageEntry> m_images;
    Lru<OpticalEntry> m_optical;
    std::unordered_map<std::string, ResolvedPath> m_paths;
    std::uint64_t m_generation = 0;
    IconLoader *m_loader = nullptr;
    std::size_t m_fetches = 0;
    std::size_t m_scans = 0;
};

/// Draws a target's icon from the shared cache into `rect` of the current (top-left) coordinates at opacity `alpha`:
/// optically fitted (the artwork's square spans the rectangle's width from its top-left corner, the transparent margin
/// falls outside) or the whole image; a target without an image gets the kind's placeholder. False where the
/// placeholder stands in for an icon still on its way (`IconLoader::repaintOnArrival` paints again).
bool drawIcon(QPainter &painter, const ZazovoruVoda::LaunchTarget &target, bool optical, const QRectF &rect,
              double alpha = 1.0);
/// The same with a given cache.
bool drawIcon(QPainter &painter, IconCache &cache, const ZazovoruVoda::LaunchTarget &target, bool optical,
              const QRectF &rect, double alpha = 1.0);
/// The device pixels of the scaled copy `drawIcon` draws of an image of `imageSize` optically fitted (`optical`) into a
/// square of `deviceSide` device pixels; empty where it draws the image itself.
QSize scaledIconPixels(const QSizeF &imageSize, const QRectF &optical, double deviceSide);
/// Paints `widget` again once when the next icons `cache`'s loader brings in have arrived: for a view whose
/// `drawIcon` answered false. Nothing without a loader.
void repaintOnIconArrival(QWidget &widget, IconCache &cache = IconCache::shared());
/// Keeps `scaled` (made from `image` with a smooth scale to its size, on any thread) as the copy `drawIcon` draws.
/// GUI thread only.
void keepScaledIcon(const QImage &image, const QImage &scaled);
/// The placeholder of a kind: a tinted rounded square with the kind's symbol.
void drawIconPlaceholder(QPainter &painter, ZazovoruVoda::TargetKind kind, const QRectF &rect, double alpha);
/// Where an image of `imageSize` is drawn so that its optical rectangle lands on `rect`'s top-left corner and spans
/// its width.
QRectF opticalDestination(const QSizeF &imageSize, const QRectF &optical, const QRectF &rect);
/// The placeholder's symbol of a kind ("app", "doc", "folder", "globe", "square.stack.3d.up", ...).
QString placeholderSymbol(ZazovoruVoda::TargetKind kind);

} // namespace QuorvelDarireri
