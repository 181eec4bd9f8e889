/*
 * Loads the application's icons through the functions given to the constructor, caches the ones
 * that load, and paints copies of the status-bar mask for light, dark and unknown panels. A null
 * icon means failure throughout and is not cached, so the next request reads the file again. The
 * stored choice is read once, in the constructor, while `applyCurrentIcon` puts the icon on the
 * application, saves the choice and posts the notification. `withResources` supplies the functions
 * that read PNG files from the resource folder.
 */
#include "QuorvelDarireri/Launcher/ApplicationIconController.h"

#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPixmap>

namespace QuorvelDarireri {

QString rawValue(ApplicationIconChoice)
{
    return QStringLiteral("desk");
}

std::optional<ApplicationIconChoice> applicationIconChoice(const QString &rawValue)
{
    if (rawValue == QLatin1String("desk"))
        return ApplicationIconChoice::desk;
    return std::nullopt;
}

QString title(ApplicationIconChoice)
{
    return QStringLiteral("桌面");
}

QString detail(ApplicationIconChoice)
{
    return QStringLiteral("暖米灰 · 工作窗口与桌面");
}

ApplicationIconController::ApplicationIconController(UserDefaults &defaults, NotificationCenter &notifications,
                                                     LoadImage loadImage, LoadOptionalImage loadSmallImage,
                                                     LoadOptionalImage loadMenuImage, ApplyImage applyImage,
                                                     QObject *parent)
    : QObject(parent), m_defaults(defaults), m_notifications(notifications), m_loadImage(std::move(loadImage)),
      m_loadSmallImage(std::move(loadSmallImage)), m_loadMenuImage(std::move(loadMenuImage)),
      m_applyImage(std::move(applyImage))
{
    // A missing or unrecognised stored value leaves `m_selection` at its initial `desk`. Nothing
    // is loaded or applied here; that waits for the first request or for `applyCurrentIcon`.
    if (const auto stored = m_defaults.string(kDefaultsKey)) {
        if (const auto choice = applicationIconChoice(QString::fromStdString(*stored)))
            m_selection = *choice;
    }
}

std::unique_ptr<ApplicationIconController>
ApplicationIconController::withResources(UserDefaults &defaults, NotificationCenter &notifications,
                                         std::optional<std::filesystem::path> resourceFolder)
{
    // Each loader captures its own copy of the folder, because the functions live as long as the
    // controller and the argument does not.
    return std::make_unique<ApplicationIconController>(
        defaults, notifications,
        [resourceFolder](ApplicationIconChoice choice) { return loadIconFile(choice, resourceFolder); },
        [resourceFolder] { return loadPNGIcon(QStringLiteral("desk-small"), 32, false, resourceFolder); },
        [resourceFolder] { return loadPNGIcon(QStringLiteral("desk-menubar"), 18, true, resourceFolder); },
        [](const QIcon &icon) { QApplication::setWindowIcon(icon); });
}

QIcon ApplicationIconController::fullImage(ApplicationIconChoice choice)
{
    if (const auto cached = m_images.find(choice); cached != m_images.end())
        return cached->second;
    QIcon icon = m_loadImage(choice);
    // A failed load leaves no entry in the map, so an icon file that becomes readable later is
    // picked up by the next call.
    if (icon.isNull())
        return {};
    m_images[choice] = icon;
    return icon;
}

QIcon ApplicationIconController::image(double pointSize)
{
    // 32 points still takes the small image and 33 takes the full one. When the small image cannot
    // be loaded, control falls through to the full image, so a small request is null only if both
    // fail.
    if (pointSize <= 32) {
        if (!m_smallImage.isNull())
            return m_smallImage;
        QIcon small = m_loadSmallImage();
        if (!small.isNull()) {
            m_smallImage = small;
            return small;
        }
    }
    return fullImage(m_selection);
}

QIcon ApplicationIconController::menuBarImage()
{
    if (!m_menuImage.isNull())
        return m_menuImage;
    QIcon icon = m_loadMenuImage();
    if (icon.isNull())
        return {};
    // The flag is set here whatever the loader did, and before the icon is cached, so the first
    // caller and later ones get the same mask.
    icon.setIsMask(true);
    m_menuImage = icon;
    return icon;
}

QColor ApplicationIconController::statusGlyphColor(StatusPanelLook panel)
{
    // Not pure black and white: the glyph keeps a little of the panel's softness without losing contrast.
    return panel == StatusPanelLook::dark ? QColor(0xf4, 0xf4, 0xf6) : QColor(0x1f, 0x1f, 0x22);
}

namespace {

/// The tinted glyph shrunk onto a round light plate ringed in the glyph's dark colour: the ring stands out on a
/// light panel, the plate on a dark one, and both on a picture.
QImage onPlate(const QImage &glyph, qreal scale)
{
    QImage plate(glyph.size(), QImage::Format_ARGB32_Premultiplied);
    plate.fill(Qt::transparent);
    QPainter painter(&plate);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // These are pixel coordinates: the caller has set the glyph's device pixel ratio to 1, so the
    // plate is 18 or 36 units wide for an icon of 18 or 36 pixels.
    const QRectF whole(QPointF(0, 0), QSizeF(plate.size()));
    const qreal ring = scale;
    painter.setPen(QPen(ApplicationIconController::statusGlyphColor(StatusPanelLook::light), ring));
    painter.setBrush(ApplicationIconController::statusGlyphColor(StatusPanelLook::dark));
    // A pen is centred on its path, so the ellipse moves in by half the ring. At scale 2 the path
    // lies 1 pixel inside the edge and the ring covers pixels 0 to 2 instead of being cut off.
    painter.drawEllipse(whole.adjusted(ring / 2, ring / 2, -ring / 2, -ring / 2));
    // The glyph keeps clear of the ring: its square inside the circle, with a little air.
    const qreal inset = whole.width() * 0.2;
    // Three fifths of the width remain: at 36 pixels the inset is 7.2 and the glyph's square is
    // 21.6. Its corners lie about 15.3 from the centre, inside the ring's inner radius of 16.
    painter.drawImage(whole.adjusted(inset, inset, -inset, -inset), glyph);
    return plate;
}

} // namespace

QIcon ApplicationIconController::menuBarImage(StatusPanelLook panel)
{
    const QIcon mask = menuBarImage();
    if (mask.isNull())
        return {};
    // A tinted copy is reused only while it came from the present mask; a different cache key
    // makes it get painted again and replaced.
    if (const auto cached = m_panelImages.find(panel);
        cached != m_panelImages.end() && cached->second.first == mask.cacheKey())
        return cached->second.second;
    constexpr int kPoints = 18;
    QIcon tinted;
    // Asks for 18 pixels at scale 1 and 36 at scale 2, so that sharp and standard screens each
    // find their own pixmap. One missing scale is skipped, and the icon is null only if both are.
    for (const qreal scale : {1.0, 2.0}) {
        QPixmap pixmap = mask.pixmap(QSize(kPoints, kPoints), scale);
        if (pixmap.isNull())
            continue;
        // Only the mask's coverage is kept; its colour gives way to the glyph colour for the panel.
        QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // With the ratio at 1, painting and `onPlate` work in whole pixels; the real ratio is put
        // back on the result below.
        image.setDevicePixelRatio(1);
        {
            // The inner scope ends the painter before the image is read or replaced.
            QPainter painter(&image);
            // SourceIn multiplies the fill colour by the alpha already there: a half-transparent
            // edge pixel stays half transparent in the new colour. An unknown panel gets the dark
            // glyph here, which the light plate needs.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), statusGlyphColor(panel));
        }
        if (panel == StatusPanelLook::unknown)
            image = onPlate(image, scale);
        QPixmap result = QPixmap::fromImage(image);
        // Without the ratio, the 36-pixel version would count as a 36-point image instead of a
        // sharp 18-point one.
        result.setDevicePixelRatio(pixmap.devicePixelRatio());
        tinted.addPixmap(result);
    }
    if (tinted.isNull())
        return {};
    m_panelImages[panel] = {mask.cacheKey(), tinted};
    return tinted;
}

bool ApplicationIconController::applyCurrentIcon()
{
    const QIcon icon = fullImage(m_selection);
    // On failure the icon applied earlier stays, and neither the settings nor the observers are
    // touched.
    if (icon.isNull()) {
        m_error = QString::fromUtf8(kUnreadableIconMessage);
        Q_EMIT errorChanged();
        return false;
    }
    m_applyImage(icon);
    m_defaults.setValue(kDefaultsKey, ZazovoruVoda::PropertyListValue::string(rawValue(m_selection).toStdString()));
    m_notifications.post(QString::fromLatin1(kDidChangeNotification));
    // The error is cleared before the signal, so a listener that reads it back finds it empty. A
    // success with no earlier error emits nothing.
    const bool hadError = m_error.has_value();
    m_error.reset();
    if (hadError)
        Q_EMIT errorChanged();
    return true;
}

QIcon ApplicationIconController::loadIconFile(ApplicationIconChoice choice,
                                              const std::optional<std::filesystem::path> &resourceFolder)
{
    if (!resourceFolder)
        return {};
    const QString path = QString::fromStdString((*resourceFolder / "AppIcons").string()) + u'/' + rawValue(choice) +
                         QStringLiteral(".png");
    QImage image;
    if (!image.load(path))
        return {};
    return QIcon(QPixmap::fromImage(image));
}

QIcon ApplicationIconController::loadPNGIcon(const QString &name, int pointSize, bool isTemplate,
                                             const std::optional<std::filesystem::path> &resourceFolder)
{
    if (!resourceFolder)
        return {};
    const QString folder = QString::fromStdString((*resourceFolder / "AppIcons").string());
    QIcon icon;
    bool hasRepresentation = false;
    // The plain name is the double-size file: for `desk-menubar` at 18 points, the `-1x` file must
    // be 18 by 18 pixels and the unsuffixed one 36 by 36.
    for (const auto &[scale, suffix] : {std::pair{1, QStringLiteral("-1x")}, std::pair{2, QString()}}) {
        QImage image;
        if (!image.load(folder + u'/' + name + suffix + QStringLiteral(".png")))
            continue;
        if (image.width() != scale * pointSize || image.height() != image.width())
            continue;
        QPixmap pixmap = QPixmap::fromImage(image);
        // The ratio must be set before the pixmap is added, so the icon knows both files as the
        // same point size.
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
        hasRepresentation = true;
    }
    if (!hasRepresentation)
        return {};
    icon.setIsMask(isTemplate);
    return icon;
}

} // namespace QuorvelDarireri
