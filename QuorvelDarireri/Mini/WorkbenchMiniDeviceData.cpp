/*
 * Turns one set of inputs (device snapshot, history, traffic summary, budget, clock) into the
 * finished texts, fractions and statuses of the device cards. The builder starts from the
 * placeholder defaults, measures the age of each reading group against now, and overwrites a
 * group's values when its reading is recent enough. Statuses are set first and then refined where
 * a recent reading lacks its value. The network history is cut to the last minute here and later
 * split into drawable runs, so a gap in sampling stays a gap in the curve.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniDeviceData.h"

#include "QuorvelDarireri/DesignKit/WorkbenchReadingText.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniContextData.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Device/DeviceFormat.h"
#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"
#include "ZazovoruVoda/Device/DeviceThermalState.h"
#include "ZazovoruVoda/Device/SaturatingArithmetic.h"
#include "ZazovoruVoda/Foundation/ByteCount.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <QStringList>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;

namespace {

QString miniDeviceText(const std::string &text)
{
    return QString::fromStdString(text);
}

QString miniDevicePercent(std::optional<double> value)
{
    return miniDeviceText(ZazovoruVoda::UsagePercentage::percentText(value));
}

QString miniDeviceScope(ZazovoruVoda::DeviceTrafficScope scope)
{
    // The switch has no default, so a compiler that checks enum switches can point out a new
    // scope. The all case, and a value outside the enumerators, reach the return below.
    switch (scope) {
    case ZazovoruVoda::DeviceTrafficScope::wifi:
        return QStringLiteral("Wi-Fi");
    case ZazovoruVoda::DeviceTrafficScope::ethernet:
        return QStringLiteral("有线网络");
    case ZazovoruVoda::DeviceTrafficScope::all:
        break;
    }
    return QStringLiteral("全部网络");
}

/// "读取中" before any reading, "更新中" for an old one or one older than the window, else empty.
QString miniDeviceGroupStatus(std::optional<Date> date, bool fresh, Date openedAt)
{
    if (!date)
        return QStringLiteral("读取中");
    // A recent reading can still count as updating: one taken 5 s ago, when the window opened 2 s
    // ago, predates the window and gives "更新中". The missing date has to be ruled out first,
    // because this test dereferences it.
    if (!fresh || *date < openedAt)
        return QStringLiteral("更新中");
    return {};
}

// Shared by the fan texts and the network runs. Zero passes, so a stopped fan reads "0 RPM" and an
// idle link stays on the curve; NaN, infinity and negative values count as no reading.
bool miniDeviceValid(std::optional<double> value)
{
    return value && std::isfinite(*value) && *value >= 0;
}

QString thermalTitle(ZazovoruVoda::DeviceThermalState state)
{
    const std::string_view text = ZazovoruVoda::title(state);
    // A string_view need not end in a null byte, so the length goes along with the pointer.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

bool WorkbenchMiniDeviceData::isFresh(std::optional<Date> date, Date now, double maxAge)
{
    if (!date || !date->isFinite() || !now.isFinite())
        return false;
    // A negative age means a reading dated after now, for instance after the clock was set back,
    // and is refused. The upper limit is exclusive: with a limit of 10, an age of 9.9 s passes and
    // 10 s does not.
    const double age = now.secondsSinceReferenceDate - date->secondsSinceReferenceDate;
    return age >= 0 && age < maxAge;
}

WorkbenchMiniDeviceData WorkbenchMiniDeviceData::make(const Inputs &in)
{
    // The members start as "—" or waiting texts and the fractions as absent, so a group skipped
    // below keeps those and never shows a false zero.
    WorkbenchMiniDeviceData data;
    const ZazovoruVoda::DeviceSnapshot &s = in.snapshot;
    const Date now = in.now;
    // Memory may carry its own sample time; without one it is dated by the performance sample,
    // which also dates the disk. Processor and network both use sampledAt.
    const std::optional<Date> memoryDate = s.memorySampledAt ? s.memorySampledAt : s.performanceSampledAt;
    const bool cpuFresh = isFresh(s.sampledAt, now, cpuMaxAge);
    const bool networkFresh = isFresh(s.sampledAt, now, networkMaxAge);
    const bool storageFresh = isFresh(s.performanceSampledAt, now, storageMaxAge);
    const bool memoryFresh = isFresh(memoryDate, now, memoryMaxAge);
    const bool thermalFresh = isFresh(s.thermalSampledAt, now, thermalMaxAge);

    data.cpuStatus = miniDeviceGroupStatus(s.sampledAt, cpuFresh, in.openedAt);
    data.networkStatus = miniDeviceGroupStatus(s.sampledAt, networkFresh, in.openedAt);
    data.diskStatus = miniDeviceGroupStatus(s.performanceSampledAt, storageFresh, in.openedAt);
    data.memoryStatus = miniDeviceGroupStatus(memoryDate, memoryFresh, in.openedAt);
    // An empty group status would claim a current value, so a recent sample without its value gets
    // its own text. An old sample keeps "更新中", as these two tests require freshness.
    if (memoryFresh && !s.memory)
        data.memoryStatus = QStringLiteral("读数不可用");
    if (storageFresh && !s.disk)
        data.diskStatus = QStringLiteral("读数不可用");
    // The dereference relies on isFresh() being true only for a present date, so the order of the
    // two operands matters.
    data.thermalUpdating = thermalFresh && *s.thermalSampledAt < in.openedAt;

    if (cpuFresh) {
        data.cpu = miniDevicePercent(s.cpuPercent);
        data.cpuUser = miniDevicePercent(s.cpuUserPercent);
        data.cpuSystem = miniDevicePercent(s.cpuSystemPercent);
        // The bar needs a share from 0 to 1, so a percentage outside 0 to 100 leaves cpuFraction
        // absent and replaces whatever status was set above. A value of 25 gives 0.25.
        if (!s.cpuPercent || !std::isfinite(*s.cpuPercent) || *s.cpuPercent < 0 || *s.cpuPercent > 100)
            data.cpuStatus = QStringLiteral("建立采样");
        else
            data.cpuFraction = *s.cpuPercent / 100;
    }

    if (memoryFresh && s.memory) {
        data.memory = miniDeviceText(ZazovoruVoda::DeviceFormat::bytes(s.memory->used)) + QStringLiteral(" / ") +
                      miniDeviceText(ZazovoruVoda::DeviceFormat::bytes(s.memory->total));
        // With a total of zero the division would give NaN or infinity, so the fraction stays
        // absent while the text is still shown. 8 GB used of 16 GB gives 0.5.
        if (s.memory->total != 0)
            data.memoryFraction = double(s.memory->used) / double(s.memory->total);
        data.memoryPressure = WorkbenchReadingText::pressureTitle(s.memory->pressure);
        data.memoryPressureState = s.memory->pressure;
    }

    if (storageFresh && s.disk) {
        data.disk = miniDeviceText(ZazovoruVoda::ByteCount::formatted(s.disk->used)) + QStringLiteral(" / ") +
                    miniDeviceText(ZazovoruVoda::ByteCount::formatted(s.disk->total));
        // The share of used + available, as df and every other page give it.
        data.diskFraction = s.disk->usedFraction();
        data.diskPercent = s.disk->usedPercent();
        data.diskNote = QStringLiteral("启动卷：") + miniDeviceText(s.disk->name) +
                        QStringLiteral("\n已用／总量采用十进制；可用 ") +
                        miniDeviceText(ZazovoruVoda::ByteCount::formatted(s.disk->available)) + QStringLiteral("。");
    }

    // The temperature texts are built whether or not the sample is recent; an old one is passed on
    // as a missing value, so that the formatter chooses the text and an outdated number is never
    // shown.
    data.temperature =
        miniDeviceText(ZazovoruVoda::formatTemperature(in.unit, thermalFresh ? s.cpuTemperature : std::nullopt));
    data.gpuTemperature =
        miniDeviceText(ZazovoruVoda::formatTemperature(in.unit, thermalFresh ? s.gpuTemperature : std::nullopt));
    const auto fan = [&](std::size_t index) {
        // The tests run from the outside in: recent sample, list present, index within it, usable
        // value. Each one guards the access that follows it, so a machine with one fan gets "—"
        // for the right one.
        if (!thermalFresh || !s.fanRPM || index >= s.fanRPM->size() || !miniDeviceValid((*s.fanRPM)[index]))
            return QStringLiteral("—");
        // Rounded to whole turns: 1234.6 becomes "1235 RPM".
        return QString::asprintf("%.0f RPM", *(*s.fanRPM)[index]);
    };
    data.leftFan = fan(0);
    data.rightFan = fan(1);
    data.thermalState = thermalFresh ? thermalTitle(s.thermalState) : QStringLiteral("读取中");

    // The note ignores the age of the thermal sample. Its lines come in a fixed order, source
    // first, then the temperature reason, then the fan reason, and a reason that is absent adds no
    // line.
    QStringList sensorLines{miniDeviceText(s.sensorSource)};
    for (const char *key : {"temperature", "fan"})
        if (const auto found = s.unavailableReasons.find(key); found != s.unavailableReasons.end())
            sensorLines.push_back(miniDeviceText(found->second));
    data.sensorNote = sensorLines.join(QLatin1Char('\n'));

    if (networkFresh) {
        data.download = miniDeviceText(ZazovoruVoda::DeviceFormat::rate(s.allNetwork.downloadBytesPerSecond));
        data.upload = miniDeviceText(ZazovoruVoda::DeviceFormat::rate(s.allNetwork.uploadBytesPerSecond));
        // The status explains an empty card only when both rates are missing; with one rate
        // present the group status stands. A status supplied by the reading comes before the two
        // general explanations.
        if (!s.allNetwork.downloadBytesPerSecond && !s.allNetwork.uploadBytesPerSecond) {
            if (s.allNetwork.liveReadingStatus)
                data.networkStatus = miniDeviceText(*s.allNetwork.liveReadingStatus);
            else if (s.allNetwork.interfaceNames.empty())
                data.networkStatus = QStringLiteral("无活动接口");
            else
                data.networkStatus = QStringLiteral("建立采样");
        }
    }

    // The note follows the memory group alone; the other groups report through their own statuses.
    // It stays absent when memory is current.
    if (!memoryFresh)
        data.note = QStringLiteral("正在读取最新本机数据。");
    else if (!data.memoryStatus.isEmpty())
        data.note = QStringLiteral("正在更新，暂显示最近有效的本机读数。");

    if (const auto today = ZazovoruVoda::DeviceRecordedTraffic::today(s.allNetwork))
        data.todayTraffic = miniDeviceText(ZazovoruVoda::DeviceRecordedTraffic::text(today));

    // A summary that covers no time says nothing about usage, so the defaults stay instead of a
    // zero total.
    if (in.trafficSummary && in.trafficSummary->coveredSeconds > 0) {
        const ZazovoruVoda::DeviceTrafficSummary &summary = *in.trafficSummary;
        // A plain sum of two 64-bit counters would wrap on overflow and turn a huge total into a
        // small one.
        const std::uint64_t used = ZazovoruVoda::saturatingAdd(summary.received, summary.sent);
        data.periodTraffic = miniDeviceText(ZazovoruVoda::ByteCount::formatted(used));
        const bool budgeted = in.budget && in.budget->enabled;
        // An enabled budget with a zero limit gets no limit text and no fraction, since it would
        // be a divisor of zero. The note below still calls the budget enabled.
        if (budgeted && in.budget->limitBytes() != 0) {
            const std::uint64_t limit = in.budget->limitBytes();
            data.periodTraffic += QStringLiteral(" / ") + miniDeviceText(ZazovoruVoda::ByteCount::formatted(limit));
            // The share is not capped: 15 GB used of a 10 GB limit gives 1.5, so whoever draws the
            // bar must expect values above 1.
            data.trafficFraction = double(used) / double(limit);
        }
        // The days are named in the summary's own time zone, with GMT standing in for an
        // identifier the calendar does not know.
        const ZazovoruVoda::Calendar zone(ZazovoruVoda::Calendar::isKnownTimeZone(summary.timeZoneIdentifier)
                                              ? summary.timeZoneIdentifier
                                              : std::string("GMT"));
        // One second is taken off the end so that a period ending at midnight shows its last full
        // day: June 1 00:00 to July 1 00:00 reads "6/1–6/30".
        data.trafficNote =
            miniDateText(summary.periodStart, zone, QStringLiteral("M/d")) + QStringLiteral("–") +
            miniDateText(summary.periodEnd.addingSeconds(-1), zone, QStringLiteral("M/d")) + QStringLiteral(" · ") +
            miniDeviceScope(summary.scope) + QStringLiteral("\n本机已采集流量；") +
            (summary.isPartialPeriod() ? QStringLiteral("仅覆盖部分时间") : QStringLiteral("覆盖当前周期")) +
            QStringLiteral("。") +
            (budgeted ? QStringLiteral("预算为本机自设额度。") : QStringLiteral("尚未启用流量预算。"));
    }

    data.networkWindowEnd = now;
    // The sizes are unsigned, so the comparison has to come before the subtraction, which would
    // wrap for a short history. With 100 points and a limit of 64, reading starts at index 36.
    const std::size_t first = in.history.size() > historyPoints ? in.history.size() - historyPoints : 0;
    for (std::size_t index = first; index < in.history.size(); ++index) {
        const ZazovoruVoda::DeviceHistoryPoint &point = in.history[index];
        // Both ends of the window are included. A point later than now is dropped, so the curve
        // cannot run past networkWindowEnd.
        if (point.date < now.addingSeconds(-networkWindow) || point.date > now)
            continue;
        data.networkPoints.push_back({point.date, point.allNetworkSegment.value_or(point.segment),
                                      point.allDownloadBytesPerSecond, point.allUploadBytesPerSecond});
    }
    return data;
}

std::vector<std::vector<WorkbenchMiniNetworkPoint>> WorkbenchMiniDeviceData::networkSegments(bool upload) const
{
    std::vector<std::vector<WorkbenchMiniNetworkPoint>> runs;
    std::vector<WorkbenchMiniNetworkPoint> run;
    const auto flush = [&] {
        if (!run.empty())
            runs.push_back(std::move(run));
        // A moved-from vector has no specified content, so it is cleared before it collects the
        // next run.
        run.clear();
    };
    for (const WorkbenchMiniNetworkPoint &point : networkPoints) {
        // An unusable point closes the run and joins none: values 5, missing, 7 give the runs [5]
        // and [7], with no line drawn across the gap.
        if (!miniDeviceValid(upload ? point.upload : point.download)) {
            flush();
            continue;
        }
        // Times must strictly increase within a run, so an equal time splits it as well: times 1,
        // 2, 2, 3 give [1, 2] and [2, 3].
        if (!run.empty() && (point.segment != run.back().segment || !(point.date > run.back().date)))
            flush();
        run.push_back(point);
    }
    // The last run has no following point to close it, so without this call it would be lost.
    flush();
    return runs;
}

} // namespace QuorvelDarireri
