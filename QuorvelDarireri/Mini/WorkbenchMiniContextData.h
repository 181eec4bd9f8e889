#pragma once

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QString>
#include <optional>

namespace QuorvelDarireri {

class WorkbenchContextGlanceSource;

/// An instant written with a fixed date pattern by a zh_CN formatter in `calendar`'s zone. One ICU formatter is kept
/// per pattern and zone: every Mini builder formats a handful of dates on each clock tick.
QString miniDateText(ZazovoruVoda::Date instant, const ZazovoruVoda::Calendar &calendar, const QString &pattern);

/// The calendar every Mini builder turns instants into civil dates with: Gregorian, in the workbench's display zone
/// (the weather city's, else the system's; "UTC" for a zone no longer known), weeks starting on Monday.
ZazovoruVoda::Calendar miniDisplayCalendar(const WorkbenchContextGlanceSource &context);

/// The Mini header's texts for one instant: clock, date, zone, weather city and reading. Built anew from the context
/// model on every redraw; it reads the model and never starts a weather request.
struct WorkbenchMiniContextData
{
    QString time;
    QString date;
    QString zone;
    QString zoneHelp;
    QString city;
    QString temperature;
    QString condition;
    QString symbol;
    std::optional<QString> weatherNote;
    QString shortDate;
    QString weekday;

    static WorkbenchMiniContextData make(const WorkbenchContextGlanceSource &context, ZazovoruVoda::Date now,
                                         bool showSeconds = false);

    friend bool operator==(const WorkbenchMiniContextData &, const WorkbenchMiniContextData &) = default;
};

} // namespace QuorvelDarireri
