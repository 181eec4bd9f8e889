/*
 * Turns the Mini panel's data into what its cards show and announce: titles, tooltips,
 * percentages, icons and spoken values. The functions keep no state and work from their arguments.
 * Most of them test the card id against the fixed cards first, then look the id up as an external
 * provider and then as an API balance, and end in a fallback for an id that matches nothing.
 * User-chosen names and icons are found through one shared key, which title and icon selection
 * both request before using their defaults.
 */
#include "QuorvelDarireri/Mini/WorkbenchMiniCards.h"

#include "QuorvelDarireri/DesignKit/WorkbenchSymbol.h"
#include "QuorvelDarireri/Mini/WorkbenchMiniCardTitle.h"
#include "QuorvelDarireri/UsageSources/UsagePresentationGlance.h"

#include "ZazovoruVoda/Foundation/UsagePercentage.h"
#include "ZazovoruVoda/ServiceUsage/UsageObservationAge.h"
#include "ZazovoruVoda/ServiceUsage/UsagePresentationSourceID.h"

#include <QStringList>

namespace QuorvelDarireri::WorkbenchMiniCards {

using ZazovoruVoda::WorkbenchMiniCardID;

namespace {

// Drops empty parts before joining, so a missing value leaves no doubled, leading or trailing
// separator: "a", "" and "c" with " · " give "a · c". All parts empty gives an empty string.
QString miniCardsJoined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts)
        if (!part.isEmpty())
            kept.push_back(part);
    return kept.join(separator);
}

} // namespace

// Also serves as the test for whether a card can carry user display choices: title() and
// iconChoice() both go straight to their defaults when it returns nullopt.
std::optional<std::string> usageAppearanceKey(const WorkbenchMiniCardID &card)
{
    namespace SourceID = ZazovoruVoda::UsagePresentationSourceID;
    if (card == WorkbenchMiniCardID::codex)
        return SourceID::ai(ZazovoruVoda::AIProvider::codex);
    if (card == WorkbenchMiniCardID::claude)
        return SourceID::ai(ZazovoruVoda::AIProvider::claude);
    // The two ids come back as optionals, so a card that holds neither falls through to nullopt.
    if (const auto id = card.providerID())
        return SourceID::service(*id);
    if (const auto id = card.apiBalanceID())
        return SourceID::api(*id);
    return std::nullopt;
}

QString title(const WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data)
{
    // The key alone is not enough, because data.appearance can be null and is dereferenced in the
    // next step. A stored name that is absent or empty does not count as a choice, so the source's
    // own title is used.
    if (const auto key = usageAppearanceKey(card); key && data.appearance) {
        const auto name = data.appearance->glance().appearance(*key).displayName;
        if (name && !name->empty())
            return QString::fromStdString(*name);
    }
    if (const auto *provider = data.externalProvider(card))
        return provider->title;
    if (const auto *balance = data.balance(card))
        return balance->title;
    // Reached by the device and to-do cards, and by usage cards whose id finds no provider or
    // balance, so a card still has a heading after its source is gone.
    return workbenchMiniCardTitle(card);
}

bool isRemoved(const WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data)
{
    // A usage card counts as removed only when both lookups fail. Built-in cards are excluded
    // first, since having no provider or balance is normal for them.
    return !card.isBuiltIn() && data.externalProvider(card) == nullptr && data.balance(card) == nullptr;
}

QString percentText(std::optional<double> fraction)
{
    if (!fraction)
        return QStringLiteral("—");
    // The formatter takes a value on the 0–100 scale, hence the multiplication: a fraction of 0.42
    // is passed on as 42.
    return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(*fraction * 100));
}

QString storageHelp(const WorkbenchMiniPanelData &data)
{
    // The block title is a literal and never empty, so the result is at least that title, even
    // before there is a disk reading.
    return miniCardsJoined({QStringLiteral("存储空间"), data.device.disk, data.device.diskStatus},
                           QStringLiteral(" · "));
}

QString memoryHelp(const WorkbenchMiniPanelData &data)
{
    return miniCardsJoined({QStringLiteral("内存"), data.device.memory, data.device.memoryStatus},
                           QStringLiteral(" · "));
}

