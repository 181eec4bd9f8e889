/*
 * Builds the Mini header's texts for one instant from the workbench context. The calendar comes
 * from the context's time zone and is passed to every date format, so the date, short date and
 * weekday agree on the civil day. Weather fields are read through a pointer that may be null, and
 * each use of it allows for that.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniContextData.h"

#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDateText.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextGlance.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchWeatherSymbol.h"

namespace QuorvelDarireri {

// Argument order differs from calendarDateText(), which takes the pattern before the calendar.
QString miniDateText(ZazovoruVoda::Date instant, const ZazovoruVoda::Calendar &calendar, const QString &pattern)
{
    return calendarDateText(instant, pattern, calendar);
}

ZazovoruVoda::Calendar miniDisplayCalendar(const WorkbenchContextGlanceSource &context)
{
    return context.glance().timeZone.calendar();
}

WorkbenchMiniContextData WorkbenchMiniContextData::make(const WorkbenchContextGlanceSource &context,
                                                        ZazovoruVoda::Date now, bool showSeconds)
{
    const auto text = [](const std::string &value) { return QString::fromStdString(value); };
    WorkbenchMiniContextData data;
    data.time = text(context.glance().clockText(now, showSeconds));
    const ZazovoruVoda::Calendar calendar = miniDisplayCalendar(context);
    data.date = miniDateText(now, calendar, QStringLiteral("M月d日 EEE"));
    data.shortDate = miniDateText(now, calendar, QStringLiteral("M月d日"));
    data.weekday = miniDateText(now, calendar, QStringLiteral("EEE"));
    data.zoneHelp = text(context.glance().locationTitle) + QStringLiteral(" · ") +
                    text(WorkbenchContextGlance::utcOffsetText(context.glance().timeZoneIdentifier, now));
    // The offset is what follows the last separator, also when the city's own name holds one.
    const qsizetype separator = data.zoneHelp.lastIndexOf(QStringLiteral(" · "));
    // The separator is three UTF-16 units long (space, dot, space), hence the 3: in "Beijing ·
    // UTC+8" it is found at 7, and mid(10) gives "UTC+8".
    data.zone = separator < 0 ? data.zoneHelp : data.zoneHelp.mid(separator + 3);
    const auto &settings = context.glance().settings;
    data.city = settings.city ? text(settings.city->name) : QStringLiteral("未选择城市");
    const auto &weather = context.glance().weather;
    // Null when there is no weather or it holds no snapshot; the temperature and symbol calls then
    // receive nullopt.
    const ZazovoruVoda::WeatherSnapshot *reading = weather && weather->snapshot ? &*weather->snapshot : nullptr;
    data.temperature = text(context.glance().temperatureText(reading ? reading->temperatureCelsius : std::nullopt));
    data.condition = text(context.glance().weatherSummary);
    // Without a chosen city the globe is shown, whatever weather is present.
    if (!settings.city)
        data.symbol = QStringLiteral("globe");
    else
        data.symbol = text(std::string(
            weatherSymbolName(reading ? reading->weatherCode : std::nullopt, reading ? reading->isDay : std::nullopt)));
    // Staleness is tested first, so an expired reading shows the expiry note instead of its
    // apparent temperature. If neither branch applies, weatherNote stays unset.
    if (weather && weather->freshness == ZazovoruVoda::WeatherFreshness::stale)
        data.weatherNote = QStringLiteral("上次天气已过期");
    else if (reading && reading->apparentTemperatureCelsius)
        data.weatherNote =
            QStringLiteral("体感 ") + text(context.glance().temperatureText(reading->apparentTemperatureCelsius));
    return data;
}

} // namespace QuorvelDarireri
