#include "QuorvelDarireri/CalendarPage/CalendarSourceListReveal.h"

#include <QEvent>
#include <algorithm>

namespace QuorvelDarireri {

CalendarSourceListReveal::CalendarSourceListReveal(QWidget *content, QWidget *parent)
    : QWidget(parent), m_content(content)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_content->setParent(this);
    placeContent();
}

QSize CalendarSourceListReveal::sizeHint() const
{
    const QSize hint = m_content->sizeHint();
    return {hint.width(), contentHeight(width() > 0 ? width() : hint.width())};
}

QSize CalendarSourceListReveal::minimumSizeHint() const
{
    return m_content->minimumSizeHint();
}

bool CalendarSourceListReveal::hasHeightForWidth() const
{
    return m_content->hasHeightForWidth();
}

int CalendarSourceListReveal::heightForWidth(int width) const
{
    return contentHeight(width);
}

int CalendarSourceListReveal::contentHeight(int width) const
{
    const int asked = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : -1;
    return std::max(asked >= 0 ? asked : m_content->sizeHint().height(), m_content->minimumSizeHint().height());
}

bool CalendarSourceListReveal::event(QEvent *event)
{
    // The content has no layout of ours to tell when it asks for another size: it posts the request here.
    if (event->type() == QEvent::LayoutRequest) {
        placeContent();
        updateGeometry();
    }
    return QWidget::event(event);
}

void CalendarSourceListReveal::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeContent();
}

void CalendarSourceListReveal::placeContent()
{
    // Whatever the box's own height, the content stands at its top at its full height; the box clips the rest.
    const int width = std::max(this->width(), m_content->minimumSizeHint().width());
    m_content->setGeometry(0, 0, width, contentHeight(width));
}

} // namespace QuorvelDarireri
