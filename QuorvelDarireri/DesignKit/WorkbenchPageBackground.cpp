#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"

#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/ModelWork/FreedMemory.h"
#include "QuorvelDarireri/ModelWork/ModelWork.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPromise>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DarireriAppearance;

namespace {

/// How many decoded pictures are kept: the look shown. Each is a full-size picture (1920 x 1200, 7 MB); the
/// cross-fade of a switch draws its own picture of the old look, and what is scaled from a picture is let go with its
/// look, so a look not shown is drawn from nothing it holds: its picture is read again (off the GUI thread) when its
/// look comes back.
constexpr qsizetype kKeptPictures = 1;

struct AssetState
{
    QHash<QString, QImage> cache;
    /// The cache's names, the one last asked for first.
    QStringList recent;
    std::optional<QString> folder;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> executor;
};

AssetState &assets()
{
    static AssetState state;
    return state;
}

} // namespace

QString WorkbenchFluidAssets::artworkFolder()
{
    if (assets().folder)
        return *assets().folder;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources/Workbench"));
}

void WorkbenchFluidAssets::setArtworkFolder(const QString &folder)
{
    if (folder.isEmpty())
        assets().folder.reset();
    else
        assets().folder = folder;
}

void WorkbenchFluidAssets::setArtworkExecutor(std::shared_ptr<ZazovoruVoda::SerialExecutor> executor)
{
    assets().executor = std::move(executor);
}

ZazovoruVoda::SerialExecutor &WorkbenchFluidAssets::artworkExecutor()
{
    if (assets().executor)
        return *assets().executor;
    // Views made outside the program's root (tests, checks) share one executor of the kit's own, kept to the
    // process's end: a preparation may still be on its way when the last view goes.
    static auto *own = new std::shared_ptr<ZazovoruVoda::SerialExecutor>(ModelWork::newExecutor());
    return **own;
}

void WorkbenchFluidAssets::clearCache()
{
    assets().cache.clear();
    assets().recent.clear();
}

namespace {

void touch(AssetState &state, const QString &name)
{
    state.recent.removeAll(name);
    state.recent.prepend(name);
    while (state.recent.size() > kKeptPictures)
        state.cache.remove(state.recent.takeLast());
}

} // namespace

std::optional<QImage> WorkbenchFluidAssets::load(const QString &name, const QString &folder, const QSize &cover)
{
    const QString file = QDir(folder).filePath(name + QStringLiteral(".jpg"));
    if (!QFileInfo(file).isFile())
        return std::nullopt;
    QImageReader reader(file);
    const QSize full = reader.size();
    if (!cover.isEmpty() && !full.isEmpty()) {
        // The JPEG decoder scales while it decodes, so a small picture never holds the full one's pixels at all.
        const qreal scale = std::max(qreal(cover.width()) / full.width(), qreal(cover.height()) / full.height());
        if (scale < 1)
            reader.setScaledSize(QSize(std::min(full.width(), int(std::ceil(full.width() * scale))),
                                       std::min(full.height(), int(std::ceil(full.height() * scale)))));
    }
    QImage decoded = reader.read();
    if (decoded.isNull())
        return std::nullopt;
    // Only ever scaled into the page's own picture, never painted as it is: three bytes a pixel hold what the
    // photograph has (it has no alpha), a quarter less for the kept picture. Converted in place.
    decoded.convertTo(QImage::Format_RGB888);
    return decoded;
}

std::optional<QImage> WorkbenchFluidAssets::cached(DarireriAppearance appearance, bool light)
{
    const QString name = QString::fromUtf8(ZazovoruVoda::artworkName(appearance, light));
    AssetState &state = assets();
    const auto found = state.cache.constFind(name);
    if (found == state.cache.constEnd())
        return std::nullopt;
    QImage picture = *found;
    touch(state, name);
    return picture;
}

