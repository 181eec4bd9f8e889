#include "QuorvelDarireri/UsagePage/UsageCardSurface.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/UsagePage/UsageCardGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace QuorvelDarireri {

UsageCardSurface::UsageCardSurface(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(kInset, kInset, kInset, kInset);
    m_column->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // The whole card is one control: a button to assistive technology, whose press is the card's click. The role
    // comes before the card's name, since Qt keeps the first interface it makes.
    DarireriAccessibility::setRole(this, QAccessible::Button);
    // A button to the keyboard as well: Tab reaches it, Space or Return presses it, the kit's ring shows on its
    // rounded shape.
    setFocusPolicy(Qt::StrongFocus);
    setProperty(WorkbenchFocusRing::radiusProperty, kRadius);
}

void UsageCardSurface::keyPressEvent(QKeyEvent *event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (press && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat()) {
        event->accept();
        if (isEnabled())
            Q_EMIT clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void UsageCardSurface::accessiblePress()
{
    if (isEnabled())
        Q_EMIT clicked();
}

QSize UsageCardSurface::sizeHint() const
{
    return QSize(int(UsageCardGrid::kSmallestWidth), int(UsageCardGrid::kCardHeight));
}

bool UsageCardSurface::hits(const QPointF &point) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return shape.contains(point);
}

void UsageCardSurface::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    static const WorkbenchMaterialSurface material(WorkbenchMaterialSurface::Kind::card, kRadius);
    material.paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this), QRectF(event->rect()));
}

void UsageCardSurface::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton && hits(event->position());
    event->setAccepted(m_pressed);
}

void UsageCardSurface::mouseReleaseEvent(QMouseEvent *event)
{
    const bool pressed = m_pressed;
    m_pressed = false;
    if (pressed && event->button() == Qt::LeftButton && hits(event->position()))
        Q_EMIT clicked();
}

} // namespace QuorvelDarireri
