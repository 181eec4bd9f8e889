#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The components of an absolute address with an authority ("scheme://host:port/path?query#fragment"), read by
/// the strict RFC 3986 grammar: only ASCII, no space, every "%" followed by two hexadecimal digits, square
/// brackets only around an IP-literal host. Each component keeps its text as written.
struct WebAddress
{
    std::string scheme;
    /// The text before "@" in the authority; none when the address has no "@".
    std::optional<std::string> userInfo;
    /// The host as written, brackets included for an IP literal; may be empty.
    std::string host;
    /// The digits after ":" that follows the host; none when there is no ":", empty when nothing follows it.
    std::optional<std::string> port;
    /// Empty or beginning with "/".
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    /// None unless the whole text is an absolute address with an authority.
    static std::optional<WebAddress> parse(std::string_view text);

    /// An address the launcher may open: parses, its scheme (case-blind) is http or https, its host is not empty
    /// and it carries no user name or password.
    static std::optional<WebAddress> parseWeb(std::string_view text);

    /// True when the scheme, lower-cased, is "http" or "https", the host is not empty and there is no user info.
    bool isWeb() const;

    /// The address written back from its components; `parse(text).text() == text` for every accepted text.
    std::string text() const;

    /// Scheme, host and port (when it has digits) followed by "/": the site's root address.
    std::string origin() const;

    friend bool operator==(const WebAddress &, const WebAddress &) = default;
};

} // namespace ZazovoruVoda
