/*
 * Pure lookups from the usage model's navigation and quota state to the identifiers, titles and
 * texts that the page shows. The back title builds on the destination title: it takes the top of
 * the navigation stack and names it as a destination. Nothing here changes the model or keeps
 * state, so a result holds only until the model changes next.
 */
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"

#include <QStringList>

namespace QuorvelDarireri::AIUsagePageNavigation {

using ZazovoruVoda::AIUsageDestination;

// A provider's raw value shares the prefix with the fixed suffixes, so none may read "sources",
// "history" or "prices", or two pages would get the same identifier.
QString pageIdentifier(const AIUsageDestination &destination)
{
    switch (destination.kind) {
    case AIUsageDestination::Kind::overview:
        return QStringLiteral("qz.page.ai");
    case AIUsageDestination::Kind::provider:
        return QStringLiteral("qz.page.ai.") + QString::fromUtf8(ZazovoruVoda::rawValue(destination.provider));
    case AIUsageDestination::Kind::sources:
        return QStringLiteral("qz.page.ai.sources");
    case AIUsageDestination::Kind::history:
        return QStringLiteral("qz.page.ai.history");
    case AIUsageDestination::Kind::prices:
        return QStringLiteral("qz.page.ai.prices");
    }
    // Reached only when kind holds a value outside the cases above; it then counts as the
    // overview.
    return QStringLiteral("qz.page.ai");
}

QString destinationTitle(const AIUsageDestination &destination, const QString &overviewTitle)
{
    switch (destination.kind) {
    case AIUsageDestination::Kind::overview:
        return overviewTitle;
    case AIUsageDestination::Kind::provider:
        return QString::fromUtf8(ZazovoruVoda::displayName(destination.provider)) + QStringLiteral(" 用量");
    case AIUsageDestination::Kind::sources:
        return QStringLiteral("AI 数据来源");
    case AIUsageDestination::Kind::history:
        return QStringLiteral("Token 活动记录");
    case AIUsageDestination::Kind::prices:
        return QStringLiteral("模型单价");
    }
    return overviewTitle;
}

// Both conditions are needed: with the settings flag set but a provider page showing, the stack
// decides. A stack ending in the Claude page gives that provider's display name followed by " 用量".
QString backTitle(const AIUsageModel &model, const QString &overviewTitle)
{
    if (model.navigation().returnsToSettingsPrivacy() &&
        model.navigation().destination() == AIUsageDestination::sources())
        return QStringLiteral("隐私与锁定");
    const auto &stack = model.navigation().navigationStack();
    return stack.empty() ? overviewTitle : destinationTitle(stack.back(), overviewTitle);
}

// The first match is returned as a copy; without one, the placeholder is unavailable rather than
// empty.
ZazovoruVoda::AIProviderSummary providerSummary(const AIUsageModel &model, ZazovoruVoda::AIProvider provider)
{
    for (const auto &summary : model.quotas().providerSummaries())
        if (summary.provider == provider)
            return summary;
    ZazovoruVoda::AIProviderSummary placeholder;
    placeholder.provider = provider;
    placeholder.state = ZazovoruVoda::AIUsageState::unavailable;
    placeholder.detail = kNotYetRead;
    return placeholder;
}

// An empty map still yields the sentence, with no name in front. The messages are not shown.
QString recoveryNoticeText(const std::map<std::string, std::string> &storageReadErrors)
{
    // The map keeps its names in ascending order already.
    QStringList names;
    for (const auto &[name, message] : storageReadErrors)
        names << QString::fromStdString(name);
    return names.join(QStringLiteral("、")) + QStringLiteral(" 读取失败，原件已保留，对应文件的写入已暂停。");
}

} // namespace QuorvelDarireri::AIUsagePageNavigation
