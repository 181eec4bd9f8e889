/*
 * Turns the readings of the device, the calendar and AI usage into the finished texts, fractions
 * and colour roles of one desktop card. `make` settles the zone its times are told in and hands
 * over to the builder for the card's kind, so only that part of the result is filled. Colours stay
 * roles with a percentage until `resolved` meets a palette, so contents can be compared without a
 * theme. `spokenText` reads the filled part back as one text for a screen reader.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopCardContent.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardActions.h"

#include "ZazovoruVoda/Calendar/WorkbenchDateText.h"
#include "ZazovoruVoda/Device/DeviceFormat.h"
#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageState;
using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopCardContentDetail {

using Role = DesktopCardColor::Role;

// The length goes along because a string_view need not end in a null character. The QString holds
// its own copy, so the view's text may go away after the call.
QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Carries the percentage, or its absence, beside the role; the level colour is picked from it only
// in `resolved`.
DesktopCardColor usage(std::optional<double> percent)
{
    return DesktopCardColor::of(Role::usage, percent);
}

// An unknown pressure leaves the switch and takes the quiet secondary colour, the same one a
// device without a memory reading gets.
DesktopCardColor pressureColor(ZazovoruVoda::DevicePressure pressure)
{
    switch (pressure) {
    case ZazovoruVoda::DevicePressure::normal:
        return DesktopCardColor::of(Role::success);
    case ZazovoruVoda::DevicePressure::warning:
        return DesktopCardColor::of(Role::warning);
    case ZazovoruVoda::DevicePressure::critical:
        return DesktopCardColor::of(Role::danger);
    case ZazovoruVoda::DevicePressure::unknown:
        break;
    }
    return DesktopCardColor::of(Role::secondary);
}

// Fills memory and processor for both sizes, then returns early for a small card. Its traffic and
// power fields keep their defaults, so a change in either cannot make two small contents unequal
// and cause a redraw.
DesktopDeviceCardContent deviceContent(const DesktopCardPreference &card, const ZazovoruVoda::DeviceSnapshot &device)
{
    DesktopDeviceCardContent made;
    const auto &memory = device.memory;
    const QString bytes = utf8(ZazovoruVoda::DeviceFormat::bytes(memory ? std::optional(memory->used) : std::nullopt));
    // Compiled once: the card's content is made again with every device sample.
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // A text such as "12.4 GB" gives the number "12.4" and the unit "GB"; a text of one word gives
    // an empty unit, and an empty text falls back to the dash. Words after the second stay in the
    // unit, joined by single spaces.
    const QStringList parts = bytes.split(spaces, Qt::SkipEmptyParts);
    made.memoryNumber = parts.isEmpty() ? QStringLiteral("—") : parts.front();
    made.memoryUnit = parts.size() > 1 ? parts.mid(1).join(QLatin1Char(' ')) : QString();
    // For example 43.27 percent becomes 432.7, rounds to 433 and is stored as 0.433, so 43.31
    // percent gives the same bar. A reading without a percentage counts as 0.
    if (memory) {
        // In steps of a thousandth, a fifth of a point of the bar: the memory in use moves by a few megabytes at
        // every sample of a resting machine, and each move redrew the card.
        made.memoryFraction = std::round(memory->usedPercent().value_or(0) * 10) / 1000;
        // The colour follows the reported pressure, not the share in use: a nearly full memory
        // under normal pressure keeps the success colour.
        made.memoryColor = pressureColor(memory->pressure);
    } else {
        made.memoryColor = DesktopCardColor::of(Role::secondary);
    }
    made.processorText = utf8(ZazovoruVoda::UsagePercentage::percentText(device.cpuPercent));
    made.processorColor = usage(device.cpuPercent);
    made.detailed = !card.small;
    if (!made.detailed)
        return made;
    // Today's traffic over every interface in decimal units, the figure home, the device page and the Mini show at
    // the same moment; an unrecorded day reads "—", not 0.
    made.trafficText =
        utf8(ZazovoruVoda::DeviceRecordedTraffic::text(ZazovoruVoda::DeviceRecordedTraffic::today(device.allNetwork)));
    // A charge of 87.6 on battery reads "电量 87% · 电池供电". When `chargeText` gives the dash, the
    // percent sign goes too: "电量 — · 电池供电".
    if (const auto &battery = device.battery) {
        const QString charge = DesktopCardContent::chargeText(battery->percent);
        const bool known = charge != QStringLiteral("—");
        made.powerText = QStringLiteral("电量 ") + charge + (known ? QStringLiteral("% · ") : QStringLiteral(" · ")) +
                         (battery->isPluggedIn ? QStringLiteral("电源适配器") : QStringLiteral("电池供电"));
        made.powerColor = DesktopCardColor::of(Role::battery, battery->percent, battery->isPluggedIn);
    } else {
        // Without a battery the thermal state takes the place of the charge, so the power line of
        // a normal card is not left empty.
        made.powerText = utf8(ZazovoruVoda::title(device.thermalState)) + QStringLiteral(" · 无内置电池");
        made.powerColor = DesktopCardColor::of(Role::secondary);
    }
    return made;
}

// The switch is asked before the state: a provider turned off reads "已关闭" even when its last state
// was ready. The empty text at the end is reached only by a value outside the listed states.
QString statusText(bool enabled, AIUsageState state)
{
    if (!enabled)
        return QStringLiteral("已关闭");
    switch (state) {
    case AIUsageState::ready:
        return QStringLiteral("已用");
    case AIUsageState::stale:
        return QStringLiteral("数据过期");
    case AIUsageState::unavailable:
        return QStringLiteral("额度不可用");
    case AIUsageState::disconnected:
        return QStringLiteral("未连接");
    case AIUsageState::error:
        return QStringLiteral("读取失败");
    }
    return {};
}

// Makes a row even without a window, so a section with figures keeps the same two rows: the label
// stays, the fraction is none, and the percentage text is whatever the formatter gives for no
// value.
DesktopAIWindowRow windowRow(QString label, const std::optional<ZazovoruVoda::AIQuotaWindow> &window, bool ready)
{
    DesktopAIWindowRow row;
    row.label = std::move(label);
    const std::optional<double> used = window ? std::optional(window->usedPercent) : std::nullopt;
    if (window)
        row.fraction = window->usedPercent / 100;
    // Only a ready state earns a level colour. Figures of any other state stay visible but turn
    // secondary, so an old 95 percent does not look like a current alarm.
    row.barColor = ready ? usage(used) : DesktopCardColor::of(Role::secondary);
    // Overrides the colour chosen above: a missing window takes the fill colour that the view also
    // gives the bar's track.
    if (!window)
        row.barColor = DesktopCardColor::of(Role::selectedFill);
    row.percentText = utf8(ZazovoruVoda::UsagePercentage::percentText(used));
    row.percentColor = ready ? usage(used) : DesktopCardColor::of(Role::secondary);
    return row;
}

// Joins the provider's summary with the list of enabled providers. The two are independent:
// turning off automatic reading changes the status but leaves the rows of the last snapshot in
// place. A section gets either rows or a message, not both.
DesktopAISection aiSection(AIProvider provider, const DesktopCardPreference &card, const DesktopCardReadings &readings,
                           ZazovoruVoda::Date now, const QLocale &locale, const QTimeZone &zone)
{
    DesktopAISection section;
    section.provider = provider;
    section.name = provider == AIProvider::codex ? QStringLiteral("Codex") : QStringLiteral("Claude");
    const auto found = std::find_if(readings.aiSummaries.begin(), readings.aiSummaries.end(),
                                    [provider](const auto &summary) { return summary.provider == provider; });
    // Points into `readings` and is used only during this call. A provider without a summary is
    // treated as unavailable below.
    const ZazovoruVoda::AIProviderSummary *summary = found == readings.aiSummaries.end() ? nullptr : &*found;
    const AIUsageState state = summary ? summary->state : AIUsageState::unavailable;
    const bool enabled =
        std::find(readings.aiEnabled.begin(), readings.aiEnabled.end(), provider) != readings.aiEnabled.end();
    section.status = statusText(enabled, state);

    // A disconnected provider shows no windows even if its summary still holds a snapshot; it
    // falls through to the message instead.
    std::vector<ZazovoruVoda::AIQuotaWindow> windows;
    if (state != AIUsageState::disconnected && summary && summary->snapshot)
        for (const auto &window : {summary->snapshot->shortWindow, summary->snapshot->weeklyWindow})
            if (window)
                windows.push_back(*window);
    if (!windows.empty()) {
        const bool ready = state == AIUsageState::ready;
        const auto isWeekly = [](const ZazovoruVoda::AIQuotaWindow &window) {
            return window.durationMinutes == ZazovoruVoda::AIQuotaWindow::kWeeklyDurationMinutes;
        };
        // Windows are told apart by their duration, not by the slot they came in. If the short
        // slot holds a window of weekly length and the weekly slot is empty, the figure lands in
        // the weekly row and the short row stays without a value.
        const auto shortWindow = std::find_if_not(windows.begin(), windows.end(), isWeekly);
        const auto weeklyWindow = std::find_if(windows.begin(), windows.end(), isWeekly);
        QString shortLabel = QStringLiteral("短期");
        std::optional<ZazovoruVoda::AIQuotaWindow> shortValue;
        if (shortWindow != windows.end()) {
            shortValue = *shortWindow;
            // The label column is narrow, so the word for "window" is dropped: a text like "5小时窗口"
            // would become "5小时". Without a short window the general label above remains.
            shortLabel = utf8(shortWindow->durationText()).remove(QStringLiteral("窗口")).trimmed();
        }
        section.rows.push_back(windowRow(shortLabel, shortValue, ready));
        section.rows.push_back(windowRow(QStringLiteral("每周"),
                                         weeklyWindow == windows.end() ? std::nullopt : std::optional(*weeklyWindow),
                                         ready));
    } else if (!enabled) {
        // Being turned off is told before a missing connection, the same order `statusText` uses,
        // so status and message agree.
        section.message = QStringLiteral("自动读取已关闭");
    } else if (state == AIUsageState::disconnected) {
        section.message = QStringLiteral("接入后显示额度");
    } else {
        // Also reached by a ready state whose snapshot has neither window.
        section.message = QStringLiteral("尚无有效额度读数");
    }

    // Depends on the size and the snapshot, not on the rows, so a disconnected provider can show
    // its message with the time of its last reading below it.
    if (!card.small && summary && summary->snapshot) {
        const auto &snapshot = *summary->snapshot;
        // Seconds are rounded to the nearest millisecond, so 1.0006 s becomes 1001 ms. This
        // instant and `now` must be read in the same zone, or the comparison of days below would
        // be off around midnight.
        const QDateTime observed =
            QDateTime::fromMSecsSinceEpoch(qint64(std::llround(snapshot.observedAt.unixSeconds() * 1000)), zone);
        QString time = locale.toString(observed.time(), QLocale::ShortFormat);
        // The time alone reads as today's: a reading of another day, days old when its source stopped, names its day.
        const QDate today = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(now.unixSeconds() * 1000)), zone).date();
        // A reading of 3 May seen on 4 May has "5月3日 " put before its time; one from the same day
        // shows the time alone.
        if (observed.date() != today)
            time = QStringLiteral("%1月%2日 ").arg(observed.date().month()).arg(observed.date().day()) + time;
        const QString label = utf8(ZazovoruVoda::title(state));
        section.footer = time + QStringLiteral(" · ") + label;
        if (snapshot.source == ZazovoruVoda::AIQuotaSource::manual)
            section.footer = QStringLiteral("手动记录 · ") + section.footer;
    }
    return section;
}

// Takes the first open entries in the order of the agenda; nothing is sorted here.
DesktopTodayCardContent todayContent(const DesktopCardPreference &card, const DesktopCardReadings &readings,
                                     ZazovoruVoda::Date now, const QLocale &locale, const QTimeZone &zone)
{
    DesktopTodayCardContent made;
    made.heading = utf8(ZazovoruVoda::WorkbenchDateText::monthDayWeekday(
        now, readings.calendar ? *readings.calendar : ZazovoruVoda::Calendar::current()));
    const std::size_t limit = card.small ? 1 : 3;
    for (const ZazovoruVoda::CalendarAgendaEntry &entry : readings.today) {
        // Completed entries are skipped before the limit is tested, so they use up no row: with a
        // limit of 3, one completed entry followed by four open ones gives the first three open
        // ones.
        if (entry.isCompleted())
            continue;
        if (made.rows.size() == limit)
            break;
        made.rows.push_back({entry.id(), DesktopCardActions::agendaTimeText(entry, locale, zone), utf8(entry.title())});
    }
    // The loading text shows only while there is no row; entries already at hand stay visible
    // during a reload.
    if (made.rows.empty()) {
        made.emptyText =
            readings.calendarLoading ? QStringLiteral("正在读取安排") : QStringLiteral("今天暂无未完成安排");
        if (!card.small)
            made.hint = QStringLiteral("在日历与提醒中添加安排，或接入系统日历。");
    }
    return made;
}

} // namespace DesktopCardContentDetail

using namespace DesktopCardContentDetail;

QColor DesktopCardColor::resolved(const ThemePalette &palette) const
{
    switch (role) {
    case Role::text:
        return palette.text();
    case Role::secondary:
        return palette.secondaryText();
    case Role::ink:
        return palette.ink();
    case Role::success:
        return palette.success();
    case Role::warning:
        return palette.warning();
    case Role::danger:
        return palette.danger();
    case Role::selectedFill:
        return palette.selectedFill();
    case Role::usage:
        return palette.usageLevelColor(percent);
    case Role::battery:
        // The palette takes the charge as a plain number here, so a missing one is passed as NaN.
        return palette.batteryLevelColor(pluggedIn, percent.value_or(std::nan("")));
    }
    return palette.text();
}

// Rounds down, so 99.9 reads "99" and "100" appears only once the charge reaches it. NaN needs the
// finiteness test, because it would pass both comparisons and converting it to an integer is
// undefined.
QString DesktopCardContent::chargeText(double percent)
{
    // A reading beyond any real charge is a broken one, and its whole part may not even fit a number.
    if (!std::isfinite(percent) || percent < 0 || percent > 1000)
        return QStringLiteral("—");
    return QString::number(static_cast<long long>(std::floor(percent)));
}

QString DesktopCardContent::spokenText() const
{
    // The card is drawn, not made of labels: this is what a screen reader says for it, in the order it is drawn.
    QStringList parts;
    // Leaves out empty pieces, so a memory reading without a unit is spoken as "内存 —" with no
    // trailing space.
    const auto joined = [](std::initializer_list<QString> pieces) {
        QStringList kept;
        for (const QString &piece : pieces)
            if (!piece.isEmpty())
                kept << piece;
        return kept.join(QLatin1Char(' '));
    };
    switch (kind) {
    case DesktopCardKind::device:
        parts << joined({QStringLiteral("内存"), device.memoryNumber, device.memoryUnit})
              << joined({QStringLiteral("CPU"), device.processorText});
        if (device.detailed)
            parts << joined({QStringLiteral("今日已记录"), device.trafficText}) << device.powerText;
        break;
    case DesktopCardKind::ai:
        for (const DesktopAISection &section : ai) {
            parts << joined({section.name, section.status});
            for (const DesktopAIWindowRow &row : section.rows)
                parts << joined({row.label, row.percentText});
            parts << section.message << section.footer;
        }
        break;
    case DesktopCardKind::today:
        parts << today.heading;
        for (const DesktopTodayRow &row : today.rows)
            parts << joined({row.time, row.title});
        if (today.rows.empty())
            parts << today.emptyText << today.hint;
        break;
    }
    // A section with rows has no message and a small card no footer or hint; their empty parts
    // would otherwise leave doubled separators. A small device card might read "内存 12.4 GB；CPU
    // 37%".
    parts.removeAll(QString());
    return parts.join(QStringLiteral("；"));
}

DesktopCardContent DesktopCardContent::make(const DesktopCardPreference &card, const DesktopCardReadings &readings,
                                            ZazovoruVoda::Date now, const QLocale &locale,
                                            const std::optional<QTimeZone> &zone)
{
    DesktopCardContent made;
    made.kind = card.id;
    made.small = card.small;
    // The workbench's zone, as the pages tell the same instants; the system's zone, which asks the file system, is
    // read only when the readings name none.
    const auto workbenchZone = [&] {
        // The order is the zone named by the readings, then the caller's, then the system's. An
        // identifier that is not a known zone counts as none.
        const QTimeZone named(QByteArray::fromStdString(readings.timeZoneIdentifier));
        return !readings.timeZoneIdentifier.empty() && named.isValid() ? named
               : zone                                                  ? *zone
                                                                       : QTimeZone::systemTimeZone();
    };
    switch (card.id) {
    case DesktopCardKind::device:
        made.device = deviceContent(card, readings.device);
        break;
    case DesktopCardKind::ai: {
        const QTimeZone times = workbenchZone();
        // Sections follow the order of `allCases`, not that of the summaries. A source that is
        // neither "both" nor a provider's raw value gives no section.
        for (const AIProvider provider : ZazovoruVoda::allCases<AIProvider>())
            if (card.source == "both" || card.source == ZazovoruVoda::rawValue(provider))
                made.ai.push_back(aiSection(provider, card, readings, now, locale, times));
        break;
    }
    case DesktopCardKind::today: {
        // The agenda is today's in the calendar's zone (the city's, when one is chosen), and the calendar page and
        // home tell its times there: the card's times follow that zone, not the machine's, or an evening meeting
        // in the machine's zone would stand under the city's next day at its machine hour.
        QTimeZone times;
        // `times` starts out invalid, so the single test below covers both a missing calendar and
        // one whose identifier names no known zone.
        if (readings.calendar)
            times = QTimeZone(QByteArray::fromStdString(readings.calendar->timeZoneIdentifier()));
        if (!times.isValid())
            times = workbenchZone();
        made.today = todayContent(card, readings, now, locale, times);
        break;
    }
    }
    return made;
}

} // namespace QuorvelDarireri
