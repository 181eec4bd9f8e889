/*
 * Turns the stored state of one usage source or one balance source into the ready-made texts and
 * numbers of its Mini card. Both make() functions work alike: they accept the held snapshot only
 * if it belongs to the source and passes validate(now), choose a state text, decide staleness,
 * then either return early with a hint or fill in amounts and detail lines. Nothing is fetched or
 * kept between calls, so the result depends on the arguments and, for miniGigabytes(), on the
 * default locale.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniUsageData.h"

#include "QuorvelDarireri/Mini/WorkbenchMiniContextData.h"

#include "ZazovoruVoda/AIUsage/UsageResetTime.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageStatus.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::Date;

// With a decimal unit, 1,500,000,000 bytes give 1.5, first printed as "1.50" and then cut to "1.5"
// in an English locale; 2,000,000,000 bytes go from "2.00" to "2".
QString miniGigabytes(std::uint64_t bytes, ZazovoruVoda::ProviderUsageDisplayUnit unit)
{
    const double value = double(bytes) / ZazovoruVoda::bytesPerGigabyte(unit);
    QString text = QLocale().toString(std::round(value * 100) / 100, 'f', 2);
    const QString point = QLocale().decimalPoint();
    // Zeros may be cut only behind a decimal point, or "100" would shrink to "1". The loop stops
    // at the point at the latest, so "10.00" becomes "10." and the last step leaves "10".
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text;
}

// The state text and the reading are judged separately: a disabled or failing source still shows
// its last valid numbers, but marked stale.
WorkbenchMiniExternalProviderData
WorkbenchMiniExternalProviderData::make(const ZazovoruVoda::ProviderUsageConfiguration &provider,
                                        const ZazovoruVoda::ProviderUsageSourceState &state, Date now,
                                        const ZazovoruVoda::Calendar &calendar)
{
    WorkbenchMiniExternalProviderData data;
    data.id = provider.id;
    data.title = QString::fromStdString(provider.name);
    // A reading of another source, or one failing its check, is no reading of this card.
    const ZazovoruVoda::ProviderUsageSnapshot *reading = nullptr;
    if (state.snapshot && state.snapshot->sourceID == provider.id) {
        // validate() reports a bad reading by throwing. Catching it here leaves the reading null,
        // so one bad source costs only its own numbers and not the whole panel build. The pointer
        // refers into the state argument and is used only during this call.
        try {
            state.snapshot->validate(now);
            reading = &*state.snapshot;
        } catch (const std::exception &) {
        }
    }
    using ZazovoruVoda::ProviderUsageStatus;
    const ProviderUsageStatus status = state.status(now, provider.refreshPolicy.maximumInterval);
    // The first match wins, so a disabled source reads as disabled whatever its status. A ready
    // status without an accepted reading gets its own text instead of claiming an update.
    if (!provider.enabled)
        data.stateText = QStringLiteral("已停用");
    else if (status == ProviderUsageStatus::pending)
        data.stateText = QStringLiteral("等待连接");
    else if (status == ProviderUsageStatus::ready)
        data.stateText = reading ? QStringLiteral("已更新") : QStringLiteral("尚无有效读数");
    else if (status == ProviderUsageStatus::stale)
        data.stateText = QStringLiteral("等待更新");
    else if (status == ProviderUsageStatus::authenticationRequired)
        data.stateText = QStringLiteral("需要重新连接");
    else
        data.stateText = QStringLiteral("更新失败");
    data.statusDetail = data.stateText;
    // All three conditions must hold for a fresh card; an enabled source with a ready status but a
    // refused reading is still stale.
    data.isStale = !(provider.enabled && status == ProviderUsageStatus::ready && reading);

    const std::optional<QString> message =
        state.message ? std::optional(QString::fromStdString(*state.message)) : std::nullopt;
    // Returning here leaves remaining, reset, fraction, usedPercent and observedAt at their
    // defaults, so the card shows placeholders and no zero that could pass for a measured value.
    if (!reading) {
        data.amount = QStringLiteral("尚无读数");
        data.detail = message.value_or(QStringLiteral("请在用量页面连接此来源；小窗不自行查询或推算服务商用量。"));
        return data;
    }
    const auto unit = reading->displayUnit;
    data.amount = miniGigabytes(reading->usedBytes, unit) + QStringLiteral(" / ") +
                  miniGigabytes(reading->limitBytes, unit) + QStringLiteral(" GB");
    // The provider's own remainder wins. Otherwise it is limit minus used, with the comparison
    // made first because the byte counts are unsigned: 12 used of 10 gives 0 and not a huge
    // wrapped number.
    data.remaining =
        miniGigabytes(reading->remainingBytes.value_or(
                          reading->usedBytes > reading->limitBytes ? 0 : reading->limitBytes - reading->usedBytes),
                      unit);
    const ZazovoruVoda::UsageResetTime reset = ZazovoruVoda::UsageResetTime::fromSnapshot(*reading);
    data.reset = QString::fromStdString(reset.summary(now));
    data.usedPercent = reading->usedPercent();
    // The percentage becomes a ratio, so 25 percent is stored as 0.25.
    data.fraction = *data.usedPercent / 100;
    data.observedAt = reading->observedAt;
    QStringList lines;
    if (!reading->sourceDescription.empty())
        lines.push_back(QString::fromStdString(reading->sourceDescription));
    // This line names the size of the gigabyte in use, because the same byte count gives different
    // numbers under the two units.
    lines.push_back(unit == ZazovoruVoda::ProviderUsageDisplayUnit::binaryGB
                        ? QStringLiteral("按服务商后台口径，1 GB = 1,073,741,824 字节")
                        : QStringLiteral("1 GB = 1,000,000,000 字节"));
    lines.push_back(QStringLiteral("采集：") +
                    miniDateText(reading->observedAt, calendar, QStringLiteral("M/d HH:mm")));
    lines.push_back(QStringLiteral("重置：") +
                    QString::fromStdString(reset.detailText(now, calendar.timeZoneIdentifier())));
    if (data.isStale)
        lines.push_back(QStringLiteral("上次有效读数；不代表当前余额。"));
    if (message)
        lines.push_back(*message);
    data.detail = lines.join(QLatin1Char('\n'));
    return data;
}

// The flow matches the provider card, but without a status enum: the state text comes from the
// enabled flag, the authentication flag and the reading, in that order.
WorkbenchMiniAPIBalanceData WorkbenchMiniAPIBalanceData::make(const ZazovoruVoda::APIBalanceConfiguration &balance,
                                                              const ZazovoruVoda::APIBalanceSourceState &state,
                                                              Date now, const ZazovoruVoda::Calendar &calendar)
{
    WorkbenchMiniAPIBalanceData data;
    data.id = balance.id();
    data.title = QString::fromStdString(balance.name);
    const ZazovoruVoda::APIBalanceSnapshot *reading = nullptr;
    if (state.snapshot && state.snapshot->sourceID == balance.id()) {
        try {
            state.snapshot->validate(now);
            reading = &*state.snapshot;
        } catch (const std::exception &) {
        }
    }
    if (!balance.enabled)
        data.stateText = QStringLiteral("已暂停");
    else if (state.authenticationFailed)
        data.stateText = QStringLiteral("需要重新连接");
    else if (!reading)
        data.stateText = QStringLiteral("尚无有效读数");
    else
        data.stateText = QString::fromStdString(state.statusText(now));
    // A reading exactly kFreshSeconds old still counts as fresh; only a greater age makes it
    // stale. Any message also marks the card stale, even beside a recent reading.
    data.isStale = !balance.enabled || !reading ||
                   now.secondsSinceReferenceDate - reading->observedAt.secondsSinceReferenceDate >
                       ZazovoruVoda::APIBalanceSourceState::kFreshSeconds ||
                   state.message || state.authenticationFailed;
    const std::optional<QString> message =
        state.message ? std::optional(QString::fromStdString(*state.message)) : std::nullopt;
    // The amount keeps its default dash here, and the source's message, if there is one, replaces
    // the general hint.
    if (!reading) {
        data.detail = message.value_or(QStringLiteral("请在用量与额度中连接此来源；小窗不自行查询或推算余额。"));
        return data;
    }
    // Balances arrive as text and are passed on unchanged, so no rounding can creep in. Two
    // entries such as USD 5.00 and CNY 10.00 become two lines; a valid reading with no entries
    // shows a dash.
    QStringList amounts;
    for (const auto &amount : reading->balances)
        amounts.push_back(QString::fromStdString(amount.currency) + QLatin1Char(' ') +
                          QString::fromStdString(amount.totalBalance));
    data.amount = amounts.isEmpty() ? QStringLiteral("—") : amounts.join(QLatin1Char('\n'));
    QStringList lines{QStringLiteral("DeepSeek · ") + data.stateText,
                      QStringLiteral("采集：") +
                          miniDateText(reading->observedAt, calendar, QStringLiteral("M/d HH:mm")),
                      QStringLiteral("不同币种分别展示，不合计、不换算。")};
    if (data.isStale)
        lines.push_back(QStringLiteral("保留上次余额，不代表当前余额。"));
    if (message)
        lines.push_back(*message);
    data.detail = lines.join(QLatin1Char('\n'));
    return data;
}

} // namespace QuorvelDarireri
