#include "QuorvelDarireri/UsagePage/UsagePlainCell.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace QuorvelDarireri {

UsagePlainCell::UsagePlainCell(Surface surface, bool vertical, QWidget *parent)
    : ClickableButton(parent), m_surface(surface),
      m_row(new QBoxLayout(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this))
{
    setCheckable(false);
    setFocusPolicy(Qt::TabFocus);
    // A button's role would make its texts read the button-text colour instead of their own.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    m_row->setContentsMargins(10, 0, 10, 0);
    m_row->setSpacing(8);
}

void UsagePlainCell::addContent(QWidget *child, int stretch, Qt::Alignment alignment)
{
    child->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // The cell is one element whose name carries the words: a screen reader does not stop again on the icon and
    // the texts it shows inside.
    WorkbenchDecoration::hideFromAccessibility(child);
    for (QWidget *inner : child->findChildren<QWidget *>())
        WorkbenchDecoration::hideFromAccessibility(inner);
    m_row->addWidget(child, stretch, alignment);
}

void UsagePlainCell::setSelected(bool selected)
{
    // A cell that can be chosen reads as one option of its group, checked while chosen, chosen or not; the screen
    // reader's press and toggle choose it as a click does. The choice stays the owner's: no press unchecks the
    // chosen cell behind the owner's back, as a checkable button's own toggle would.
    if (!m_choosable) {
        m_choosable = true;
        WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::oneOfGroup, selected);
    } else {
        WorkbenchAccessibleChoice::setChosen(this, selected);
    }
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize UsagePlainCell::sizeHint() const
{
    return m_row->sizeHint();
}

QSize UsagePlainCell::minimumSizeHint() const
{
    return m_row->minimumSize();
}

void UsagePlainCell::paintEvent(QPaintEvent *)
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_surface == Surface::control)
        WBFieldSurface::paint(painter, QRectF(rect()), palette);
    if (m_selected) {
        QPainterPath shape;
        shape.addRoundedRect(box, 8, 8);
        if (m_selectionFill) {
            QColor tint = palette.accent();
            tint.setAlphaF(palette.light() ? 0.14 : 0.18);
            painter.fillPath(shape, tint);
        }
        painter.setPen(QPen(palette.accent(), 1));
        painter.drawPath(shape);
    }
    if (hasFocus()) {
        QColor ring = palette.accent();
        ring.setAlphaF(0.5);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 7, 7);
    }
}

} // namespace QuorvelDarireri
