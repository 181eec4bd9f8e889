/*
 * Turns the device model's state into plain values and finished texts for the network page's
 * cards. NetworkMonitorReading::of copies the model's values, and NetworkPeriodFigures::make and
 * the NetworkLiveFigures functions work from what they are handed, so the figures of one reading
 * agree with each other. Recorded coverage steers the period figures: without it, no percent or
 * total is given. Nothing here keeps state between calls.
 */
#include "QuorvelDarireri/NetworkPage/NetworkMonitorFigures.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceBudgetPeriod;

NetworkUsageLevel networkUsageLevel(std::optional<double> percent)
{
    return ZazovoruVoda::UsageConsumptionLevels::fromPercent(percent);
}

QColor networkUsageLevelColor(NetworkUsageLevel level, const ThemePalette &palette)
{
    return palette.usageLevelColor(level);
}

NetworkMonitorReading NetworkMonitorReading::of(const DeviceStatusModel &model)
{
    NetworkMonitorReading reading;
    reading.summary = model.currentTrafficSummary();
    // Fixed to one day and the scope "all", whatever period and scope the budget uses.
    reading.today = model.trafficSummary(DeviceBudgetPeriod::day, ZazovoruVoda::DeviceTrafficScope::all);
    reading.budget = model.budget();
    reading.usedPercent = model.budgetUsedPercent();
    reading.remainingBytes = model.budgetRemainingBytes();
    reading.overBytes = model.budgetOverageBytes();
    reading.network = model.snapshot().network;
    reading.sampledAt = model.snapshot().sampledAt;
    reading.interfaces = model.interfaces();
    reading.selectedInterfaceIDs = model.selectedInterfaceIDs();
    reading.samplingInterval = model.samplingInterval();
    reading.lastError = model.lastError();
    reading.monitoringError = model.monitoringError();
    return reading;
}

namespace {

QString networkPercentText(double percent)
{
    QString text;
    // NaN, infinity and negatives show a bare dash. Rounding is down, so 99.7 reads 99% and a
    // budget isn't shown as used up early; 0.4 reads <1%, and exactly 0 reads 0%. The 1e15 cap
    // keeps the cast within long long.
    if (!std::isfinite(percent) || percent < 0)
        text = QStringLiteral("—");
    else if (percent > 0 && percent < 1)
        text = QStringLiteral("<1");
    else
        text = QString::number(static_cast<long long>(std::floor(std::min(percent, 1e15))));
    if (text != QStringLiteral("—"))
        text += QLatin1Char('%');
    return text + QStringLiteral(" 已用");
}

} // namespace

NetworkPeriodFigures NetworkPeriodFigures::make(const NetworkMonitorReading &reading)
{
    const auto &s = reading.summary;
    const auto &b = reading.budget;
    NetworkPeriodFigures figures;
    // Zero covered seconds means nothing was measured, which differs from measured traffic of zero
    // bytes.
    figures.recorded = s.coveredSeconds > 0;
    figures.used = NetworkTrafficText::saturatingSum(s.received, s.sent);
    // Dropped without coverage, even if the model supplies a percent, so the level below is judged
    // from no value too.
    figures.percent = figures.recorded ? reading.usedPercent : std::nullopt;
    figures.level = networkUsageLevel(figures.percent);

    const ZazovoruVoda::DeviceCalendar calendar = NetworkTrafficText::calendar(s.timeZoneIdentifier);
    // periodEnd is exclusive: a period ending on 1 May at 00:00 is stepped back to 30 April
    // 23:59:59, so its last day is the one named.
    const QString period = NetworkTrafficText::range(s.periodStart, s.periodEnd.addingSeconds(-1), calendar, false);
    figures.header = NetworkTrafficText::cycleName(b.period) + QStringLiteral(" · ") + period;

    // The order decides the text: a period not yet begun comes before missing records, and both
    // before a disabled budget. 100.2 gives 已超出预算 although percentText reads 100%, exactly 100
    // gives 已用尽预算, and 99.7 falls through to the level.
    if (s.measuredAt < s.periodStart)
        figures.status = QStringLiteral("账期尚未开始");
    else if (!figures.recorded)
        figures.status = QStringLiteral("等待有效记录");
    else if (!b.enabled)
        figures.status = QStringLiteral("预算未启用");
    else if (figures.percent && *figures.percent > 100)
        figures.status = QStringLiteral("已超出预算");
    else if (figures.percent && *figures.percent == 100)
        figures.status = QStringLiteral("已用尽预算");
    else {
        switch (figures.level) {
        case NetworkUsageLevel::unknown:
            figures.status = QStringLiteral("等待有效记录");
            break;
        case NetworkUsageLevel::normal:
            figures.status = QStringLiteral("预算充足");
            break;
        case NetworkUsageLevel::warning:
            figures.status = QStringLiteral("留意用量");
            break;
        case NetworkUsageLevel::critical:
            figures.status = QStringLiteral("接近预算上限");
            break;
        }
    }

    figures.total = figures.recorded ? NetworkTrafficText::bytes(figures.used) : QStringLiteral("—");
    if (figures.recorded && figures.percent)
        figures.percentText = networkPercentText(*figures.percent);
    figures.showsBudgetRow = b.enabled;
    figures.showsUsageBar = b.enabled && figures.recorded;
    if (b.enabled) {
        figures.budgetText = QStringLiteral("预算 ") + NetworkTrafficText::budgetGB(b.limitGB);
        // An overage wins over the remainder, and a missing remainder counts as 0 bytes.
        if (figures.recorded)
            figures.budgetTrailing =
                reading.overBytes > 0
                    ? QStringLiteral("超出 ") + NetworkTrafficText::bytes(reading.overBytes)
                    : QStringLiteral("剩余 ") + NetworkTrafficText::bytes(reading.remainingBytes.value_or(0));
    }

    figures.caption =
        period +
        (s.measuredAt >= s.periodStart && s.measuredAt < s.periodEnd ? QStringLiteral(" · 今日未结束")
                                                                     : QStringLiteral(" · 所选周期内记录")) +
        QStringLiteral(" · — 未采集");

    figures.coverage = QStringLiteral("有效采集 ") + NetworkTrafficText::duration(s.coveredSeconds);
    if (s.includesMonthlyHistory)
        figures.coverage += QStringLiteral(" · 含较早月度汇总");
    // At most one of these two gap notes is added: the archived month hides the general one. The
    // monthly history note above can stand beside either.
    if (s.omitsPartialArchivedMonth)
        figures.coverage += QStringLiteral(" · 部分旧记录已按月汇总，无法拆分到所选日期");
    else if (s.isPartialPeriod())
        figures.coverage += QStringLiteral(" · 部分时段未采集");

    if (!b.enabled)
        figures.footerEnd = FooterEnd::setBudget;
    else if (b.period == DeviceBudgetPeriod::custom)
        figures.footerEnd = FooterEnd::singlePeriod;
    else
        figures.footerEnd = FooterEnd::resetTime;
    return figures;
}