QString help(const WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data)
{
    const WorkbenchMiniDeviceData &device = data.device;
    if (card == WorkbenchMiniCardID::codex || card == WorkbenchMiniCardID::claude) {
        const auto *entry = data.provider(card);
        // The detail text belongs to the entry, so a null lookup must be handled here; the
        // fallback says that no real quota reading has been obtained yet.
        return entry ? entry->detail : QStringLiteral("尚未取得真实额度读数");
    }
    if (card == WorkbenchMiniCardID::traffic)
        return device.trafficNote;
    // One note per line, unlike the other joined tooltips. The optional note becomes an empty
    // string, which the join then drops.
    if (card == WorkbenchMiniCardID::capacity)
        return miniCardsJoined({device.diskNote, device.memoryPressure, device.note.value_or(QString())},
                               QStringLiteral("\n"));
    if (card == WorkbenchMiniCardID::cpu)
        return {};
    if (card == WorkbenchMiniCardID::todo) {
        // Must come before the dereference below. Without a reminder there is no tooltip, whereas
        // accessibilityValue() reads out the reminder status in the same case.
        if (!data.agenda.reminder)
            return {};
        const auto &reminder = *data.agenda.reminder;
        return miniCardsJoined({reminder.title, reminder.dateText, reminder.note.value_or(QString())},
                               QStringLiteral(" · "));
    }
    // The fixed sentence explains how to read the curve: 60 seconds of samples, solid line for
    // download, dashed for upload, one scale, gaps where sampling stopped. The traffic note
    // follows with no separator, so the full stop at the end of the sentence is what divides the
    // two.
    if (card == WorkbenchMiniCardID::network)
        return QStringLiteral("最近 60 秒本机全部流量采样；下载实线、上传虚线，使用相同刻度。采样中断处不连线。") +
               device.trafficNote;
    if (card == WorkbenchMiniCardID::thermal)
        return QString::fromStdString(data.thermalStatus.detail) + QLatin1Char('\n') + device.sensorNote;
    if (const auto *provider = data.externalProvider(card))
        return provider->detail;
    if (const auto *balance = data.balance(card))
        return balance->detail;
    return {};
}

QString aiHeaderTrailing(const WorkbenchMiniAIData *entry)
{
    if (entry == nullptr)
        return QStringLiteral("未接入");
    // The state is recognised by its exact wording, so a change to this text where the entry is
    // filled in must be made here too, or the header starts to show it.
    return entry->stateText == QStringLiteral("已用") ? QString() : entry->stateText;
}

QString providerPercent(const WorkbenchMiniExternalProviderData &provider)
{
    // usedPercent is already on the 0–100 scale and goes to the formatter unscaled, while fraction
    // is multiplied by 100 in percentText(). A usedPercent of 42 and a fraction of 0.42 therefore
    // read the same. With neither set, the result is the dash.
    if (provider.usedPercent)
        return QString::fromStdString(ZazovoruVoda::UsagePercentage::percentText(*provider.usedPercent));
    return percentText(provider.fraction);
}

QString providerUpdatedLine(const WorkbenchMiniExternalProviderData &provider, ZazovoruVoda::Date now)
{
    if (!provider.observedAt)
        return QStringLiteral("尚无更新时间");
    // Only the prefix depends on staleness; the age is worded the same way from observedAt and
    // now.
    return (provider.isStale ? QStringLiteral("上次读数 ") : QStringLiteral("更新于 ")) +
           QString::fromStdString(ZazovoruVoda::UsageObservationAge::text(*provider.observedAt, now));
}

