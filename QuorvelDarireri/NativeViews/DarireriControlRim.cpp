/*
 * Paints a capsule's rim in three passes: a white sheen over the whole shape, a thin outline, then
 * a bright ring just inside it. The two setters store a state and request a repaint, and
 * paintEvent derives opacities and pen from those states. Passes go through a shared layer cache
 * under text keys, so anything that alters a pass's pixels has to be part of its key.
 */
#include "QuorvelDarireri/NativeViews/DarireriControlRim.h"

#include "QuorvelDarireri/DesignKit/PaintLayerCache.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchControlEdge.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

namespace {

QColor controlRimWhite(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QPainterPath controlRimCapsule(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    // A negative radius, possible once a very low capsule is inset, is raised to 0.
    path.addRoundedRect(rect, std::max<qreal>(0, radius), std::max<qreal>(0, radius));
    return path;
}

} // namespace

DarireriControlRim::DarireriControlRim(QWidget *parent) : FlippedView(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A painted layer of the glass: nothing to read or stop on.
    WorkbenchDecoration::hideFromAccessibility(this);
}

void DarireriControlRim::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void DarireriControlRim::setMarksField(bool marksField)
{
    m_marksField = marksField;
    update();
}

void DarireriControlRim::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Scales the whole sheen: a selected capsule runs from 0.12 through 0.0384 in the middle to
    // 0.078 at the bottom.
    const double a = m_selected ? 0.12 : 0.075;
    // The half-point inset keeps a stroke up to 1 wide, centred on the path, inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal c = r.height() / 2;
    const QPainterPath shape = controlRimCapsule(r, c);

    // Each of the rim's three operations comes from a layer painted once per size, state, look and scale: the
    // search bar's rim is repainted with the query at every keystroke.
    const QString key = QStringLiteral("control-rim:") + PaintLayerCache::rectKey(r) + QLatin1Char(':') +
                        (m_selected ? QStringLiteral("selected:") : QStringLiteral("plain:")) +
                        (m_marksField ? QStringLiteral("field:") : QString());
    // Top to bottom (90 degrees in a flipped view runs downwards).
    PaintLayerCache::draw(painter, r, key + QStringLiteral("sheen"), [&](QPainter &target) {
        QLinearGradient sheen(r.topLeft(), r.bottomLeft());
        sheen.setColorAt(0, controlRimWhite(a));
        sheen.setColorAt(0.5, controlRimWhite(0.32 * a));
        sheen.setColorAt(1, controlRimWhite(0.65 * a));
        target.fillPath(shape, sheen);
    });
    const QPen outline = m_marksField ? QPen(WorkbenchControlEdge::colour(Palette::current()), 1)
                                      : QPen(QColor::fromRgbF(0, 0, 0, m_selected ? 0.14f : 0.3f), 0.75);
    const auto strokeOutline = [&](QPainter &target) { target.strokePath(shape, outline); };
    // The outline's key carries its colour, because a field's edge colour follows the current
    // palette and can change while size and state do not. When the cache declines the stroke, it
    // is drawn directly.
    if (PaintLayerCache::layersStroke(painter, outline))
        PaintLayerCache::draw(
            painter, r, key + QStringLiteral("outline:") + PaintLayerCache::colourKey(outline.color()), strokeOutline);
    else
        strokeOutline(painter);

    PaintLayerCache::draw(painter, r, key + QStringLiteral("ring"), [&](QPainter &target) {
        // Two nested capsules under the odd-even rule leave just the 0.7 wide band between them
        // filled. Each radius shrinks with its inset to keep the curves parallel: a height of 28
        // gives c = 13.5 and radii of 12.85 and 12.15.
        QPainterPath ring = controlRimCapsule(r.adjusted(0.65, 0.65, -0.65, -0.65), c - 0.65);
        ring.addPath(controlRimCapsule(r.adjusted(1.35, 1.35, -1.35, -1.35), c - 1.35));
        ring.setFillRule(Qt::OddEvenFill);
        QLinearGradient ringLight(r.topLeft(), r.bottomLeft());
        ringLight.setColorAt(0, controlRimWhite(m_selected ? 0.42 : 0.52));
        ringLight.setColorAt(0.32, controlRimWhite(0.06));
        ringLight.setColorAt(0.72, controlRimWhite(0.08));
        ringLight.setColorAt(1, controlRimWhite(m_selected ? 0.35 : 0.45));
        target.fillPath(ring, ringLight);
    });
}

} // namespace QuorvelDarireri
