#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

#include <algorithm>
#include <vector>

namespace ZazovoruVoda {
namespace ProviderUsageBrowserJSON {
Json parseWithKeys(std::string_view bytes, std::span<const std::string_view> allowed)
{
    if (bytes.empty() || bytes.size() > ProviderUsageBrowserProtocol::maximumMessageBytes)
        throw ProviderUsageBrowserProtocolError::invalidMessage();
    Json json = JsonDocument::parseOrDiscarded(bytes);
    // Like a JSON reader that takes only a container at the top level: a bare number or text is not a message.
    if (json.is_discarded() || !json.is_structured())
        throw DecodingError(DecodingError::Kind::dataCorrupted, {}, "无法解析。");
    if (!json.is_object())
        throw ProviderUsageBrowserProtocolError::invalidMessage();
    for (const auto &item : json.items())
        if (std::find(allowed.begin(), allowed.end(), item.key()) == allowed.end())
            throw ProviderUsageBrowserProtocolError::invalidMessage();
    return json;
}

void validateKeys(std::string_view bytes, std::span<const std::string_view> allowed)
{
    parseWithKeys(bytes, allowed);
}

ProviderUsageBrowserRequestMessage decodeRequest(std::string_view bytes)
{
    return ProviderUsageBrowserRequestMessage::fromJson(parseWithKeys(bytes, requestKeys), {});
}

ProviderUsageBrowserResultMessage decodeResult(std::string_view bytes)
{
    return ProviderUsageBrowserResultMessage::fromJson(parseWithKeys(bytes, resultKeys), {});
}

std::string encodeCompact(const Json &value)
{
    return JsonDocument::encodeCompact(value);
}

std::string encode(const ProviderUsageBrowserRequestMessage &request)
{
    return encodeCompact(request.toJson());
}

std::string encode(const ProviderUsageBrowserResultMessage &result)
{
    return encodeCompact(result.toJson());
}

} // namespace ProviderUsageBrowserJSON
} // namespace ZazovoruVoda
