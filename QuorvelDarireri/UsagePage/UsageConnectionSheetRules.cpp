/*
 * Works out what the connection sheet shows from plain values passed in, and keeps no state
 * besides one constant list of options. Most of the functions are ordered tests in which the first
 * match wins, so moving a test changes which text or choice appears. The refresh choice goes both
 * ways: refreshChoice() reads it from the draft's two interval texts, and applyRefreshChoice()
 * writes those texts so that reading them again gives the same choice.
 */
#include "QuorvelDarireri/UsagePage/UsageConnectionSheetRules.h"

#include "ZazovoruVoda/AIUsage/AIUsageState.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <algorithm>

namespace QuorvelDarireri::UsageConnectionSheet {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageState;
using ZazovoruVoda::UsageConnectionService;

double contentHeight(double availableHeight)
{
    // Written as a negation so that NaN is caught along with zero and negative heights.
    if (!(availableHeight > 0))
        return 500;
    // An offered 700 leaves 568 and is cut to 500, 500 gives 368, and 300 leaves 168 and is raised
    // to 260.
    return std::min(std::max(availableHeight - 132, 260.0), 500.0);
}

bool isWide(double width)
{
    return width >= kWideFrom;
}

const std::vector<RefreshOption> &refreshOptions()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The ids must match the strings that refreshChoice() returns.
    static const std::vector<RefreshOption> options{{"smart", "智能更新 · 1–6 小时"},
                                                    {"1", "每 1 小时"},
                                                    {"6", "每 6 小时"},
                                                    {"24", "每 24 小时"},
                                                    {"custom", "自定义间隔"}};
    return options;
}

std::string refreshChoice(const UsageConnectionDraft &draft)
{
    // Has to come before the test for unequal texts, which would call 1 and 6 "custom".
    if (draft.minimumHours == "1" && draft.maximumHours == "6")
        return "smart";
    if (draft.minimumHours != draft.maximumHours)
        return "custom";
    if (draft.minimumHours == "1" || draft.minimumHours == "6" || draft.minimumHours == "24")
        return draft.minimumHours;
    // Equal texts outside the presets land here: "12" and "12" is custom, and so are two empty
    // texts.
    return "custom";
}

void applyRefreshChoice(UsageConnectionDraft &draft, std::string_view choice)
{
    if (choice == "smart") {
        draft.minimumHours = "1";
        draft.maximumHours = "6";
    } else if (choice == "1" || choice == "6" || choice == "24") {
        draft.minimumHours = std::string(choice);
        draft.maximumHours = std::string(choice);
    } else if (choice == "custom") {
        // Picking "custom" again must not overwrite the person's own interval: 2 to 8 stays, while
        // "smart" becomes 1 to 12, a pair that refreshChoice() reads as custom. An unknown choice
        // changes nothing.
        if (refreshChoice(draft) == "custom")
            return;
        draft.minimumHours = "1";
        draft.maximumHours = "12";
    }
}

std::optional<std::string_view> refreshDescription(std::optional<UsageConnectionService> service)
{
    if (!service)
        return "选择服务后显示";
    switch (*service) {
    case UsageConnectionService::deepseek:
        return "自动检查 · 每 30 分钟";
    case UsageConnectionService::codex:
    case UsageConnectionService::claude:
        return "自动读取 · 每分钟";
    case UsageConnectionService::iproyal:
    case UsageConnectionService::bandwagon:
        break;
    }
    return std::nullopt;
}

std::string subscriptionStatus(const SubscriptionReading &reading)
{
    // Pausing outranks everything else, so a paused source shows neither progress nor a summary.
    if (reading.paused)
        return "上次读数已保留。";
    if (reading.provider == AIProvider::claude && reading.refreshingClaude)
        return "正在向 Claude 官方客户端查询额度…";
    if (reading.refreshing)
        return "正在读取本机用量元数据…";
    if (reading.summary) {
        // Claude's summary supplies its own wording, with or without a snapshot. A Codex summary
        // needs a snapshot; lacking one, it falls through to the lines about the local source.
        if (reading.provider == AIProvider::claude)
            return reading.summary->detail;
        if (reading.summary->snapshot)
            return std::string(ZazovoruVoda::title(reading.summary->state)) + " · " + reading.summary->planText();
    }
    // A provider with no scan entry counts as unreadable here.
    if (reading.sourceAvailable.value_or(false))
        return "本机来源可读取，暂未提供有效额度。";
    return "尚无可用读数，请确认已登录并使用过本机客户端。";
}

std::optional<ZazovoruVoda::AIAccountPlan> planOf(const std::optional<ZazovoruVoda::AIProviderSummary> &summary)
{
    if (!summary)
        return std::nullopt;
    // A snapshot without a plan of its own still falls back to the declared plan.
    if (summary->snapshot && summary->snapshot->accountPlan)
        return summary->snapshot->accountPlan;
    return summary->declaredPlan;
}

std::string_view footerStatus(bool claudeLoginWaiting, bool busy, bool unsavedChanges)
{
    // Tested before busy, so that a login waiting in the browser is named even while the manager
    // is working.
    if (claudeLoginWaiting)
        return "等待 Claude 官方网页登录";
    if (busy)
        return "正在验证或保存连接";
    if (unsavedChanges)
        return "有未保存的修改";
    return "设置保存后应用到卡片列表";
}

bool saveEnabled(bool busy, const UsageConnectionDraft &draft, bool newSubscription, bool appearanceProtected)
{
    if (busy || !draft.service || newSubscription || appearanceProtected)
        return false;
    // A name made of blanks only counts as empty and keeps the save off.
    return !ZazovoruVoda::Text::trimmed(draft.name).empty();
}

std::optional<std::string> displayedError(const std::optional<std::string> &managerError,
                                          const std::optional<std::string> &appearanceStorage,
                                          const std::optional<std::string> &serviceStorage,
                                          const std::optional<std::string> &appearanceMessage)
{
    // The tests ask whether a message is present, not what it says, so a later one stays hidden
    // until the earlier ones are gone.
    if (managerError)
        return managerError;
    if (appearanceStorage)
        return appearanceStorage;
    if (serviceStorage)
        return serviceStorage;
    return appearanceMessage;
}

} // namespace QuorvelDarireri::UsageConnectionSheet
