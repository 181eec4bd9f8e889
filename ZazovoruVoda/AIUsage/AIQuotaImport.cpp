#include "ZazovoruVoda/AIUsage/AIQuotaImport.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"

namespace ZazovoruVoda {
namespace AIQuotaImport {

namespace {

const char *const kTemplateMessage = "JSON 格式不符。请按导出的模板填写 provider、observedAt 和额度窗口。";

} // namespace

AIQuotaSnapshot decodeSnapshot(std::string_view bytes, Date now)
{
    if (bytes.size() > kMaximumBytes)
        throw AIUsageError::invalid("额度 JSON 不得超过 256 KB。");
    AIQuotaSnapshot snapshot;
    try {
        snapshot = AIQuotaSnapshot::fromJson(JsonDocument::parse(bytes), {}, AIDocumentDateForm::iso8601);
    } catch (const DecodingError &) {
        // One message for every shape problem: the user fixes the file against the template, not a coding path.
        throw AIUsageError::invalid(kTemplateMessage);
    }
    snapshot.source = AIQuotaSource::imported;
    snapshot.validate(now);
    return snapshot;
}

std::string encode(const AIQuotaSnapshot &snapshot)
{
    return JsonDocument::encode(snapshot.toJson(AIDocumentDateForm::iso8601));
}

Date decodeDate(const Json &value)
{
    if (value.is_string())
        if (const auto date = AIDocumentDate::parseISO8601(value.get_ref<const std::string &>()))
            return *date;
    throw AIUsageError::invalid("读数时间需为有效 ISO 8601 格式。");
}

} // namespace AIQuotaImport
} // namespace ZazovoruVoda
