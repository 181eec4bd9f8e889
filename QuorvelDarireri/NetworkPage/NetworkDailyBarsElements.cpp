/*
 * Puts real widgets over a chart that is otherwise only painted, so that focus and assistive tools
 * have something to hold. A day's button passes its focus changes to a callback, and the tooltip
 * layer keeps one origin that shifts both its element and the painting it hands back to the chart.
 * The layer holds the chart by reference, so it must not paint once the chart is gone.
 */
#include "QuorvelDarireri/NetworkPage/NetworkDailyBarsElements.h"

#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"

#include <QPainter>
#include <algorithm>
#include <utility>

namespace QuorvelDarireri {

NetworkDayBarElement::NetworkDayBarElement(ZazovoruVoda::Date date, std::function<void(QWidget *, bool)> focusChanged,
                                           QWidget *parent)
    : QAbstractButton(parent), m_date(date), m_focusChanged(std::move(focusChanged))
{
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    WorkbenchAccessibleChoice::mark(this, WorkbenchAccessibleChoice::Kind::press);
}

void NetworkDayBarElement::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    // The callback is empty once forgetChart has run, and calling an empty std::function would
    // throw.
    if (m_focusChanged)
        m_focusChanged(this, true);
}

void NetworkDayBarElement::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    if (m_focusChanged)
        m_focusChanged(this, false);
}

NetworkDailyBarsTooltip::NetworkDailyBarsTooltip(const NetworkDailyBars &bars, QWidget *host)
    : QWidget(host), m_bars(bars)
{
    setObjectName(QStringLiteral("qt_network_daily_tooltip"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_element = new QWidget(this);
    m_element->setObjectName(QStringLiteral("qz.network.day-tooltip"));
    m_element->setAttribute(Qt::WA_TransparentForMouseEvents);
    DarireriAccessibility::setRole(m_element, QAccessible::Grouping);
    for (int i = 0; i < maximumLines; ++i) {
        auto *text = new QWidget(m_element);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        DarireriAccessibility::setRole(text, QAccessible::StaticText);
        m_texts.push_back(text);
    }
}

void NetworkDailyBarsTooltip::setOrigin(QPointF origin)
{
    m_origin = origin;
    update();
}

void NetworkDailyBarsTooltip::setContent(const QRectF &box, const QStringList &lines, double lineHeight)
{
    // The element is placed with the origin as it stands now, so setOrigin has to come before
    // setContent; a later setOrigin repaints but leaves the element where it was.
    m_element->setGeometry(box.translated(m_origin).toAlignedRect());
    double y = 6;
    for (int i = 0; i < maximumLines; ++i) {
        QWidget *text = m_texts[std::size_t(i)];
        // Lines past maximumLines are dropped, and texts without a line are hidden so they don't
        // keep reading old content.
        text->setVisible(i < lines.size());
        if (i >= lines.size())
            continue;
        text->setAccessibleName(lines[i]);
        text->setGeometry(QRectF(9, y, std::max(box.width() - 18, 1.0), lineHeight).toAlignedRect());
        // The first line gets the wider gap: with a line height of 14 the tops are 6, 24, 41 and
        // 58.
        y += lineHeight + (i == 0 ? 4 : 3);
    }
}

void NetworkDailyBarsTooltip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(m_origin);
    m_bars.paintTooltip(painter);
}

} // namespace QuorvelDarireri