void WorkbenchFluidAssets::remember(DarireriAppearance appearance, bool light, const QImage &picture)
{
    AssetState &state = assets();
    const QString name = QString::fromUtf8(ZazovoruVoda::artworkName(appearance, light));
    state.cache.insert(name, picture);
    touch(state, name);
}

void WorkbenchFluidAssets::makeRoomForNewPicture()
{
    clearCache();
}

bool WorkbenchFluidAssets::holds(qint64 cacheKey)
{
    for (const QImage &picture : std::as_const(assets().cache))
        if (picture.cacheKey() == cacheKey)
            return true;
    return false;
}

bool WorkbenchFluidAssets::paleBehindChrome(DarireriAppearance appearance)
{
    return appearance == DarireriAppearance::mistJade || appearance == DarireriAppearance::peachDune;
}

QColor WorkbenchFluidAssets::chromeInk(const ThemePalette &palette)
{
    if (!paleBehindChrome(palette.appearance()))
        return QColor(Qt::white);
    const QColor ink = palette.ink();
    return QColor::fromRgbF(ink.redF() * 0.5f, ink.greenF() * 0.5f, ink.blueF() * 0.5f);
}

std::optional<QImage> WorkbenchFluidAssets::image(DarireriAppearance appearance, bool light)
{
    if (std::optional<QImage> found = cached(appearance, light))
        return found;
    std::optional<QImage> result =
        load(QString::fromUtf8(ZazovoruVoda::artworkName(appearance, light)), artworkFolder());
    if (result)
        remember(appearance, light, *result);
    return result;
}

WorkbenchFluidBackground::WorkbenchFluidBackground(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Decoration behind the pages: never an element of their own among the page's elements.
    WorkbenchDecoration::hideFromAccessibility(this);
}

WorkbenchFluidBackground::WorkbenchFluidBackground(DarireriAppearance preview, QWidget *parent)
    : WorkbenchFluidBackground(parent)
{
    m_preview = preview;
}

void WorkbenchFluidBackground::setPreview(std::optional<DarireriAppearance> preview)
{
    m_preview = preview;
    update();
}

QRectF WorkbenchFluidBackground::imageRect(const QSizeF &areaSize, const QSizeF &imageSize, bool light)
{
    if (imageSize.isEmpty())
        return {};
    const qreal scale = std::max(areaSize.width() / imageSize.width(), areaSize.height() / imageSize.height());
    const QSizeF drawn(imageSize.width() * scale, imageSize.height() * scale);
    const qreal k = light ? 0.43 : 0.5;
    const QPointF centre(areaSize.width() * 0.5, drawn.height() * 0.5 + (areaSize.height() - drawn.height()) * k);
    return {centre.x() - drawn.width() / 2, centre.y() - drawn.height() / 2, drawn.width(), drawn.height()};
}

void WorkbenchFluidBackground::paintEvent(QPaintEvent *)
{
    const WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(this);
    const DarireriAppearance appearance = m_preview.value_or(values.appearance);
    const bool light = ZazovoruVoda::prefersLight(appearance).value_or(values.systemLight);

    QPainter painter(this);
    painter.setClipRect(rect());
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (m_preparation && !adoptPreparation(appearance, light, ratio, false)) {
        // Still being prepared: beneath the cross-fade's old picture the plain colour stands in for a few frames;
        // anything else (a picture taken of the window, no fade) waits for it.
        const QWidget *top = window();
        if (WorkbenchAppearanceTransition::isRunning(top) && m_preparation->appearance == appearance &&
            m_preparation->light == light) {
            painter.fillRect(rect(), fallbackColor(light));
            return;
        }
        adoptPreparation(appearance, light, ratio, true);
    }
    const std::optional<QImage> picture = WorkbenchFluidAssets::image(appearance, light);
    if (!picture || picture->isNull()) {
        painter.fillRect(rect(), fallbackColor(light));
        return;
    }
    // The device painted on decides the pixel ratio (a window on a 2x screen, or a 2x picture of the window).
    painter.drawImage(QPointF(0, 0), scaledPicture(*picture, ratio, light));
}

