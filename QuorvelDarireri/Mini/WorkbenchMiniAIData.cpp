/*
 * Builds the quota card of one provider from its last summary: up to two window rows, a state
 * word, the texts for a card without rows and a multi-line detail text. `make` first settles which
 * summary and reading count and whether they are stale; the state word and the detail lines are
 * then chosen from those results. `makeAll` picks a summary for each provider and hands it to
 * `make`. Nothing is kept between calls, and the time comes in as `now`.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniAIData.h"

#include "QuorvelDarireri/Mini/WorkbenchMiniContextData.h"

#include "ZazovoruVoda/AIUsage/UsageResetTime.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"

#include <QStringList>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIQuotaSnapshot;
using ZazovoruVoda::AIQuotaWindow;
using ZazovoruVoda::AIUsageState;

namespace {

// The weekly length is tested first so that it gets its own word; other whole hours are shown in
// hours and the rest in minutes: 300 gives "5 小时", 90 gives "90 分钟".
QString miniAIWindowLabel(const AIQuotaWindow &window)
{
    if (window.durationMinutes == AIQuotaWindow::kWeeklyDurationMinutes)
        return QStringLiteral("每周");
    if (window.durationMinutes % 60 == 0)
        return QString::number(window.durationMinutes / 60) + QStringLiteral(" 小时");
    return QString::number(window.durationMinutes) + QStringLiteral(" 分钟");
}

ZazovoruVoda::UsageResetTime miniAIResetTime(const AIQuotaWindow &window)
{
    ZazovoruVoda::UsageResetTime reset;
    reset.resetsAt = window.resetsAt;
    reset.sourceTimeZoneIdentifier = window.resetTimeZoneIdentifier;
    return reset;
}

} // namespace

WorkbenchMiniAIData WorkbenchMiniAIData::make(const std::optional<ZazovoruVoda::AIProviderSummary> &given,
                                              AIProvider provider, ZazovoruVoda::Date now,
                                              const ZazovoruVoda::Calendar &calendar, bool enabled)
{
    // A summary of another provider is no summary of this one.
    const ZazovoruVoda::AIProviderSummary *summary = given && given->provider == provider ? &*given : nullptr;
    // `summary` and `reading` point into `given`, so neither may be kept past this call; what the
    // card needs is copied into `data`.
    const AIQuotaSnapshot *reading = summary && summary->snapshot ? &*summary->snapshot : nullptr;
    // A missing summary also reads as `disconnected`, so the state chain below has to check
    // `summary` before it takes that state at its word.
    const AIUsageState state = summary ? summary->state : AIUsageState::disconnected;

    WorkbenchMiniAIData data;
    data.provider = provider;
    data.title = provider == AIProvider::codex ? QStringLiteral("Codex") : QStringLiteral("Claude");
    // Switched-off reading marks the card stale even when there is no reading. Otherwise a stale
    // or failed source does so whatever the reading says, and only after that does the reading's
    // own check against `now` decide.
    if (!enabled)
        data.isStale = true;
    else if (summary && (state == AIUsageState::stale || state == AIUsageState::error))
        data.isStale = true;
    else
        data.isStale = reading && reading->isStale(now);

    const std::vector<AIQuotaWindow> windows = reading ? reading->windows() : std::vector<AIQuotaWindow>{};
    // Only the first two windows become rows; the detail text further down still lists each window
    // of the reading.
    for (std::size_t index = 0; index < windows.size() && index < 2; ++index) {
        const AIQuotaWindow &window = windows[index];
        WorkbenchMiniQuotaData quota;
        quota.label = miniAIWindowLabel(window);
        quota.value = QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(window.usedPercent));
        quota.fraction = window.usedPercent / 100;
        quota.reset = QString::fromStdString(miniAIResetTime(window).summary(now));
        data.windows.push_back(quota);
    }
    // Set only for a single window: weekly alone names the 5-hour window as not given, another
    // length alone names the other periods. With no window, or with two or more, the note stays
    // unset.
    if (windows.size() == 1)
        data.availabilityNote = windows.front().durationMinutes == AIQuotaWindow::kWeeklyDurationMinutes
                                    ? QStringLiteral("5 小时窗口：来源未提供")
                                    : QStringLiteral("其他周期：来源未提供");

    data.emptyMessage = QStringLiteral("等待首次额度同步");
    data.emptyHint = QStringLiteral("取得真实额度后自动显示");
    // The first matching branch wins: a switched-off card says so even when its last read failed,
    // and a failed read outranks a stale one. The empty-card texts set above stay wherever a
    // branch does not replace them.
    if (!enabled) {
        data.stateText = QStringLiteral("已关闭");
        data.emptyMessage = QStringLiteral("自动读取已关闭");
        data.emptyHint = QStringLiteral("开启读取后显示额度");
    } else if (summary && state == AIUsageState::error) {
        data.stateText = QStringLiteral("读取失败");
        if (!reading)
            data.emptyMessage = QStringLiteral("暂未取得有效额度");
    } else if (!reading && !summary) {
        data.stateText = QStringLiteral("正在读取");
        data.emptyMessage = QStringLiteral("正在检查本机额度来源");
    } else if (!reading && state == AIUsageState::disconnected) {
        data.stateText = QStringLiteral("未连接");
        data.emptyMessage = QStringLiteral("连接本机订阅后显示额度");
        data.emptyHint.reset();
    } else if (!reading) {
        data.stateText = QStringLiteral("等待同步");
        data.emptyMessage = QStringLiteral("取得真实额度后自动显示");
        data.emptyHint.reset();
    } else if (data.isStale) {
        // `reading` is set from this branch on, because the branches above took every case without
        // one; the source comparisons below dereference it.
        data.stateText = QStringLiteral("已过期");
    } else if (reading->source == ZazovoruVoda::AIQuotaSource::manual) {
        data.stateText = QStringLiteral("手动记录");
    } else if (reading->source == ZazovoruVoda::AIQuotaSource::imported) {
        data.stateText = QStringLiteral("导入读数");
    } else if (state == AIUsageState::ready) {
        data.stateText = QStringLiteral("已用");
    } else if (state == AIUsageState::unavailable) {
        data.stateText = QStringLiteral("额度不可用");
    } else if (state == AIUsageState::disconnected) {
        data.stateText = QStringLiteral("未连接");
    } else {
        data.stateText = QStringLiteral("已过期");
    }

    QStringList lines;
    lines.push_back(summary ? QString::fromStdString(summary->detail)
                            : QStringLiteral("正在读取已配置的本机额度来源。"));
    // At most one of these lines is added, and only when there is a reading to explain. A failed
    // source also sets `isStale`, so its line has to be tested before the stale one.
    if (!enabled && reading)
        lines.push_back(QStringLiteral("已暂停自动读取，显示上次有效额度。"));
    else if (state == AIUsageState::error && summary && reading)
        lines.push_back(QStringLiteral("保留上次有效读数，等待来源恢复；不代表当前已用比例。"));
    else if (enabled && reading && data.isStale)
        lines.push_back(QStringLiteral("上次读数已过期，等待来源更新；不代表当前已用比例。"));
    if (data.availabilityNote)
        lines.push_back(*data.availabilityNote + QStringLiteral("；不能据此判断是否存在限制。"));
    if (reading) {
        lines.push_back(QStringLiteral("来源：") + QString::fromUtf8(ZazovoruVoda::displayName(reading->source)));
        lines.push_back(QStringLiteral("采集：") +
                        miniDateText(reading->observedAt, calendar, QStringLiteral("MM/dd · HH:mm")));
        for (const AIQuotaWindow &window : windows)
            lines.push_back(
                QString::fromStdString(window.durationText()) + QStringLiteral("：") +
                QString::fromStdString(miniAIResetTime(window).detailText(now, calendar.timeZoneIdentifier())));
    }
    data.detail = lines.join(QLatin1Char('\n'));
    return data;
}

std::vector<WorkbenchMiniAIData>
WorkbenchMiniAIData::makeAll(const std::vector<ZazovoruVoda::AIProviderSummary> &summaries,
                             const std::function<bool(AIProvider)> &enabled, ZazovoruVoda::Date now,
                             const ZazovoruVoda::Calendar &calendar)
{
    std::vector<WorkbenchMiniAIData> cards;
    for (const AIProvider provider : {AIProvider::codex, AIProvider::claude}) {
        std::optional<ZazovoruVoda::AIProviderSummary> summary;
        // The first summary of the provider wins and later duplicates are ignored; without a match
        // `make` still builds a card from the empty optional.
        for (const auto &candidate : summaries)
            if (candidate.provider == provider) {
                summary = candidate;
                break;
            }
        // An empty `enabled` function counts as reading switched on; calling it unchecked would
        // throw.
        cards.push_back(make(summary, provider, now, calendar, enabled ? enabled(provider) : true));
    }
    return cards;
}

} // namespace QuorvelDarireri
