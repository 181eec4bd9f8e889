#pragma once

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include "ZazovoruVoda/Launcher/DarireriAppearance.h"
#include "ZazovoruVoda/Launcher/DarireriTheme.h"

#include <QFutureWatcher>
#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

namespace ZazovoruVoda {
class SerialExecutor;
}

namespace QuorvelDarireri {

/// The artwork behind the workbench's pages, one picture per appearance: the JPEG named after the appearance's
/// artwork ("cyan-amber", "ink-gold", ...) in the artwork folder (the six the program ships, drawn by
/// scripts/make-backgrounds.py). The picture of the look last asked for is kept decoded, another one is read again
/// when its look comes back; a missing file yields none, and so does a file that cannot be decoded, which is tried
/// again on the next call.
class WorkbenchFluidAssets
{
public:
    static std::optional<QImage> image(ZazovoruVoda::DarireriAppearance appearance, bool light);
    /// Whether the artwork is pale where the window's chrome and the welcome stand on it (mist-jade and
    /// peach-dune): text laid straight on it is then the look's ink, elsewhere white.
    static bool paleBehindChrome(ZazovoruVoda::DarireriAppearance appearance);
    /// The colour of what the window's chrome draws straight on the artwork (the brand, the bars' symbols at rest):
    /// white on the deep pictures; on the pale ones the look's ink taken halfway to black, which reads over the
    /// mid-toned corners as over the pale middle.
    static QColor chromeInk(const ThemePalette &palette);
    /// Default: `resources/Workbench` beside the executable.
    static QString artworkFolder();
    /// An empty folder restores the default.
    static void setArtworkFolder(const QString &folder);
    static void clearCache();
    /// The executor the pictures of a new look are loaded and scaled on, one at a time, which the program's root
    /// hands in (one of its own, so that the painting engine's workers are never kept waiting); none restores the
    /// kit's own, for views made outside the root.
    static void setArtworkExecutor(std::shared_ptr<ZazovoruVoda::SerialExecutor> executor);
    static ZazovoruVoda::SerialExecutor &artworkExecutor();

    /// The picture for `name` read from `folder`, without the cache: safe on any thread. None when there is no such
    /// file (or it is not a regular file) or it cannot be decoded. With a `cover` size (in pixels) it is decoded
    /// only as large as covering that size takes, never larger than the file.
    static std::optional<QImage> load(const QString &name, const QString &folder, const QSize &cover = QSize());
    /// The cache's picture for the appearance when it holds one (never loads).
    static std::optional<QImage> cached(ZazovoruVoda::DarireriAppearance appearance, bool light);
    /// Keeps a picture loaded elsewhere (on a worker thread) as the appearance's picture.
    static void remember(ZazovoruVoda::DarireriAppearance appearance, bool light, const QImage &picture);
    /// Lets go, before a new look's picture is read, of the picture its arrival would push out (the look shown until
    /// now), so that a switch never holds two full-size pictures at once.
    static void makeRoomForNewPicture();
    /// Whether the cache still holds the picture of this `QImage::cacheKey`.
    static bool holds(qint64 cacheKey);
};

/// The page background: the appearance's artwork scaled to cover the widget (the overflow cropped equally left
/// and right; in light appearances 43 % of the vertical overflow at the top, in dark ones half), or a plain colour
/// when there is no picture (6 113 140 light, black dark). Decorative and mouse-transparent.
class WorkbenchFluidBackground : public QWidget
{
    Q_OBJECT

public:
    /// Without a preview the appearance comes from the environment.
    explicit WorkbenchFluidBackground(QWidget *parent = nullptr);
    WorkbenchFluidBackground(ZazovoruVoda::DarireriAppearance preview, QWidget *parent = nullptr);

    std::optional<ZazovoruVoda::DarireriAppearance> preview() const { return m_preview; }
    void setPreview(std::optional<ZazovoruVoda::DarireriAppearance> preview);

