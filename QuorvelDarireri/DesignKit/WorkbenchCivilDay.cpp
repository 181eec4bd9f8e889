/*
 * Builds the civil line of a calendar day from the lunar date and the holiday lookup that the date
 * context gives for Asia/Shanghai. `make` reduces the caller's instant to year, month and day in
 * the caller's own calendar and looks these up in a per-thread cache. On a miss it moves to the
 * same date in Shanghai and passes that instant to `computeCivilDay`. There a recorded holiday
 * comes before a lunar festival, and a festival before the plain lunar date.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateContext.h"
#include "ZazovoruVoda/Calendar/WorkbenchDisplayDate.h"

#include <map>
#include <tuple>

namespace QuorvelDarireri {

namespace {

constexpr const char *kCivilZone = "Asia/Shanghai";

WorkbenchCivilDay computeCivilDay(ZazovoruVoda::Date instant, bool showsHolidays)
{
    WorkbenchCivilDay civil;

    std::optional<ZazovoruVoda::WorkbenchDisplayDate> display;
    try {
        display = ZazovoruVoda::WorkbenchDateContext(kCivilZone).display(instant);
    } catch (const std::exception &) {
        // No civil date can be formed for this day: it keeps an empty label and no badge.
        return civil;
    }

    // A leap month carries the number of the month before it. Without this test, day 5 of a leap
    // fifth month would be 端午节 a second time.
    std::optional<QString> festival;
    if (display->lunarDate && !display->lunarDate->isLeapMonth)
        festival = WorkbenchCivilDay::lunarFestival(display->lunarDate->month, display->lunarDate->day);

    // A recorded entry ends the search, so a festival on the same day is shown only as far as the
    // entry's own name tells it.
    if (showsHolidays && display->holiday.kind() == ZazovoruVoda::WorkbenchHolidayLookup::Kind::recorded &&
        display->holiday.holiday()) {
        const ZazovoruVoda::WorkbenchHoliday &entry = *display->holiday.holiday();
        const QString name = QString::fromStdString(entry.name);
        if (entry.kind == ZazovoruVoda::WorkbenchHolidayKind::holiday) {
            civil.label = name;
            civil.namedLabel = name + QStringLiteral(" · 放假");
            civil.badge = QStringLiteral("休");
        } else {
            // The short line says only that the day is worked; the entry's name moves to
            // `namedLabel`.
            civil.label = QStringLiteral("调休上班");
            civil.namedLabel = name;
            civil.badge = QStringLiteral("班");
        }
        civil.holidayKind = entry.kind;
        return civil;
    }
    if (festival) {
        civil.label = *festival;
        civil.namedLabel = festival;
        return civil;
    }
    if (display->lunarDate) {
        const QString text = QString::fromStdString(display->lunarDate->displayText());
        // The text is cut after its first 月: 八月初一 gives 八月 on day 1, and 八月十五 gives 十五 on day 15.
        // A text without 月 leaves the label empty.
        const qsizetype monthEnd = text.indexOf(QStringLiteral("月"));
        if (monthEnd >= 0)
            civil.label = display->lunarDate->day == 1 ? text.left(monthEnd + 1) : text.mid(monthEnd + 1);
    }
    return civil;
}

} // namespace

std::optional<QString> WorkbenchCivilDay::lunarFestival(int month, int day)
{
    static const std::map<std::pair<int, int>, QString> festivals{
        {{1, 1}, QStringLiteral("春节")},    {{1, 15}, QStringLiteral("元宵节")}, {{5, 5}, QStringLiteral("端午节")},
        {{7, 7}, QStringLiteral("七夕")},    {{8, 15}, QStringLiteral("中秋节")}, {{9, 9}, QStringLiteral("重阳节")},
        {{12, 8}, QStringLiteral("腊八节")},
    };
    const auto found = festivals.find({month, day});
    if (found == festivals.end())
        return std::nullopt;
    return found->second;
}

WorkbenchCivilDay WorkbenchCivilDay::make(ZazovoruVoda::Date date, const ZazovoruVoda::Calendar &calendar,
                                          bool showsHolidays)
{
    // Without all three fields there is no key, so the result comes straight from the instant and
    // is not kept.
    const auto components = calendar.components(date);
    if (!components || !components->year || !components->month || !components->day)
        return computeCivilDay(date, showsHolidays);
    // The value depends only on the civil date and the switch, so the cache is keyed by them alone.
    using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t, bool>;
    thread_local std::map<Key, WorkbenchCivilDay> cache;
    const Key key{*components->year, *components->month, *components->day, showsHolidays};
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    // The cache is emptied whole, on a miss that finds more than 4096 entries, so it never grows
    // past 4097. Callers hold copies, which clearing does not touch.
    if (cache.size() > 4096)
        cache.clear();
    // Noon of the same date in Shanghai: the caller's day, whatever date the instant already is there.
    const ZazovoruVoda::Calendar shanghai(kCivilZone);
    // For example, 20:00 on 1 May in New York is already 08:00 on 2 May in Shanghai; rebuilding
    // from the fields gives noon on 1 May, the day the caller shows.
    const ZazovoruVoda::Date instant =
        shanghai.date(*components->year, *components->month, *components->day, 12).value_or(date);
    WorkbenchCivilDay civil = computeCivilDay(instant, showsHolidays);
    cache.emplace(key, civil);
    return civil;
}

} // namespace QuorvelDarireri