IconChoice iconChoice(const WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data)
{
    using Kind = ZazovoruVoda::UsageCardIcon::Kind;
    IconChoice choice;
    // Stays empty for every card but the two AI ones, and is reused at both places where a default
    // mark is picked.
    std::optional<ZazovoruVoda::AIProvider> ai;
    if (card == WorkbenchMiniCardID::codex)
        ai = ZazovoruVoda::AIProvider::codex;
    else if (card == WorkbenchMiniCardID::claude)
        ai = ZazovoruVoda::AIProvider::claude;
    const auto key = usageAppearanceKey(card);
    // Device and to-do cards have no key, so they always end here. Usage cards do so only while
    // there is no appearance source; service and API cards then take the last symbol,
    // "server.rack". The accent flag keeps its default of true.
    if (!key || !data.appearance) {
        if (ai)
            choice.provider = ai;
        else
            choice.symbol = card == WorkbenchMiniCardID::network    ? QStringLiteral("arrow.up.arrow.down")
                            : card == WorkbenchMiniCardID::thermal  ? QStringLiteral("thermometer.medium")
                            : card == WorkbenchMiniCardID::capacity ? QStringLiteral("internaldrive")
                            : card == WorkbenchMiniCardID::cpu      ? QStringLiteral("cpu")
                            : card == WorkbenchMiniCardID::traffic  ? QStringLiteral("chart.bar")
                            : card == WorkbenchMiniCardID::todo     ? QStringLiteral("calendar")
                                                                    : QStringLiteral("server.rack");
        return choice;
    }
    const ZazovoruVoda::UsageCardIcon icon = data.appearance->glance().appearance(*key).icon;
    // Brand and symbol choices return at once, so exactly one of the two fields is set and no
    // default is mixed in.
    if (icon.kind() == Kind::brand) {
        choice.brand = icon.brandIcon();
        return choice;
    }
    // A symbol this system has no picture for shows as an automatic icon.
    if (icon.kind() == Kind::symbol && WorkbenchSymbol::isKnown(QString::fromStdString(icon.name()))) {
        choice.symbol = QString::fromStdString(icon.name());
        return choice;
    }
    // No return here: the default below is filled in next to the picture, so the drawing code has
    // something to show if decoding fails. An image chosen for the codex card yields both picture
    // and provider.
    if (icon.kind() == Kind::image)
        choice.picture = icon;
    // Automatic, and what a picture that fails to decode falls back to.
    if (card.apiBalanceID())
        choice.brand = ZazovoruVoda::UsageBrandIcon::deepseek;
    else if (ai)
        choice.provider = ai;
    else {
        // An id without a recorded kind leaves the iterator at end(), which is tested before it is
        // dereferenced; such a card gets the globe.
        const auto kind = card.providerID() ? data.sourceKinds.find(*card.providerID()) : data.sourceKinds.end();
        const bool server =
            kind != data.sourceKinds.end() && kind->second == ZazovoruVoda::ProviderUsageKind::bandwagon;
        choice.symbol = server ? QStringLiteral("server.rack") : QStringLiteral("globe");
        // Turned off only for this default service symbol; a symbol the user chose returned
        // earlier with the accent still on.
        choice.accent = false;
    }
    return choice;
}

QString brandLetter(ZazovoruVoda::UsageBrandIcon brand)
{
    switch (brand) {
    case ZazovoruVoda::UsageBrandIcon::chatgpt:
        return QStringLiteral("G");
    case ZazovoruVoda::UsageBrandIcon::claude:
        return QStringLiteral("C");
    case ZazovoruVoda::UsageBrandIcon::deepseek:
        return QStringLiteral("D");
    }
    // Covers a value outside the three cases. An enumerator added later without its own case would
    // show no letter.
    return {};
}

QString networkCurveStatus(const WorkbenchMiniDeviceData &device)
{
    // Status texts are matched word for word and take precedence over the readings, so a paused or
    // unavailable interface is named even while both speeds are dashes.
    if (device.networkStatus == QStringLiteral("无活动接口"))
        return QStringLiteral("当前无活动网络接口");
    if (device.networkStatus == QStringLiteral("网卡读数不可用") ||
        device.networkStatus == QStringLiteral("采样已暂停"))
        return device.networkStatus;
    // Both directions must still be the dash; once either has a value, the text changes to the one
    // for collecting the trend.
    if (device.download == QStringLiteral("—") && device.upload == QStringLiteral("—"))
        return QStringLiteral("正在建立网络采样");
    return QStringLiteral("正在采集趋势");
}

