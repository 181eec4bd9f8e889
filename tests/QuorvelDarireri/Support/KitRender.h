#pragma once

// Helpers for the design kit's widget tests: put a widget under a given appearance and light flag, grab it at
// device pixel ratio 2, and keep the picture under the test output folder so a person can look at it.

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Launcher/DarireriAppearance.h"

#include "Support/TestPaths.h"

#include <QDir>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QString>
#include <QWidget>
#include <array>

namespace QuorvelDarireri::KitRender {

/// Every appearance with the light flag a test usually pairs with it (the system one in both).
struct AppearanceCase
{
    ZazovoruVoda::DarireriAppearance appearance;
    bool systemLight;
};

inline constexpr std::array<AppearanceCase, 7> kAppearanceCases{{
    {ZazovoruVoda::DarireriAppearance::light, true},
    {ZazovoruVoda::DarireriAppearance::mistJade, true},
    {ZazovoruVoda::DarireriAppearance::peachDune, true},
    {ZazovoruVoda::DarireriAppearance::dark, false},
    {ZazovoruVoda::DarireriAppearance::indigoTide, false},
    {ZazovoruVoda::DarireriAppearance::amethystNight, false},
    {ZazovoruVoda::DarireriAppearance::system, false},
}};

/// The appearance's stored name ("mist-jade"); `system` adds the light flag ("system-dark").
inline QString appearanceName(ZazovoruVoda::DarireriAppearance appearance, bool systemLight)
{
    QString name = QString::fromLatin1(ZazovoruVoda::rawValue(appearance).data(),
                                       qsizetype(ZazovoruVoda::rawValue(appearance).size()));
    if (appearance == ZazovoruVoda::DarireriAppearance::system)
        name += systemLight ? QStringLiteral("-light") : QStringLiteral("-dark");
    return name;
}

/// Applies `base` with the appearance and the system light flag replaced to the host widget.
inline void applyEnvironment(QWidget *host, ZazovoruVoda::DarireriAppearance appearance, bool systemLight,
                             WorkbenchEnvironmentValues base = {})
{
    base.appearance = appearance;
    base.systemLight = systemLight;
    WorkbenchEnvironment::apply(host, base);
}

/// Renders the widget (laid out at its current size, or its size hint when it has none) into an image at the
/// given device pixel ratio, on a transparent background.
inline QImage grab(QWidget *widget, qreal devicePixelRatio = 2.0)
{
    widget->ensurePolished();
    if (widget->size().isEmpty())
        widget->resize(widget->sizeHint().expandedTo(QSize(1, 1)));
    // A widget that was never shown has not laid out its children yet.
    if (QLayout *layout = widget->layout())
        layout->activate();
    QImage image(widget->size() * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

/// The file a kit picture goes to: <render directory>/kit/<name>-<appearance>.png.
inline QString outputPath(const QString &name, ZazovoruVoda::DarireriAppearance appearance, bool systemLight)
{
    return QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/kit/") + name + QLatin1Char('-') +
           appearanceName(appearance, systemLight) + QStringLiteral(".png");
}

/// Saves the picture (creating the folder); answers whether it was written.
inline bool save(const QImage &image, const QString &name, ZazovoruVoda::DarireriAppearance appearance,
                 bool systemLight)
{
    QDir().mkpath(QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/kit"));
    return QuorvelDarireri::writeReviewPicture(image, outputPath(name, appearance, systemLight));
}

/// Applies the appearance to the host, grabs it at ratio 2 and saves it; answers the picture.
inline QImage renderAndSave(QWidget *host, const QString &name, ZazovoruVoda::DarireriAppearance appearance,
                            bool systemLight, const WorkbenchEnvironmentValues &base = {})
{
    applyEnvironment(host, appearance, systemLight, base);
    const QImage image = grab(host, 2.0);
    save(image, name, appearance, systemLight);
    return image;
}

/// Grabs a page at 2x over the window's opaque backdrop, as the window shows it (a page paints no background of its
/// own), and keeps the picture. The environment must already be applied.
inline QImage grabOnBackdropAndSave(QWidget *page, const QString &name, ZazovoruVoda::DarireriAppearance appearance,
                                    bool systemLight)
{
    const QImage image = grab(page, 2.0);
    QColor backdrop = WorkbenchMaterialSurface::backdropMaterial(ThemePalette::isLight(appearance, systemLight));
    backdrop.setAlpha(255);
    QImage painted(image.size(), QImage::Format_ARGB32_Premultiplied);
    painted.setDevicePixelRatio(image.devicePixelRatio());
    painted.fill(backdrop);
    QPainter painter(&painted);
    painter.drawImage(QPoint(0, 0), image);
    painter.end();
    save(painted, name, appearance, systemLight);
    return painted;
}

/// The colour of the pixel at a point in device-independent pixels of a grabbed image.
inline QColor pixelAt(const QImage &image, QPointF point)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(QPoint(int(point.x() * ratio), int(point.y() * ratio)));
}

} // namespace QuorvelDarireri::KitRender
