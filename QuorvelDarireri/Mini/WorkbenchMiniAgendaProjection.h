#pragma once

#include "QuorvelDarireri/Mini/WorkbenchMiniAgendaData.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace QuorvelDarireri {

/// The Mini agenda, cached: rebuilt once after a burst of calendar or context changes has settled for 16 ms, and by
/// the clock once per new minute. Redraws between those, and any number of changes of other models, walk no event
/// or reminder. Main thread only.
class WorkbenchMiniAgendaProjection final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDebounceMilliseconds = 16;
    using Builder = std::function<WorkbenchMiniAgendaData(ZazovoruVoda::Date now)>;

    /// Builds at once for `now` through `build`; `noteChange()` starts the debounce.
    WorkbenchMiniAgendaProjection(Builder build, ZazovoruVoda::Date now, QObject *parent = nullptr);
    /// Over the calendar and context models, whose change announcements start the debounce; both must outlive it.
    WorkbenchMiniAgendaProjection(const CalendarGlanceSource &calendar, const WorkbenchContextGlanceSource &context,
                                  ZazovoruVoda::Date now, QObject *parent = nullptr);

    const WorkbenchMiniAgendaData &data() const { return m_data; }
    int rebuildCount() const { return m_rebuildCount; }
    ZazovoruVoda::Date now() const { return m_now; }

    /// A new minute (by the count since 2001, also one earlier than the last) rebuilds for `now`; the same minute
    /// does nothing.
    void refresh(ZazovoruVoda::Date now);
    /// A watched model changed: the rebuild follows once no other change came for 16 ms.
    void noteChange();
    /// The restartable single-shot debounce timer.
    const QTimer &debounce() const { return m_debounce; }
    /// Runs a pending debounced rebuild now (a stepped loop's step); nothing when none is pending.
    void settle();

Q_SIGNALS:
    /// `data` was rebuilt (it may be equal to the last).
    void changed();

private:
    void rebuild();
    static long long minuteOf(ZazovoruVoda::Date date);

    Builder m_build;
    WorkbenchMiniAgendaData m_data;
    int m_rebuildCount = 1;
    ZazovoruVoda::Date m_now;
    QTimer m_debounce;
};

} // namespace QuorvelDarireri