QImage WorkbenchFluidBackground::scaleToCover(const QImage &picture, const QSize &size, qreal ratio, bool light)
{
    // The picture covers the whole widget, so an opaque format lets every frame copy it instead of blending it.
    QImage image(size * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    QPainter scaling(&image);
    scaling.setRenderHint(QPainter::SmoothPixmapTransform, true);
    scaling.drawImage(imageRect(QSizeF(size), QSizeF(picture.size()), light), picture);
    scaling.end();
    return image;
}

QImage WorkbenchFluidBackground::previewPicture(DarireriAppearance appearance, bool light, const QSize &size,
                                                qreal ratio)
{
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    const std::optional<QImage> picture = WorkbenchFluidAssets::load(
        QString::fromUtf8(ZazovoruVoda::artworkName(appearance, light)), WorkbenchFluidAssets::artworkFolder(), pixels);
    if (picture && !picture->isNull())
        return scaleToCover(*picture, size, ratio, light);
    QImage plain(pixels, QImage::Format_RGB32);
    plain.setDevicePixelRatio(ratio);
    plain.fill(fallbackColor(light));
    return plain;
}

void WorkbenchFluidBackground::prepareLook()
{
    const WorkbenchEnvironmentValues values = WorkbenchEnvironment::of(this);
    const DarireriAppearance appearance = m_preview.value_or(values.appearance);
    const bool light = ZazovoruVoda::prefersLight(appearance).value_or(values.systemLight);
    const qreal ratio = devicePixelRatioF();
    if (!isVisible() || size().isEmpty())
        return;
    const std::optional<QImage> source = WorkbenchFluidAssets::cached(appearance, light);
    if (source) {
        const auto found = std::find_if(m_scaled.begin(), m_scaled.end(), [&](const Scaled &scaled) {
            return scaled.source == source->cacheKey() && scaled.ratio == ratio && scaled.light == light;
        });
        if (found != m_scaled.end() && m_scaledSize == size())
            return;
    }
    if (m_preparation && m_preparation->appearance == appearance && m_preparation->light == light &&
        m_preparation->size == size() && m_preparation->ratio == ratio)
        return;
    if (m_preparation)
        adoptPreparation(m_preparation->appearance, m_preparation->light, m_preparation->ratio, true);

    if (!source) {
        // The picture about to be read would push the kept one out once it arrives: gone now, it never stands
        // beside the new one while that is decoded and scaled. Nothing here draws it again: the cross-fade shows
        // its own picture of the old look, and the page waits for the new look's.
        WorkbenchFluidAssets::makeRoomForNewPicture();
        dropScaledOfForgottenPictures();
    }
    // What was scaled for other looks is never drawn again unless its look comes back (the cross-fade took its
    // picture of the old look before the look changed, and a paint without a fade waits for the new look's), so it
    // goes before the new look's is scaled: two whole-window pictures never stand beside the fade's.
    std::erase_if(m_scaled, [&source, light](const Scaled &scaled) {
        return !source || scaled.source != source->cacheKey() || scaled.light != light;
    });
    auto *watcher = new QFutureWatcher<Prepared>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this] { update(); });
    const QString name = QString::fromUtf8(ZazovoruVoda::artworkName(appearance, light));
    const QString folder = WorkbenchFluidAssets::artworkFolder();
    const QSize target = size();
    auto promise = std::make_shared<QPromise<Prepared>>();
    watcher->setFuture(promise->future());
    promise->start();
    WorkbenchFluidAssets::artworkExecutor().submit(
        [promise, source, name, folder, target, ratio, light](const ZazovoruVoda::CancellationToken &) {
            Prepared prepared;
            prepared.source = source ? source : WorkbenchFluidAssets::load(name, folder);
            if (prepared.source && !prepared.source->isNull())
                prepared.scaled = scaleToCover(*prepared.source, target, ratio, light);
            promise->addResult(std::move(prepared));
            promise->finish();
        });
    m_preparation = Preparation{appearance, light, target, ratio, watcher};
}

