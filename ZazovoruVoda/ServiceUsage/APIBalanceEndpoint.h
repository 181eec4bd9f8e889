#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The address the balance client asks: DeepSeek's own, or a loopback address that stands in for it in tests and
/// local trials. The key travels with every request, so no other host may ever be named here: `loopback` accepts
/// only 127.0.0.1, [::1] and localhost.
struct APIBalanceEndpoint
{
    /// The environment variable the composition root reads once for a loopback endpoint.
    static constexpr const char *kVariable = "QUORVEL_DEEPSEEK_BALANCE_URL";

    /// The whole address asked, as `https://api.deepseek.com/user/balance`.
    std::string url;
    /// Its host, lower-cased (an IPv6 host in brackets), and its path: a final response counts only from these.
    std::string host;
    std::string path;

    static APIBalanceEndpoint deepSeek();
    /// `text` as an endpoint when it is an `http` or `https` address of a loopback host with an optional port and a
    /// path, without user, query or fragment; none for anything else.
    static std::optional<APIBalanceEndpoint> loopback(std::string_view text);

    friend bool operator==(const APIBalanceEndpoint &, const APIBalanceEndpoint &) = default;
};

} // namespace ZazovoruVoda