    /// Where a picture of `imageSize` lands in an area of `areaSize`.
    static QRectF imageRect(const QSizeF &areaSize, const QSizeF &imageSize, bool light);
    /// The appearance's page background as a preview of `size` at `ratio` shows it (a tile of the look picker):
    /// cropped as the page crops it, from the artwork decoded only as large as the preview takes and not kept, so
    /// that the previews of six looks never decode six full-size pictures nor push the shown look's out of the
    /// cache; the plain colour without a picture.
    static QImage previewPicture(ZazovoruVoda::DarireriAppearance appearance, bool light, const QSize &size,
                                 qreal ratio);
    /// The colour drawn when there is no picture.
    static QColor fallbackColor(bool light) { return light ? QColor(6, 113, 140) : QColor(0, 0, 0); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    std::optional<ZazovoruVoda::DarireriAppearance> m_preview;
    // The picture scaled to this widget once per look: smooth scaling a full-window picture on every frame costs
    // more than the frame, and the artwork only changes with the look or the size. A look switch draws the old look
    // (the cross-fade's picture) and the new one, so while the new look is prepared the old one and a few pixel
    // ratios at the current size are kept (newest first); once the new look is ready, only its own stay.
    struct Scaled
    {
        QImage image;
        qint64 source = 0;
        qreal ratio = 0;
        bool light = false;
    };
    const QImage &scaledPicture(const QImage &picture, qreal ratio, bool light);
    /// `picture` scaled to cover `size` at `ratio` (pure: runs on a worker thread too).
    static QImage scaleToCover(const QImage &picture, const QSize &size, qreal ratio, bool light);
    /// Forgets what was scaled at another size or from a picture the assets no longer keep.
    void dropScaledOfForgottenPictures();
    std::vector<Scaled> m_scaled;
    QSize m_scaledSize;

    // A new look's picture is loaded and scaled on a worker thread as soon as the look changes: while the
    // cross-fade still shows the old look over the window, the frames stay within their budget, and the plain
    // colour stands in beneath the old picture until the new one is ready.
    struct Prepared
    {
        std::optional<QImage> source;
        QImage scaled;
    };
    struct Preparation
    {
        ZazovoruVoda::DarireriAppearance appearance;
        bool light = false;
        QSize size;
        qreal ratio = 0;
        QFutureWatcher<Prepared> *watcher = nullptr;
    };
    void prepareLook();
    /// Takes a finished (or, with `wait`, a running) preparation for the look into the caches; true when the look's
    /// scaled picture is now cached.
    bool adoptPreparation(ZazovoruVoda::DarireriAppearance appearance, bool light, qreal ratio, bool wait);
    std::optional<Preparation> m_preparation;
};

/// The card surface of the home page's cards: a `card` material surface blending within the window, no tint.
class WorkbenchHomeSurface : public WorkbenchMaterialSurfaceWidget
{
    Q_OBJECT

public:
    explicit WorkbenchHomeSurface(qreal radius = 15, QWidget *parent = nullptr)
        : WorkbenchMaterialSurfaceWidget(
              WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, radius, false, std::nullopt), parent)
    {
    }
};

/// The page background of the self-check hosts: the fluid background; its three values change nothing drawn.
class WorkbenchSceneBackground : public WorkbenchFluidBackground
{
    Q_OBJECT

public:
    explicit WorkbenchSceneBackground(ZazovoruVoda::DarireriTheme theme = ZazovoruVoda::DarireriTheme::qingbiMist,
                                      bool motionEnabled = false, bool active = true, QWidget *parent = nullptr)
        : WorkbenchFluidBackground(parent), m_theme(theme), m_motionEnabled(motionEnabled), m_active(active)
    {
    }

    ZazovoruVoda::DarireriTheme theme() const { return m_theme; }
    bool motionEnabled() const { return m_motionEnabled; }
    bool active() const { return m_active; }

private:
    ZazovoruVoda::DarireriTheme m_theme;
    bool m_motionEnabled;
    bool m_active;
};

} // namespace QuorvelDarireri
