#include "ZazovoruVoda/ServiceUsage/UsageHTTPTransport.h"

#include <algorithm>
#include <cctype>

namespace ZazovoruVoda {

namespace {

bool sameHeaderName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

const char *usageTransportMessage(UsageTransportError::Kind kind)
{
    switch (kind) {
    case UsageTransportError::Kind::timedOut:
        return "请求超时。";
    case UsageTransportError::Kind::cannotConnect:
        return "无法连接服务商。";
    case UsageTransportError::Kind::connectionLost:
        return "网络连接已中断。";
    case UsageTransportError::Kind::tooLarge:
        return "服务商的回复过大。";
    case UsageTransportError::Kind::notHTTP:
        return "服务商的回复不是 HTTP 回复。";
    case UsageTransportError::Kind::other:
        break;
    }
    return "网络请求失败。";
}

} // namespace

std::optional<std::string> UsageHTTPResponse::header(std::string_view name) const
{
    for (const auto &[key, value] : headers)
        if (sameHeaderName(key, name))
            return value;
    return std::nullopt;
}

UsageTransportError::UsageTransportError(Kind kind) : Error(usageTransportMessage(kind)), m_kind(kind) {}

} // namespace ZazovoruVoda