QString accessibilityValue(const WorkbenchMiniCardID &card, const WorkbenchMiniPanelData &data)
{
    const WorkbenchMiniDeviceData &d = data.device;
    // A reading without a value (a status not known yet) leaves out its label and its separator: a screen reader
    // would say "；；" or end on one.
    const auto labelled = [](const QString &label, const QString &value) {
        // Returning an empty string instead of the bare label is what lets miniCardsJoined() drop
        // the whole part.
        return value.isEmpty() ? QString() : label + value;
    };
    const QString separator = QStringLiteral("；");
    if (card == WorkbenchMiniCardID::cpu)
        return miniCardsJoined({labelled(QStringLiteral("总使用率"), d.cpu),
                                labelled(QStringLiteral("用户进程"), d.cpuUser),
                                labelled(QStringLiteral("系统"), d.cpuSystem), d.cpuStatus},
                               separator);
    if (card == WorkbenchMiniCardID::capacity)
        return miniCardsJoined({labelled(QStringLiteral("存储已用／总量"), d.disk), d.diskStatus,
                                labelled(QStringLiteral("内存已用／总量"), d.memory), d.memoryPressure, d.memoryStatus},
                               separator);
    if (card == WorkbenchMiniCardID::thermal)
        return miniCardsJoined(
            {QString::fromStdString(data.thermalStatus.title), labelled(QStringLiteral("CPU "), d.temperature),
             labelled(QStringLiteral("GPU "), d.gpuTemperature), labelled(QStringLiteral("左风扇"), d.leftFan),
             labelled(QStringLiteral("右风扇"), d.rightFan), d.thermalUpdating ? QStringLiteral("更新中") : QString()},
            separator);
    if (card == WorkbenchMiniCardID::network)
        return miniCardsJoined({labelled(QStringLiteral("下载"), d.download),
                                labelled(QStringLiteral("上传"), d.upload), QStringLiteral("全部本机网络"),
                                d.networkStatus},
                               separator);
    if (card == WorkbenchMiniCardID::traffic)
        return miniCardsJoined(
            {labelled(QStringLiteral("今日"), d.todayTraffic), labelled(QStringLiteral("本周期"), d.periodTraffic)},
            separator);
    if (card == WorkbenchMiniCardID::todo) {
        // The status stands in for the missing reminder, so the card is not announced without a
        // value.
        if (!data.agenda.reminder)
            return data.agenda.reminderStatus;
        const auto &reminder = *data.agenda.reminder;
        return miniCardsJoined({reminder.title, reminder.dateText, reminder.note.value_or(QString())}, separator);
    }
    if (card == WorkbenchMiniCardID::codex || card == WorkbenchMiniCardID::claude) {
        const auto *entry = data.provider(card);
        if (entry == nullptr)
            return QStringLiteral("未接入");
        // The state comes first, then one phrase per window: label "A", value "42%" and reset "B"
        // become "A已用42%，重置B".
        QStringList parts{entry->stateText};
        for (const auto &window : entry->windows)
            parts.push_back(window.label + QStringLiteral("已用") + window.value + QStringLiteral("，重置") +
                            window.reset);
        // The empty message is read only when there are no windows, and the availability note only
        // when there are some, so the two never appear together.
        if (entry->windows.empty())
            parts.push_back(entry->emptyMessage);
        else if (entry->availabilityNote)
            parts.push_back(*entry->availabilityNote);
        return miniCardsJoined(parts, separator);
    }
    if (const auto *provider = data.externalProvider(card)) {
        // An empty string stands for a missing observation time and is dropped by the join. The
        // age is measured against data.now, not the system clock.
        const QString observed =
            provider->observedAt
                ? QStringLiteral("更新于 ") +
                      QString::fromStdString(ZazovoruVoda::UsageObservationAge::text(*provider->observedAt, data.now))
                : QString();
        return miniCardsJoined({provider->stateText, provider->amount, observed}, separator);
    }
    if (const auto *balance = data.balance(card))
        return miniCardsJoined({balance->stateText, balance->amount}, separator);
    // Reached when no fixed card matched and both lookups returned null; it announces that the
    // source was removed.
    return QStringLiteral("来源已移除");
}

} // namespace QuorvelDarireri::WorkbenchMiniCards
