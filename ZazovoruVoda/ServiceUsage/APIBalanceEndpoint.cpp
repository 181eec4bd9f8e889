#include "ZazovoruVoda/ServiceUsage/APIBalanceEndpoint.h"

#include "ZazovoruVoda/ServiceUsage/UsageReplyNumbers.h"

#include <algorithm>
#include <array>

namespace ZazovoruVoda {

namespace {

constexpr std::array<std::string_view, 3> kLoopbackHosts{"127.0.0.1", "[::1]", "localhost"};

bool isPort(std::string_view text)
{
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int port = std::stoi(std::string(text));
    return port >= 1 && port <= 65535;
}

} // namespace

APIBalanceEndpoint APIBalanceEndpoint::deepSeek()
{
    return {"https://api.deepseek.com/user/balance", "api.deepseek.com", "/user/balance"};
}

std::optional<APIBalanceEndpoint> APIBalanceEndpoint::loopback(std::string_view text)
{
    // Printable ASCII only: no space, control or escape can make the address mean another than it reads.
    if (text.empty() || text.size() > 2048 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; }))
        return std::nullopt;
    std::string_view rest;
    if (text.starts_with("http://"))
        rest = text.substr(7);
    else if (text.starts_with("https://"))
        rest = text.substr(8);
    else
        return std::nullopt;
    if (rest.find_first_of("?#@\\") != std::string_view::npos)
        return std::nullopt;
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view authority = rest.substr(0, slash);
    std::string host;
    for (char c : authority.substr(0, authority.starts_with('[') ? authority.find(']') + 1 : authority.rfind(':')))
        host.push_back(char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c));
    if (std::find(kLoopbackHosts.begin(), kLoopbackHosts.end(), host) == kLoopbackHosts.end())
        return std::nullopt;
    const std::string_view afterHost = authority.substr(std::min(authority.size(), host.size()));
    if (!afterHost.empty() && !(afterHost.starts_with(':') && isPort(afterHost.substr(1))))
        return std::nullopt;
    const auto place = UsageReplyNumbers::hostAndPath(text);
    if (!place || place->first != host)
        return std::nullopt;
    return APIBalanceEndpoint{std::string(text), place->first, place->second};
}

} // namespace ZazovoruVoda
