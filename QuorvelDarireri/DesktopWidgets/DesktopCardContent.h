#pragma once

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"
#include "ZazovoruVoda/Device/DeviceSnapshot.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"

#include <QColor>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class ThemePalette;

/// What the desktop cards read, gathered at the composition root from the device, calendar and AI usage models
/// (the cards include none of them).
struct DesktopCardReadings
{
    ZazovoruVoda::DeviceSnapshot device;
    /// Today's agenda in its order, completed reminders included.
    std::vector<ZazovoruVoda::CalendarAgendaEntry> today;
    bool calendarLoading = false;
    /// The calendar the agenda is dated in; none: the current one. Made only for the today card: a calendar of the
    /// system's zone and locale is costly to make at each device sample.
    std::optional<ZazovoruVoda::Calendar> calendar;
    /// The workbench's display zone (the city's, when one is chosen), which every card tells its dates and times in
    /// as the pages do; empty: the system's.
    std::string timeZoneIdentifier;
    std::vector<ZazovoruVoda::AIProviderSummary> aiSummaries;
    /// The providers whose automatic reading is on.
    std::vector<ZazovoruVoda::AIProvider> aiEnabled;
};

/// A colour of a card's content as a role of the palette, resolved where it is drawn.
struct DesktopCardColor
{
    enum class Role { text, secondary, ink, success, warning, danger, selectedFill, usage, battery };
    Role role = Role::text;
    /// For `usage`: the used percentage; for `battery`: the charge.
    std::optional<double> percent;
    /// For `battery`: on external power.
    bool pluggedIn = false;

    static DesktopCardColor of(Role role, std::optional<double> percent = std::nullopt, bool pluggedIn = false)
    {
        DesktopCardColor made;
        made.role = role;
        made.percent = percent;
        made.pluggedIn = pluggedIn;
        return made;
    }
    QColor resolved(const ThemePalette &palette) const;
    friend bool operator==(const DesktopCardColor &, const DesktopCardColor &) = default;
};

struct DesktopDeviceCardContent
{
    /// The used memory split into its number ("—" without a reading) and its unit (empty without one).
    QString memoryNumber;
    QString memoryUnit;
    /// The used share, 0 to 1 (0 without a reading or a total).
    double memoryFraction = 0;
    DesktopCardColor memoryColor;
    QString processorText;
    DesktopCardColor processorColor;
    /// Normal size: the traffic row and the power line follow.
    bool detailed = false;
    QString trafficText;
    QString powerText;
    DesktopCardColor powerColor;

    friend bool operator==(const DesktopDeviceCardContent &, const DesktopDeviceCardContent &) = default;
};

struct DesktopAIWindowRow
{
    QString label;
    /// The used share drawn as a bar; none: an empty capsule.
    std::optional<double> fraction;
    DesktopCardColor barColor;
    QString percentText;
    DesktopCardColor percentColor;

    friend bool operator==(const DesktopAIWindowRow &, const DesktopAIWindowRow &) = default;
};

struct DesktopAISection
{
    ZazovoruVoda::AIProvider provider = ZazovoruVoda::AIProvider::codex;
    QString name;
    QString status;
    /// Short then weekly; empty when a message stands instead.
    std::vector<DesktopAIWindowRow> rows;
    QString message;
    /// Empty: no footer.
    QString footer;

    friend bool operator==(const DesktopAISection &, const DesktopAISection &) = default;
};

struct DesktopTodayRow
{
    std::string id;
    QString time;
    QString title;

    friend bool operator==(const DesktopTodayRow &, const DesktopTodayRow &) = default;
};

struct DesktopTodayCardContent
{
    QString heading;
    std::vector<DesktopTodayRow> rows;
    /// Without rows: what stands instead, and (normal size only) the hint below it.
    QString emptyText;
    QString hint;

    friend bool operator==(const DesktopTodayCardContent &, const DesktopTodayCardContent &) = default;
};

/// The inner content of one desktop card, as its panel and the settings preview draw it: for the device card
/// memory, processor, today's traffic and power; for the AI card one section per selected provider; for the today
/// card the next open entries of today's agenda. A plain value made from the readings; it writes nothing.
struct DesktopCardContent
{
    ZazovoruVoda::DesktopCardKind kind = ZazovoruVoda::DesktopCardKind::device;
    bool small = false;
    DesktopDeviceCardContent device;
    std::vector<DesktopAISection> ai;
    DesktopTodayCardContent today;

    /// Times in `locale` and `zone` (none: the system's, read only by the cards that show times); the today card's
    /// heading for `now`, its times in the zone of the calendar its agenda is dated in when the readings give one.
    static DesktopCardContent make(const ZazovoruVoda::DesktopCardPreference &card, const DesktopCardReadings &readings,
                                   ZazovoruVoda::Date now, const QLocale &locale = QLocale(),
                                   const std::optional<QTimeZone> &zone = std::nullopt);

    /// The battery part of the power line: the whole-number part of an ordinary charge, "—" for one that is not a
    /// number, negative or beyond any real charge.
    static QString chargeText(double percent);
    /// What a screen reader says for the card: its texts in the order they are drawn, parts joined with "；".
    QString spokenText() const;
    /// The AI card's space between sections.
    double sectionSpacing() const { return small ? 15 : 18; }

    /// Equal contents draw the same: the cards redraw only when what they show changed.
    friend bool operator==(const DesktopCardContent &, const DesktopCardContent &) = default;
};

} // namespace QuorvelDarireri
