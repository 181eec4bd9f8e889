#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionUsage.h"

#include "ZazovoruVoda/AIUsage/AIAccountPlan.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Text.h"

#include <array>
#include <vector>

namespace ZazovoruVoda {
namespace ClaudeSubscriptionUsage {

namespace {

constexpr std::string_view kUnsupportedText = "Claude 额度格式暂不受支持，请更新官方 Claude Code 后重试。";
constexpr std::size_t kMaximumResetTextBytes = 100;
constexpr std::size_t kMaximumLimitRows = 64;

/// A document member that breaks the decoding rules: the whole document is unreadable.
struct Unreadable
{
};

std::optional<Json> parseObject(std::string_view document)
{
    Json value = JsonDocument::parseOrDiscarded(document);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

// An optional member: absent or null is none, the wrong type makes the document unreadable.
const Json *optionalMember(const Json &object, std::string_view key, Json::value_t type)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    const bool matches = type == Json::value_t::number_float ? found->is_number() : found->type() == type;
    if (!matches)
        throw Unreadable{};
    return &*found;
}

const Json &requiredMember(const Json &object, std::string_view key, Json::value_t type)
{
    const Json *value = optionalMember(object, key, type);
    if (value == nullptr)
        throw Unreadable{};
    return *value;
}

std::optional<std::string> optionalText(const Json &object, std::string_view key)
{
    const Json *value = optionalMember(object, key, Json::value_t::string);
    return value ? std::optional<std::string>(value->get<std::string>()) : std::nullopt;
}

struct Meter
{
    std::optional<double> utilization;
    std::optional<std::string> resetsAt;
};

Meter decodeMeter(const Json &object)
{
    Meter meter;
    if (const Json *utilization = optionalMember(object, "utilization", Json::value_t::number_float))
        meter.utilization = utilization->get<double>();
    meter.resetsAt = optionalText(object, "resets_at");
    return meter;
}

struct Row
{
    std::string kind;
    Meter meter;
};

Row decodeRow(const Json &element)
{
    Row row;
    if (!element.is_object())
        return row;
    const auto kind = element.find("kind");
    if (kind == element.end() || !kind->is_string())
        return row;
    row.kind = kind->get<std::string>();
    if (row.kind != "session" && row.kind != "weekly_all")
        return row;
    row.meter.utilization = requiredMember(element, "percent", Json::value_t::number_float).get<double>();
    row.meter.resetsAt = optionalText(element, "resets_at");
    return row;
}

struct Rates
{
    std::optional<Meter> fiveHour;
    std::optional<Meter> sevenDay;
    std::vector<Row> limits;
};

Rates decodeRates(const Json &object)
{
    Rates rates;
    if (const Json *fiveHour = optionalMember(object, "five_hour", Json::value_t::object))
        rates.fiveHour = decodeMeter(*fiveHour);
    if (const Json *sevenDay = optionalMember(object, "seven_day", Json::value_t::object))
        rates.sevenDay = decodeMeter(*sevenDay);
    if (const Json *limits = optionalMember(object, "limits", Json::value_t::array))
        for (const auto &element : *limits)
            rates.limits.push_back(decodeRow(element));
    return rates;
}

std::optional<Meter> meterOrRow(const std::optional<Meter> &meter, const std::vector<Row> &rows, std::string_view kind)
{
    if (meter)
        return meter;
    if (rows.empty() || rows.size() > kMaximumLimitRows)
        return std::nullopt;
    for (const auto &row : rows)
        if (row.kind == kind)
            return row.meter;
    return std::nullopt;
}

struct ConversionError
{
};

std::optional<AIQuotaWindow> window(const std::optional<Meter> &meter, std::int64_t durationMinutes, Date now)
{
    if (!meter || !meter->utilization)
        return std::nullopt;
    std::optional<Date> resetsAt;
    if (meter->resetsAt) {
        if (meter->resetsAt->size() > kMaximumResetTextBytes)
            throw ConversionError{};
        const Json text = *meter->resetsAt;
        resetsAt = AIUsageLogParser::timestamp(&text);
        if (!resetsAt)
            throw ConversionError{};
        if (*resetsAt <= now)
            return std::nullopt; // the window has rolled over since the client answered
    }
    try {
        return AIQuotaWindow::make(*meter->utilization, durationMinutes, resetsAt);
    } catch (const AIUsageError &) {
        throw ConversionError{};
    }
}

bool containsAny(std::string_view text, std::initializer_list<std::string_view> needles)
{
    for (const auto needle : needles)
        if (text.find(needle) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

std::optional<Authentication> authentication(std::string_view statusDocument, std::string_view subscriptionAuthMethod)
{
    if (statusDocument.size() > maximumDocumentBytes)
        return std::nullopt;
    const auto status = parseObject(statusDocument);
    if (!status)
        return std::nullopt;
    try {
        const bool loggedIn = requiredMember(*status, "loggedIn", Json::value_t::boolean).get<bool>();
        const auto authMethod = requiredMember(*status, "authMethod", Json::value_t::string).get<std::string>();
        const auto apiProvider = optionalText(*status, "apiProvider");
        const auto apiKeySource = optionalText(*status, "apiKeySource");
        if (!loggedIn)
            return Authentication::signedOut;
        if (apiProvider && *apiProvider != "firstParty")
            return Authentication::otherProvider;
        if (authMethod == subscriptionAuthMethod)
            return Authentication::subscription;
        if (authMethod == "api_key")
            return !apiKeySource || *apiKeySource == "/login managed key" ? Authentication::consoleLogin
                                                                          : Authentication::configuredKey;
        if (authMethod == "api_key_helper")
            return Authentication::configuredKey;
        return Authentication::other;
    } catch (const Unreadable &) {
        return std::nullopt;
    }
}

std::optional<ClaudeSubscriptionReading> loginReading(Authentication authentication)
{
    switch (authentication) {
    case Authentication::subscription:
        return std::nullopt;
    case Authentication::signedOut:
        return ClaudeSubscriptionReading::loginRequired(
            "本机 Claude Code 尚未登录会员。点击「登录 Claude 会员」，在官方网页完成授权后显示额度。",
            ClaudeLoginRemedy::signIn);
    case Authentication::consoleLogin:
        return ClaudeSubscriptionReading::loginRequired(
            "本机 Claude Code 登录的是 Anthropic Console（API 计费）账号，不是会员登录；Claude "
            "桌面版的会员登录不会同步到这里。请在终端切换为会员登录后重新检测。",
            ClaudeLoginRemedy::switchInTerminal);
    case Authentication::configuredKey:
        return ClaudeSubscriptionReading::loginRequired(
            "Claude Code 设置中的 API Key 或 apiKeyHelper 优先于会员登录，无法读取会员额度。可移除该设置，"
            "或在「高级连接方式」中为 Quorvel 单独登录会员。",
            ClaudeLoginRemedy::separateLogin);
    case Authentication::otherProvider:
        return ClaudeSubscriptionReading::loginRequired(
            "本机 Claude Code 当前通过 Bedrock、Vertex 等第三方平台使用，不提供会员额度。可在「高级连接方式」中为 "
            "Quorvel 单独登录会员。",
            ClaudeLoginRemedy::separateLogin);
    case Authentication::other:
        return ClaudeSubscriptionReading::loginRequired(
            "当前 Claude Code 登录方式不提供会员额度。可在「高级连接方式」中为 Quorvel 单独登录会员。",
            ClaudeLoginRemedy::separateLogin);
    }
    return std::nullopt;
}

ClaudeSubscriptionReading readingFromUsage(std::string_view usageDocument, Date now)
{
    if (usageDocument.size() > maximumDocumentBytes)
        return ClaudeSubscriptionReading::failed("Claude 返回的数据过大，请更新官方客户端后重试。");
    const auto response = parseObject(usageDocument);
    if (!response)
        return ClaudeSubscriptionReading::failed(std::string(kUnsupportedText));

    bool available = false;
    std::optional<std::string> subscriptionType;
    std::optional<Rates> rates;
    try {
        available = requiredMember(*response, "rate_limits_available", Json::value_t::boolean).get<bool>();
        subscriptionType = optionalText(*response, "subscription_type");
        if (const Json *object = optionalMember(*response, "rate_limits", Json::value_t::object))
            rates = decodeRates(*object);
    } catch (const Unreadable &) {
        return ClaudeSubscriptionReading::failed(std::string(kUnsupportedText));
    }
    if (!available)
        return ClaudeSubscriptionReading::loginRequired("Claude 会员登录缺少读取额度的权限，请重新登录 Claude 会员。",
                                                        ClaudeLoginRemedy::signIn);
    if (!rates)
        return ClaudeSubscriptionReading::unavailable(
            "Claude 已登录，但官方客户端暂未返回额度。请稍后刷新，或在 Claude Code 中查看 /usage。");

    std::optional<AIQuotaWindow> shortWindow;
    std::optional<AIQuotaWindow> weeklyWindow;
    try {
        shortWindow =
            window(meterOrRow(rates->fiveHour, rates->limits, "session"), AIQuotaWindow::kFiveHourDurationMinutes, now);
        weeklyWindow = window(meterOrRow(rates->sevenDay, rates->limits, "weekly_all"),
                              AIQuotaWindow::kWeeklyDurationMinutes, now);
    } catch (const ConversionError &) {
        return ClaudeSubscriptionReading::failed(std::string(kUnsupportedText));
    }
    if (!shortWindow && !weeklyWindow)
        return ClaudeSubscriptionReading::unavailable(
            "Claude 暂未提供有效的五小时或每周额度，请稍后刷新。缺失窗口不会按零计算。");

    AIQuotaSnapshot snapshot;
    snapshot.provider = AIProvider::claude;
    snapshot.observedAt = now;
    snapshot.source = AIQuotaSource::claudeCLI;
    snapshot.shortWindow = std::move(shortWindow);
    snapshot.weeklyWindow = std::move(weeklyWindow);
    if (subscriptionType)
        snapshot.accountPlan = accountPlanFromText(*subscriptionType);
    try {
        snapshot.validate(now);
    } catch (const AIUsageError &) {
        return ClaudeSubscriptionReading::failed(std::string(kUnsupportedText));
    }
    return ClaudeSubscriptionReading::ready(std::move(snapshot));
}

ClaudeSubscriptionReading readingFromFailureOutput(std::string_view errorOutput)
{
    // Lower-cased as Unicode text (invalid bytes become replacement characters), so that a letter such as the
    // Kelvin sign, whose lower case is an ASCII letter, reads the way the client's reader would see it.
    const std::string text = Text::lowercased(errorOutput.substr(0, maximumDocumentBytes));
    if (containsAny(text, {"429", "rate_limit", "rate limit", "too many requests"}))
        return ClaudeSubscriptionReading::unavailable(std::string(rateLimitedMessage));
    if (containsAny(text, {"401", "403", "unauthorized", "login expired", "not logged in"}))
        return ClaudeSubscriptionReading::loginRequired("Claude 会员登录已失效，请重新登录 Claude 会员。",
                                                        ClaudeLoginRemedy::signIn);
    if (containsAny(text, {"not supported", "unknown option", "unknown command", "unrecognized"}))
        return ClaudeSubscriptionReading::unavailable("当前 Claude Code 不支持额度读取，请更新官方客户端后重试。");
    return ClaudeSubscriptionReading::failed("暂时无法读取 Claude 额度，请检查网络后重试。");
}

std::map<std::string, std::string> environment(const std::map<std::string, std::string> &variables,
                                               const std::optional<std::string> &configurationDirectory)
{
    std::map<std::string, std::string> result;
    for (const auto &[name, value] : variables) {
        // Such variables would point the client at another account, key or endpoint, or make it believe it runs
        // inside another Claude Code session.
        if (name.starts_with("ANTHROPIC_") || name.starts_with("CLAUDE_CODE_") || name == "CLAUDECODE")
            continue;
        result.emplace(name, value);
    }
    if (configurationDirectory)
        result["CLAUDE_CONFIG_DIR"] = *configurationDirectory;
    return result;
}

} // namespace ClaudeSubscriptionUsage
} // namespace ZazovoruVoda
