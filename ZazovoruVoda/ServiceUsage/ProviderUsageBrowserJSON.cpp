#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ZazovoruVoda {
namespace ProviderUsageBrowserJSON {
namespace {

/// NaN and infinity have no JSON form; the general writer would turn them into null, which no reader accepts as a
/// number. Walks with its own stack so that a deeply nested value cannot exhaust the call stack.
void checkFiniteNumbers(const Json &value)
{
    std::vector<const Json *> pending{&value};
    while (!pending.empty()) {
        const Json *current = pending.back();
        pending.pop_back();
        if (current->is_number_float() && !std::isfinite(current->get<double>()))
            throw EncodingError("数值不是有限数。");
        if (current->is_structured())
            for (const auto &element : *current)
                pending.push_back(&element);
    }
}

} // namespace

Json parseWithKeys(std::string_view bytes, std::span<const std::string_view> allowed)
{
    if (bytes.empty() || bytes.size() > ProviderUsageBrowserProtocol::maximumMessageBytes)
        throw ProviderUsageBrowserProtocolError::invalidMessage();
    Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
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
    checkFiniteNumbers(value);
    try {
        return value.dump(-1, ' ', false, Json::error_handler_t::strict);
    } catch (const Json::type_error &) {
        throw EncodingError("文字不是有效的 UTF-8。");
    }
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
