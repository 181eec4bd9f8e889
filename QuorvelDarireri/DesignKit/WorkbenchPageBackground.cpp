#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"

#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QRadialGradient>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DarireriAppearance;

namespace {

struct ArtworkColors
{
    const char *name;
    QColor sky;
    QColor horizon;
    QColor glow;
    QColor far;
    QColor near;
    /// How much of the glow's colour its core lays over the sky.
    float glowStrength;
    /// Where the sky's own colour gives way to the horizon's (0 top, 1 bottom). On the deep pictures the sky keeps
    /// its colour down past the welcome, whose white text stands on it; on the pale ones the horizon starts high.
    qreal skyDepth;
};

// The built-in pictures: a sky gradient, a sun glow and two soft ridge lines, in each appearance's colours. The
// glow sits low over the ridges, where no text stands on the picture.
const ArtworkColors kArtwork[] = {
    {"cyan-amber", QColor(18, 98, 123), QColor(236, 204, 150), QColor(255, 214, 150), QColor(64, 140, 158),
     QColor(24, 82, 100), 0.22f, 0.5},
    {"mist-jade", QColor(112, 152, 132), QColor(232, 238, 224), QColor(246, 244, 220), QColor(150, 180, 160),
     QColor(86, 122, 104), 0.55f, 0},
    {"peach-dune", QColor(196, 126, 104), QColor(252, 228, 208), QColor(255, 226, 196), QColor(222, 168, 140),
     QColor(160, 98, 78), 0.55f, 0},
    {"ink-gold", QColor(18, 16, 14), QColor(92, 68, 38), QColor(240, 197, 128), QColor(52, 40, 28), QColor(28, 22, 18),
     0.55f, 0},
    {"indigo-tide", QColor(12, 20, 40), QColor(62, 90, 144), QColor(166, 200, 239), QColor(34, 52, 88),
     QColor(18, 28, 50), 0.35f, 0.2},
    {"amethyst-night", QColor(26, 16, 36), QColor(112, 78, 142), QColor(216, 181, 234), QColor(62, 42, 80),
     QColor(36, 24, 48), 0.35f, 0.2},
};

constexpr int kArtworkWidth = 1600;
constexpr int kArtworkHeight = 1000;

QPainterPath ridge(qreal baseY, qreal amplitude, qreal phase, qreal waves)
{
    QPainterPath path;
    path.moveTo(0, kArtworkHeight);
    for (int x = 0; x <= kArtworkWidth; x += 20) {
        const qreal t = static_cast<qreal>(x) / kArtworkWidth;
        const qreal y = baseY + amplitude * std::sin(t * waves * 2 * M_PI + phase) +
                        amplitude * 0.35 * std::sin(t * waves * 5.3 * M_PI + phase * 1.7);
        path.lineTo(x, y);
    }
    path.lineTo(kArtworkWidth, kArtworkHeight);
    path.closeSubpath();
    return path;
}

QImage paintArtwork(const ArtworkColors &colors)
{
    QImage image(kArtworkWidth, kArtworkHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);

    QLinearGradient sky(0, 0, 0, kArtworkHeight);
    sky.setColorAt(0, colors.sky);
    if (colors.skyDepth > 0)
        sky.setColorAt(colors.skyDepth, colors.sky);
    sky.setColorAt(0.62, colors.horizon);
    sky.setColorAt(1, colors.horizon.darker(110));
    painter.fillRect(image.rect(), sky);

    QRadialGradient glow(QPointF(kArtworkWidth * 0.68, kArtworkHeight * 0.6), kArtworkWidth * 0.42);
    QColor glowCore = colors.glow;
    glowCore.setAlphaF(colors.glowStrength);
    QColor glowEdge = colors.glow;
    glowEdge.setAlphaF(0.0f);
    glow.setColorAt(0, glowCore);
    glow.setColorAt(1, glowEdge);
    painter.fillRect(image.rect(), glow);

    QColor far = colors.far;
    far.setAlphaF(0.55f);
    painter.fillPath(ridge(kArtworkHeight * 0.64, 34, 0.8, 1.6), far);
    QLinearGradient nearFill(0, kArtworkHeight * 0.7, 0, kArtworkHeight);
    nearFill.setColorAt(0, colors.near);
    nearFill.setColorAt(1, colors.near.darker(130));
    painter.fillPath(ridge(kArtworkHeight * 0.76, 26, 2.4, 1.1), nearFill);
    return image;
}

struct AssetState
{
    QHash<QString, QImage> cache;
    std::optional<QString> folder;
    bool builtInEnabled = true;
};

AssetState &assets()
{
    static AssetState state;
    return state;
}

/// One thread of its own for the artwork, so that the painting engine's own workers are never kept waiting.
QThreadPool &artworkPool()
{
    static QThreadPool *pool = [] {
        auto *created = new QThreadPool;
        created->setMaxThreadCount(1);
        return created;
    }();
    return *pool;
}

} // namespace