bool WorkbenchFluidBackground::adoptPreparation(DarireriAppearance appearance, bool light, qreal ratio, bool wait)
{
    if (!m_preparation)
        return false;
    QFutureWatcher<Prepared> *watcher = m_preparation->watcher;
    if (!wait && !watcher->isFinished())
        return false;
    const Preparation preparation = *m_preparation;
    m_preparation.reset();
    const Prepared prepared = watcher->future().result();
    watcher->deleteLater();
    if (!prepared.source)
        return false;
    if (!WorkbenchFluidAssets::cached(preparation.appearance, preparation.light))
        WorkbenchFluidAssets::remember(preparation.appearance, preparation.light, *prepared.source);
    const std::optional<QImage> source = WorkbenchFluidAssets::cached(preparation.appearance, preparation.light);
    if (preparation.size != size() || prepared.scaled.isNull() || !source)
        return false;
    dropScaledOfForgottenPictures();
    constexpr std::size_t kept = 4;
    if (m_scaled.size() >= kept)
        m_scaled.pop_back();
    Scaled scaled;
    scaled.image = prepared.scaled;
    scaled.source = source->cacheKey();
    scaled.ratio = preparation.ratio;
    scaled.light = preparation.light;
    m_scaled.insert(m_scaled.begin(), std::move(scaled));
    const bool current = preparation.appearance == appearance && preparation.light == light;
    // The look now shown is ready: the cross-fade took its picture of the old one when it began, so the old look's
    // scaled picture (a whole window at the screen's ratio) is never drawn again unless that look comes back, when
    // it is prepared off the GUI thread like any new look.
    if (current) {
        std::erase_if(m_scaled, [key = source->cacheKey()](const Scaled &kept) { return kept.source != key; });
        // The old look's picture, and what decoding and scaling the new one took, are free now.
        releaseFreedMemorySoon();
    }
    return current && preparation.ratio == ratio;
}

const QImage &WorkbenchFluidBackground::scaledPicture(const QImage &picture, qreal ratio, bool light)
{
    if (m_scaledSize != size()) {
        m_scaled.clear();
        m_scaledSize = size();
    }
    const auto found = std::find_if(m_scaled.begin(), m_scaled.end(), [&](const Scaled &scaled) {
        return scaled.source == picture.cacheKey() && scaled.ratio == ratio && scaled.light == light;
    });
    if (found != m_scaled.end()) {
        std::rotate(m_scaled.begin(), found, found + 1);
        return m_scaled.front().image;
    }
    dropScaledOfForgottenPictures();
    // The old and the new look, each at the screen's ratio and at that of a picture taken of the window.
    constexpr std::size_t kept = 4;
    if (m_scaled.size() >= kept)
        m_scaled.pop_back();
    Scaled scaled;
    scaled.image = scaleToCover(picture, size(), ratio, light);
    scaled.source = picture.cacheKey();
    scaled.ratio = ratio;
    scaled.light = light;
    m_scaled.insert(m_scaled.begin(), std::move(scaled));
    return m_scaled.front().image;
}

void WorkbenchFluidBackground::dropScaledOfForgottenPictures()
{
    if (m_scaledSize != size()) {
        m_scaled.clear();
        m_scaledSize = size();
    }
    // A picture the assets no longer keep is decoded afresh (under a new key) when its look returns, so what was
    // scaled from it would never be drawn again.
    std::erase_if(m_scaled, [](const Scaled &scaled) { return !WorkbenchFluidAssets::holds(scaled.source); });
}

bool WorkbenchFluidBackground::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        prepareLook();
        update();
    }
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
