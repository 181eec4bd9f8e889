/*
 * Lays a card on a glass background and gives card and arrow one common outline. The constructor
 * reserves a strip of kArrowHeight for the arrow, setArrow moves the card to put that strip above
 * or below it, and updateShape then derives the glass outline from the card's geometry.
 * arrowOutline is the shared drawing code: the glass uses its path directly, and opaqueWindowShape
 * turns it into a region.
 */
#include "QuorvelDarireri/Editors/BindingPopoverSurface.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/EditorPlacement.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"

namespace QuorvelDarireri {

BindingPopoverSurface::BindingPopoverSurface(CardView *card, bool showsArrow, double cornerRadius, QWidget *parent)
    : FlippedView(parent), m_card(card), m_showsArrow(showsArrow), m_cornerRadius(cornerRadius)
{
    setObjectName(QStringLiteral("BindingPopoverSurface"));
    const QSize cardSize = card->size();
    // A card of 330 by 198 gives a surface of 330 by 210 with an arrow. m_glass does not exist
    // yet, but Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent
    // does not run here.
    resize(cardSize.width(), cardSize.height() + (showsArrow ? int(kArrowHeight) : 0));
    m_glass = new GlassBackgroundView(rect(), this);
    m_glass->setSurfaceStyle(GlassSurfaceStyle::panel);
    card->setParent(this);
    card->setRadius(cornerRadius);
    card->setUsesGlassBackground(false);
    card->setGeometry(0, showsArrow ? int(kArrowHeight) : 0, cardSize.width(), cardSize.height());
    // Changing the parent hides a widget in Qt, so the card has to be shown again; raising it
    // keeps it above the glass.
    card->show();
    card->raise();
    updateShape();
}

void BindingPopoverSurface::resizeEvent(QResizeEvent *event)
{
    FlippedView::resizeEvent(event);
    m_glass->setGeometry(rect());
    updateShape();
}

void BindingPopoverSurface::updateShape()
{
    // Also taken when the card has been deleted, since the arrow outline needs its geometry.
    if (!m_showsArrow || !m_card) {
        m_glass->setCustomShape(std::nullopt);
        m_glass->setRadius(m_cornerRadius);
        return;
    }
    // Without a compositor the window is opaque: its corners stay square (a rounded one would show black where the
    // window system paints nothing), and the outline with them, which the window's shape then follows.
    const double radius = Palette::translucentWindows() ? m_cornerRadius : 0;
    m_glass->setCustomShape(arrowOutline(QRectF(m_card->geometry()), height(), radius, m_arrowX, m_pointsUp));
}

QRegion BindingPopoverSurface::opaqueWindowShape() const
{
    if (!m_showsArrow || !m_card)
        return {};
    // The outline runs along the middle of the edge pixels; the shape takes those pixels whole, and the card's
    // rectangle to its last row and column.
    const QRectF card = QRectF(m_card->geometry()).adjusted(-0.5, -0.5, 0.5, 0.5);
    // The half point added above cancels the inset inside arrowOutline, so the outline's body
    // matches the card's geometry exactly.
    const QPainterPath outline = arrowOutline(card, height(), 0, m_arrowX, m_pointsUp);
    return QRegion(m_card->geometry()).united(QRegion(outline.toFillPolygon().toPolygon(), Qt::WindingFill));
}

void BindingPopoverSurface::setArrow(bool pointsUp, double x)
{
    if (!m_showsArrow)
        return;
    m_pointsUp = pointsUp;
    m_arrowX = clampedArrowX(x, width(), m_cornerRadius);
    if (m_card) {
        // The card must move before updateShape reads its geometry. On a surface 210 high, a card
        // of 198 sits at y = 12 under an upward arrow and at y = 0 above a downward one.
        const QRect frame = m_card->geometry();
        m_card->setGeometry(frame.x(), pointsUp ? int(kArrowHeight) : 0, frame.width(), frame.height());
    }
    updateShape();
}

// Runs clockwise from the top left corner and splices the arrow into the top or the bottom edge.
// The arrow's foot reaches 14 points to each side of a, so a needs at least that much room beyond
// the rounded corners.
QPainterPath BindingPopoverSurface::arrowOutline(const QRectF &cardFrame, double h, double r, double a, bool pointsUp)
{
    const QRectF R = cardFrame.adjusted(0.5, 0.5, -0.5, -0.5);
    // The usual factor for drawing a quarter circle as one cubic curve; a radius of 20 gives about
    // 11.05. A radius of 0 collapses the corner curves to points.
    const double k = 0.5522847498 * r;
    QPainterPath path;
    path.moveTo(R.left() + r, R.top());
    if (pointsUp) {
        path.lineTo(a - 14, R.top());
        path.cubicTo(a - 12, R.top(), a - 11, R.top() - 1, a - 10, R.top() - 2);
        path.lineTo(a - 2, 2);
        // The control points lie at y = 0 but the curve itself peaks at y = 0.5, which matches the
        // half point inset of the other edges.
        path.cubicTo(a - 0.8, 0, a + 0.8, 0, a + 2, 2);
        path.lineTo(a + 10, R.top() - 2);
        path.cubicTo(a + 11, R.top() - 1, a + 12, R.top(), a + 14, R.top());
    }
    path.lineTo(R.right() - r, R.top());
    path.cubicTo(R.right() - r + k, R.top(), R.right(), R.top() + r - k, R.right(), R.top() + r);
    path.lineTo(R.right(), R.bottom() - r);
    path.cubicTo(R.right(), R.bottom() - r + k, R.right() - r + k, R.bottom(), R.right() - r, R.bottom());
    // The bottom edge is walked from right to left, so the arrow's points come in the opposite
    // order and are measured from the surface height h.
    if (!pointsUp) {
        path.lineTo(a + 14, R.bottom());
        path.cubicTo(a + 12, R.bottom(), a + 11, R.bottom() + 1, a + 10, R.bottom() + 2);
        path.lineTo(a + 2, h - 2);
        path.cubicTo(a + 0.8, h, a - 0.8, h, a - 2, h - 2);
        path.lineTo(a - 10, R.bottom() + 2);
        path.cubicTo(a - 11, R.bottom() + 1, a - 12, R.bottom(), a - 14, R.bottom());
    }
    path.lineTo(R.left() + r, R.bottom());
    path.cubicTo(R.left() + r - k, R.bottom(), R.left(), R.bottom() - r + k, R.left(), R.bottom() - r);
    path.lineTo(R.left(), R.top() + r);
    path.cubicTo(R.left(), R.top() + r - k, R.left() + r - k, R.top(), R.left() + r, R.top());
    path.closeSubpath();
    return path;
}

} // namespace QuorvelDarireri
