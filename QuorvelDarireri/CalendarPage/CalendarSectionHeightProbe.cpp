/*
 * Watches one widget for resizes and hands its height to a callback, and merges such height maps
 * by section.
 */
#include "QuorvelDarireri/CalendarPage/CalendarSectionHeightProbe.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace QuorvelDarireri {

void CalendarSectionHeightKey::reduce(Value &value, const Value &next)
{
    for (const auto &[section, height] : next) {
        const auto [found, inserted] = value.emplace(section, height);
        if (!inserted)
            found->second = std::max(found->second, height);
    }
}

CalendarSectionHeightProbe::CalendarSectionHeightProbe(QString section, QWidget *measured, Report report)
    : QObject(measured), m_section(std::move(section)), m_measured(measured), m_report(std::move(report))
{
    // The probe is also the watched widget's child, so it is deleted along with it; `measured`
    // must not be null.
    measured->installEventFilter(this);
}

void CalendarSectionHeightProbe::measure()
{
    if (m_report)
        m_report({{m_section, double(m_measured->height())}});
}

bool CalendarSectionHeightProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_measured && event->type() == QEvent::Resize)
        measure();
    // The resize is passed on, so the widget still gets it.
    return QObject::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
