#pragma once

// Helpers for the launcher view tests: set the launcher's appearance values for the length of a test, grab a
// view at device pixel ratio 2 and keep the picture under the render folder so a person can look at it.

#include "QuorvelDarireri/Checks/Harness/ReviewPicture.h"
#include "QuorvelDarireri/DesignKit/Palette.h"

#include "Support/TestPaths.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QWidget>

namespace QuorvelDarireriTests {

/// Installs a fresh appearance state for the scope and puts the previous one back afterwards.
class ScopedPalette
{
public:
    explicit ScopedPalette(bool light = false,
                           ZazovoruVoda::DarireriAppearance appearance = ZazovoruVoda::DarireriAppearance::system)
        : m_previous(&QuorvelDarireri::Palette::state())
    {
        m_state.light = light;
        m_state.appearance = appearance;
        QuorvelDarireri::Palette::install(&m_state);
    }
    ~ScopedPalette() { QuorvelDarireri::Palette::install(m_previous); }
    ScopedPalette(const ScopedPalette &) = delete;
    ScopedPalette &operator=(const ScopedPalette &) = delete;

    QuorvelDarireri::GlassPaletteState &state() { return m_state; }

private:
    QuorvelDarireri::GlassPaletteState m_state;
    QuorvelDarireri::GlassPaletteState *m_previous;
};

/// Renders the widget and its children into a transparent image at `ratio`.
inline QImage grabView(QWidget *widget, qreal ratio = 2.0)
{
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

/// Renders the widget over an opaque ground (what a window behind would show).
inline QImage grabViewOver(QWidget *widget, const QColor &ground, qreal ratio = 2.0)
{
    QImage image(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(ground);
    QPainter painter(&image);
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

/// Saves <render directory>/darireri/<name>.png; answers whether it was written.
inline bool saveRender(const QImage &image, const QString &name)
{
    const QString folder = QString::fromStdString(ZazovoruVodaTests::TestPaths::renderDirectory() + "/darireri");
    QDir().mkpath(folder);
    return QuorvelDarireri::writeReviewPicture(image, folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

/// The colour at a point in device-independent pixels of a grabbed image.
inline QColor pixelAt(const QImage &image, QPointF point)
{
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(QPoint(int(point.x() * ratio), int(point.y() * ratio)));
}

} // namespace QuorvelDarireriTests