std::optional<QImage> WorkbenchFluidAssets::builtInArtwork(const QString &name)
{
    for (const ArtworkColors &colors : kArtwork) {
        if (name == QLatin1String(colors.name))
            return paintArtwork(colors);
    }
    return std::nullopt;
}

QString WorkbenchFluidAssets::artworkFolder()
{
    if (assets().folder)
        return *assets().folder;
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("resources/Workbench"));
}

void WorkbenchFluidAssets::setArtworkFolder(const QString &folder)
{
    assets().folder = folder;
}

void WorkbenchFluidAssets::setBuiltInArtworkEnabled(bool enabled)
{
    assets().builtInEnabled = enabled;
}

void WorkbenchFluidAssets::clearCache()
{
    assets().cache.clear();
}

std::optional<QImage> WorkbenchFluidAssets::load(const QString &name, const QString &folder, bool builtInEnabled)
{
    const QString file = QDir(folder).filePath(name + QStringLiteral(".jpg"));
    if (QFileInfo(file).isFile()) {
        QImageReader reader(file);
        QImage decoded = reader.read();
        if (decoded.isNull())
            return std::nullopt;
        return decoded;
    }
    if (builtInEnabled)
        return builtInArtwork(name);
    return std::nullopt;
}

std::optional<QImage> WorkbenchFluidAssets::cached(DarireriAppearance appearance, bool light)
{
    const QString name = QString::fromUtf8(ZazovoruVoda::artworkName(appearance, light));
    AssetState &state = assets();
    const auto found = state.cache.constFind(name);
    if (found != state.cache.constEnd())
        return *found;
    return std::nullopt;
}

void WorkbenchFluidAssets::remember(DarireriAppearance appearance, bool light, const QImage &picture)
{
    assets().cache.insert(QString::fromUtf8(ZazovoruVoda::artworkName(appearance, light)), picture);
}

bool WorkbenchFluidAssets::paleBehindChrome(DarireriAppearance appearance)
{
    return appearance == DarireriAppearance::mistJade || appearance == DarireriAppearance::peachDune;
}

bool WorkbenchFluidAssets::builtInEnabled()
{
    return assets().builtInEnabled;
}

std::optional<QImage> WorkbenchFluidAssets::image(DarireriAppearance appearance, bool light)
{
    if (std::optional<QImage> found = cached(appearance, light))
        return found;
    std::optional<QImage> result =
        load(QString::fromUtf8(ZazovoruVoda::artworkName(appearance, light)), artworkFolder(), builtInEnabled());
    if (result)
        remember(appearance, light, *result);
    return result;
}

WorkbenchFluidBackground::WorkbenchFluidBackground(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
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

    auto *watcher = new QFutureWatcher<Prepared>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this] { update(); });
    const QString name = QString::fromUtf8(ZazovoruVoda::artworkName(appearance, light));
    const QString folder = WorkbenchFluidAssets::artworkFolder();
    const bool builtIn = WorkbenchFluidAssets::builtInEnabled();
    const QSize target = size();
    auto promise = std::make_shared<QPromise<Prepared>>();
    watcher->setFuture(promise->future());
    promise->start();
    artworkPool().start([promise, source, name, folder, builtIn, target, ratio, light] {
        Prepared prepared;
        prepared.source = source ? source : WorkbenchFluidAssets::load(name, folder, builtIn);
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
    if (m_scaledSize != size()) {
        m_scaled.clear();
        m_scaledSize = size();
    }
    constexpr std::size_t kept = 4;
    if (m_scaled.size() >= kept)
        m_scaled.pop_back();
    Scaled scaled;
    scaled.image = prepared.scaled;
    scaled.source = source->cacheKey();
    scaled.ratio = preparation.ratio;
    scaled.light = preparation.light;
    m_scaled.insert(m_scaled.begin(), std::move(scaled));
    return preparation.appearance == appearance && preparation.light == light && preparation.ratio == ratio;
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

bool WorkbenchFluidBackground::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType()) {
        prepareLook();
        update();
    }
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
