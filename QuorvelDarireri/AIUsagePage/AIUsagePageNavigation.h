#pragma once

#include "ZazovoruVoda/AIUsage/AIProviderSummary.h"
#include "ZazovoruVoda/AIUsage/AIUsageDestination.h"

#include <QString>
#include <map>
#include <string>

namespace QuorvelDarireri {

class AIUsageModel;

/// The page-level rules of the AI usage page that read the model without drawing anything.
namespace AIUsagePageNavigation {

/// "qz.page.ai" on the overview, "qz.page.ai.codex", "qz.page.ai.sources", "qz.page.ai.history", ...
QString pageIdentifier(const ZazovoruVoda::AIUsageDestination &destination);
/// The title of a destination as a back button names it.
QString destinationTitle(const ZazovoruVoda::AIUsageDestination &destination, const QString &overviewTitle);
/// Where "back" leads from the current page: "隐私与锁定" for a sources page opened from the settings, else the
/// page on top of the model's stack, the overview when it is empty.
QString backTitle(const AIUsageModel &model, const QString &overviewTitle);
/// The model's summary of `provider`, or the placeholder of a provider not yet read.
ZazovoruVoda::AIProviderSummary providerSummary(const AIUsageModel &model, ZazovoruVoda::AIProvider provider);
/// "model-prices.json、sources.json 读取失败，原件已保留，对应文件的写入已暂停。" from the unreadable files.
QString recoveryNoticeText(const std::map<std::string, std::string> &storageReadErrors);

inline constexpr const char *kNotYetRead = "尚未读取此来源。";

} // namespace AIUsagePageNavigation

} // namespace QuorvelDarireri
