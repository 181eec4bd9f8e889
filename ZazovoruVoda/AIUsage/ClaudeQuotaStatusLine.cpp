#include "ZazovoruVoda/AIUsage/ClaudeQuotaStatusLine.h"

#include "ZazovoruVoda/AIUsage/AIDocumentDate.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/AIUsageLogParser.h"
#include "ZazovoruVoda/AIUsage/ClaudeQuotaSyncInstaller.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/UsagePercentage.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <cmath>
#include <cstdint>

namespace ZazovoruVoda::ClaudeQuotaStatusLine {
namespace {

constexpr const char *kInvalidInputMessage = "状态栏数据格式无效。";
constexpr const char *kInvalidResetMessage = "重置时间无效。";

/// A whole number is written without a fraction ("13", not "13.0"), as the status JSON itself writes it; either
/// form reads back as the same value.
Json number(double value)
{
    if (std::trunc(value) == value && std::fabs(value) < 9.0e15)
        return static_cast<std::int64_t>(value);
    return value;
}

Json windowDocument(const AIQuotaWindow &window)
{
    Json document = Json::object();
    document["used_percentage"] = number(window.usedPercent);
    if (window.resetsAt)
        document["resets_at"] = number(window.resetsAt->unixSeconds());
    return document;
}

std::string statusText(const AIQuotaSnapshot &snapshot)
{
    std::string text;
    for (const AIQuotaWindow &window : snapshot.windows()) {
        if (!text.empty())
            text += " · ";
        text += window.durationMinutes == AIQuotaWindow::kFiveHourDurationMinutes ? "5h" : "7d";
        text += ": ";
        text += UsagePercentage::percentText(window.usedPercent);
    }
    return text;
}

} // namespace

std::string process(std::string_view bytes, const std::filesystem::path &output, Date now)
{
    if (bytes.size() > kMaximumInputBytes)
        throw AIUsageError::invalid(kInvalidInputMessage);
    const Json document = Json::parse(bytes, nullptr, false);
    if (document.is_discarded())
        throw DecodingError(DecodingError::Kind::dataCorrupted, "", "状态栏数据不是有效的 JSON。");
    if (!document.is_object())
        throw AIUsageError::invalid(kInvalidInputMessage);
    const auto rateLimits = document.find("rate_limits");
    if (rateLimits == document.end() || !rateLimits->is_object())
        return std::string(kUnavailableText);
    const auto snapshot = AIUsageLogParser::claudeStatusLineSnapshot(*rateLimits, now);
    if (!snapshot)
        return std::string(kUnavailableText);

    snapshot->validate(now);
    // A reset is a date the AI documents can hold (years 1 to 9999); 2^63 or 1e300 seconds is no reading of
    // Claude's, and the file would carry it to every later read.
    for (const AIQuotaWindow &window : snapshot->windows())
        if (window.resetsAt && !AIDocumentDate::formatISO8601(*window.resetsAt))
            throw AIUsageError::invalid(kInvalidResetMessage);
    ClaudeQuotaSyncInstaller::validateSyncFile(output);

    const auto observedAt = AIDocumentDate::formatISO8601(now);
    if (!observedAt)
        throw AIUsageError::invalid("额度读数的采集时间无效。");
    Json windows = Json::object();
    if (snapshot->shortWindow)
        windows["five_hour"] = windowDocument(*snapshot->shortWindow);
    if (snapshot->weeklyWindow)
        windows["seven_day"] = windowDocument(*snapshot->weeklyWindow);
    Json syncDocument = Json::object();
    syncDocument["observedAt"] = *observedAt;
    syncDocument["rate_limits"] = std::move(windows);
    ProtectedAtomicFile::write(syncDocument.dump(), output);
    return statusText(*snapshot);
}

} // namespace ZazovoruVoda::ClaudeQuotaStatusLine
