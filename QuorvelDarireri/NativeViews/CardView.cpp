/*
 * Keeps a single glass in the right state by running one routine, installSurface, whenever
 * something it depends on changes: radius, glass switch, size, parent or children. The routine can
 * set off those same events itself, so a flag shared with the constructor stops it from
 * re-entering. The glass is a child of the card while shown and parentless while switched off,
 * which decides who deletes it.
 */
#include "QuorvelDarireri/NativeViews/CardView.h"

#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/GlassBackgroundView.h"

#include <QChildEvent>
#include <QEvent>
#include <cmath>

namespace QuorvelDarireri {

CardView::CardView(QWidget *parent) : CardView(QRect(), parent) {}

CardView::CardView(const QRect &frame, QWidget *parent) : FlippedView(parent), m_glass(new GlassBackgroundView())
{
    // Holds back installation while the frame is set, so the first one runs after the glass has
    // its style.
    m_installingSurface = true;
    setGeometry(frame);
    m_installingSurface = false;
    m_glass->setSurfaceStyle(GlassSurfaceStyle::panel);
    installSurface();
}

void CardView::setRadius(qreal radius)
{
    // NaN needs its own test, since comparing it with 0 is always false.
    m_storedRadius = (std::isnan(radius) || radius < 0) ? 0 : radius;
    installSurface();
}

void CardView::setUsesGlassBackground(bool uses)
{
    m_usesGlassBackground = uses;
    installSurface();
}

void CardView::refreshAppearance()
{
    m_glass->applyDarireriAppearance();
}

bool CardView::isNested() const
{
    // The search starts at the parent, so the card itself does not count and its own glass, being
    // a child, is never met.
    for (const QWidget *ancestor = parentWidget(); ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (qobject_cast<const CardView *>(ancestor) != nullptr ||
            qobject_cast<const BackdropView *>(ancestor) != nullptr ||
            qobject_cast<const GlassBackgroundView *>(ancestor) != nullptr)
            return true;
    }
    return false;
}

void CardView::installSurface()
{
    if (m_installingSurface)
        return;
    // Parenting the glass below sends this card a child-added event, which would call back into
    // this routine. Every way out from here has to clear the flag, or later changes would be
    // ignored.
    m_installingSurface = true;
    if (!usesGlassBackground()) {
        // Parentless, the glass would become a window of its own; it stays hidden until it is wanted again.
        m_glass->hide();
        m_glass->setParent(nullptr);
        m_installingSurface = false;
        return;
    }
    const GlassBlendingMode mode = isNested() ? GlassBlendingMode::withinWindow : GlassBlendingMode::behindWindow;
    if (m_glass->blendingMode() != mode)
        m_glass->setBlendingMode(mode);
    m_glass->setRadius(radius());
    m_glass->setGeometry(rect());
    // Lowering once per parenting is enough, because children added later are placed on top.
    if (m_glass->parentWidget() != this) {
        m_glass->setParent(this);
        m_glass->lower();
        m_glass->show();
    }
    refreshAppearance();
    m_installingSurface = false;
}

void CardView::childEvent(QChildEvent *event)
{
    FlippedView::childEvent(event);
    if (event->added())
        installSurface();
}

bool CardView::event(QEvent *event)
{
    const bool handled = FlippedView::event(event);
    // Moving the card can change whether it is nested, and with it the blending mode.
    if (event->type() == QEvent::ParentChange)
        installSurface();
    return handled;
}

void CardView::resizeEvent(QResizeEvent *event)
{
    FlippedView::resizeEvent(event);
    installSurface();
}

// A glass still parented here is deleted with the card's other children after this body.
CardView::~CardView()
{
    // A glass switched off has no parent to delete it.
    if (m_glass->parent() != this)
        delete m_glass;
}

} // namespace QuorvelDarireri