namespace NetworkLiveFigures {

QString statusText(const ZazovoruVoda::DeviceNetworkSnapshot &network, std::optional<ZazovoruVoda::Date> sampledAt)
{
    if (network.liveReadingStatus)
        return QString::fromStdString(*network.liveReadingStatus);
    if (!sampledAt)
        return QStringLiteral("读取中");
    if (!network.downloadBytesPerSecond)
        return QStringLiteral("暂无读数");
    return QStringLiteral("正在采集");
}

QString interfaceChoice(const std::optional<std::vector<std::string>> &selected)
{
    // No selection and an empty one differ: nullopt means automatic, while an empty list, like two
    // or more ids, gives "custom".
    if (!selected)
        return QStringLiteral("automatic");
    if (selected->size() == 1)
        return QString::fromStdString(selected->front());
    return QStringLiteral("custom");
}

std::vector<Option> interfaceOptions(const std::vector<ZazovoruVoda::DeviceNetworkInterface> &interfaces,
                                     const std::optional<std::vector<std::string>> &selected)
{
    std::vector<Option> options{{QStringLiteral("automatic"), QStringLiteral("自动 · 物理网络")}};
    // Added in exactly the cases where interfaceChoice returns "custom", so that choice has a row
    // to show. The live card's handler in NetworkMonitorView compares the same two words and takes
    // other values as interface ids.
    if (selected && selected->size() != 1)
        options.push_back({QStringLiteral("custom"), QStringLiteral("手动 · %1 个接口").arg(selected->size())});
    for (const auto &interface : interfaces)
        options.push_back({QString::fromStdString(interface.id), QString::fromStdString(interface.label())});
    return options;
}

QString samplingText(double interval)
{
    // NaN, infinity, zero and negatives become 0; 2.9 becomes 2 and 0.5 becomes 0. The cap keeps
    // the cast in range.
    const double seconds = std::isfinite(interval) && interval > 0 ? std::trunc(std::min(interval, 1e9)) : 0;
    return QStringLiteral("每 %1 秒采样").arg(static_cast<long long>(seconds));
}

} // namespace NetworkLiveFigures

NetworkCardMetrics NetworkCardMetrics::forContentWidth(double width)
{
    NetworkCardMetrics metrics;
    // The limit must match NetworkMonitorPageModel::isCompact, with 800 itself counting as wide.
    // NetworkMonitorView::resizeEvent compares the two, and with different limits a width between
    // them would ask for a rebuild at every resize.
    if (width < 800) {
        metrics.compact = true;
        metrics.periodSpacing = 18;
        metrics.figuresWidth = 200;
        metrics.figuresInset = 18;
        metrics.liveSpacing = 16;
        metrics.ratesWidth = 112;
        metrics.todayWidth = 162;
        metrics.todayInset = 14;
    }
    return metrics;
}

} // namespace QuorvelDarireri
