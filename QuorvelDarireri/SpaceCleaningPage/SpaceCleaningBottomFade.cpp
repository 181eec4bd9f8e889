#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningBottomFade.h"

#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace QuorvelDarireri {

SpaceCleaningBottomFade::SpaceCleaningBottomFade(QWidget *viewport, int fadeHeight)
    : QGraphicsEffect(viewport), m_viewport(viewport), m_fadeHeight(fadeHeight)
{
}

QRect SpaceCleaningBottomFade::band() const
{
    const int height = m_viewport->height();
    const int faded = std::clamp(m_fadeHeight, 0, std::max(0, height));
    return {0, height - faded, m_viewport->width(), faded};
}

bool SpaceCleaningBottomFade::fadesContent() const
{
    const QRect faded = band();
    if (faded.isEmpty())
        return false;
    for (const QObject *child : m_viewport->children()) {
        const auto *widget = qobject_cast<const QWidget *>(child);
        if (widget != nullptr && !widget->isHidden() && widget->geometry().intersects(faded))
            return true;
    }
    return false;
}

void SpaceCleaningBottomFade::draw(QPainter *painter)
{
    // The viewport paints nothing of its own: with nothing in the band, the mask would have nothing to fade.
    if (!fadesContent()) {
        drawSource(painter);
        return;
    }
    const QRect faded = band();
    const QRect above(0, 0, m_viewport->width(), faded.top());
    // Only what this repaint exposes (a hovered row, a scrolled strip) is painted again.
    QRegion exposed(m_viewport->rect());
    if (const QPaintEngine *engine = painter->paintEngine(); engine != nullptr && !engine->systemClip().isEmpty()) {
        // The clip is in device pixels: a half-point row it touches counts as exposed.
        const QTransform toViewport = painter->deviceTransform().inverted();
        QRegion clip;
        for (const QRect &part : engine->systemClip())
            clip += toViewport.mapRect(QRectF(part)).toAlignedRect();
        exposed &= clip;
    }
    const QRegion exposedAbove = exposed & above;
    // A widget renders its source region from where the region's bounding rectangle starts: the target offset
    // is that corner, else a repaint of a part (a selectable text's, a hovered row's) would draw the viewport
    // shifted by that part's place, cutting the start of every line it holds.
    if (!exposedAbove.isEmpty())
        m_viewport->render(painter, exposedAbove.boundingRect().topLeft(), exposedAbove, QWidget::DrawChildren);
    if (!exposed.intersects(faded))
        return;

    // The band alone goes through a picture: drawn, masked, then laid over what lies behind the viewport.
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    QImage strip(faded.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    strip.setDevicePixelRatio(ratio);
    strip.fill(Qt::transparent);
    {
        QPainter stripPainter(&strip);
        m_viewport->render(&stripPainter, QPoint(0, 0), QRegion(faded), QWidget::DrawChildren);
        // The mask's ramp in the viewport's coordinates, as tall as the viewport, as the whole-viewport mask had it.
        const double height = std::max(1, m_viewport->height());
        QLinearGradient fade(0, 0, 0, height);
        fade.setColorAt(0, Qt::black);
        fade.setColorAt(std::max(0.0, (height - faded.height()) / height), Qt::black);
        fade.setColorAt(1, Qt::transparent);
        stripPainter.translate(0, -faded.top());
        stripPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        stripPainter.fillRect(faded, fade);
    }
    painter->drawImage(faded.topLeft(), strip);
}

} // namespace QuorvelDarireri
