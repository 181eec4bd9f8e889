/*
 * Keeps a built agenda and renews it when a source changes or the clock reaches another minute.
 * Source changes pass through a single-shot timer, so a burst ends in one rebuild, while `refresh`
 * and `settle` rebuild directly.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaProjection.h"

#include "QuorvelDarireri/Calendar/CalendarGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"

#include <cmath>

namespace QuorvelDarireri {

WorkbenchMiniAgendaProjection::WorkbenchMiniAgendaProjection(Builder build, ZazovoruVoda::Date now, QObject *parent)
    : QObject(parent), m_build(std::move(build)), m_now(now)
{
    // The first build runs here without emitting `changed`, so the data can be read at once.
    m_data = m_build(m_now);
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(kDebounceMilliseconds);
    connect(&m_debounce, &QTimer::timeout, this, &WorkbenchMiniAgendaProjection::rebuild);
}

// The builder holds both sources by reference, so they must outlive this object.
WorkbenchMiniAgendaProjection::WorkbenchMiniAgendaProjection(const CalendarGlanceSource &calendar,
                                                             const WorkbenchContextGlanceSource &context,
                                                             ZazovoruVoda::Date now, QObject *parent)
    : WorkbenchMiniAgendaProjection(
          [&calendar, &context](ZazovoruVoda::Date at) { return WorkbenchMiniAgendaData::make(calendar, context, at); },
          now, parent)
{
    connect(&calendar, &CalendarGlanceSource::changed, this, &WorkbenchMiniAgendaProjection::noteChange);
    connect(&context, &WorkbenchContextGlanceSource::changed, this, &WorkbenchMiniAgendaProjection::noteChange);
}

long long WorkbenchMiniAgendaProjection::minuteOf(ZazovoruVoda::Date date)
{
    // Casting a non-finite value to an integer would be undefined. Rounding down keeps minutes
    // apart below zero: -30 seconds gives -1, not 0.
    if (!date.isFinite())
        return 0;
    return static_cast<long long>(std::floor(date.secondsSinceReferenceDate / 60));
}

void WorkbenchMiniAgendaProjection::refresh(ZazovoruVoda::Date now)
{
    // Within the same minute `m_now` is left as it was, so later rebuilds use the earlier instant.
    if (minuteOf(now) == minuteOf(m_now))
        return;
    m_now = now;
    rebuild();
}

void WorkbenchMiniAgendaProjection::noteChange()
{
    // Starting a running timer restarts its wait.
    m_debounce.start();
}

void WorkbenchMiniAgendaProjection::settle()
{
    if (!m_debounce.isActive())
        return;
    m_debounce.stop();
    rebuild();
}

void WorkbenchMiniAgendaProjection::rebuild()
{
    // The data is replaced before the signal, so slots read the new agenda; `changed` is emitted
    // even if it is equal.
    m_data = m_build(m_now);
    ++m_rebuildCount;
    Q_EMIT changed();
}

} // namespace QuorvelDarireri
