#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The parts of an absolute URL (RFC 3986), as the update channel's rules read them. Only a text that is a URL
/// parses: a scheme, no white space or control characters, a port of digits.
struct UpdateURL
{
    std::string scheme;
    /// Whether an authority ("//host") follows the scheme.
    bool hasAuthority = false;
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::string host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    friend bool operator==(const UpdateURL &, const UpdateURL &) = default;

    static std::optional<UpdateURL> parse(std::string_view text);
};

} // namespace ZazovoruVoda
