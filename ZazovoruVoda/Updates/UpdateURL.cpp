/*
 * Splits the text of an absolute URL into its parts and gives none at the first broken rule. The
 * characters are screened first; then the scheme is cut off at the first colon, the fragment and
 * query from the end, and the authority from the front, which leaves the path. Parts are copied as
 * written: nothing is percent-decoded, lower-cased or filled in with a default.
 */
#include "ZazovoruVoda/Updates/UpdateURL.h"

#include <cctype>

namespace ZazovoruVoda {

namespace {

bool isSchemeCharacter(char c, bool first)
{
    // The <cctype> functions are undefined for negative values, which a signed char gives for
    // bytes above 0x7F.
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u))
        return true;
    return !first && (std::isdigit(u) || c == '+' || c == '-' || c == '.');
}

/// Characters a URL text may not hold as they are: white space, controls, and the delimiters RFC 3986 excludes.
bool isForbidden(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F || c == '<' || c == '>' || c == '"' || c == '\\' || c == '^' || c == '`' ||
           c == '{' || c == '|' || c == '}';
}

} // namespace

std::optional<UpdateURL> UpdateURL::parse(std::string_view text)
{
    for (const char c : text)
        if (isForbidden(c))
            return std::nullopt;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    for (std::size_t index = 0; index < colon; ++index)
        if (!isSchemeCharacter(text[index], index == 0))
            return std::nullopt;

    UpdateURL url;
    url.scheme = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    // The fragment is cut before the query because it may itself hold a '?': "a:b#c?d" has the
    // fragment "c?d" and no query.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        url.query = std::string(rest.substr(question + 1));
        rest = rest.substr(0, question);
    }
    if (rest.substr(0, 2) == "//") {
        url.hasAuthority = true;
        rest = rest.substr(2);
        const auto slash = rest.find('/');
        std::string_view authority = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
        // The last '@' ends the user info, so an earlier one belongs to it: "a:b@c@h" gives user
        // "a", password "b@c" and host "h".
        if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
            const std::string_view userInfo = authority.substr(0, at);
            authority = authority.substr(at + 1);
            const auto separator = userInfo.find(':');
            url.user = std::string(userInfo.substr(0, separator));
            if (separator != std::string_view::npos)
                url.password = std::string(userInfo.substr(separator + 1));
        }
        std::string_view host = authority;
        std::string_view port;
        // A bracketed host has colons of its own, so the port is looked for only after the ']':
        // "[::1]:443" gives the host "[::1]", brackets kept, and port 443.
        if (!authority.empty() && authority.front() == '[') {
            const auto close = authority.find(']');
            if (close == std::string_view::npos)
                return std::nullopt;
            host = authority.substr(0, close + 1);
            const std::string_view after = authority.substr(close + 1);
            if (!after.empty()) {
                if (after.front() != ':')
                    return std::nullopt;
                port = after.substr(1);
            }
        } else if (const auto separator = authority.rfind(':'); separator != std::string_view::npos) {
            host = authority.substr(0, separator);
            port = authority.substr(separator + 1);
        }
        // Refuses an unbracketed host with a colon left in it, such as "a:b" from "a:b:80".
        if (host.find(':') != std::string_view::npos && host.front() != '[')
            return std::nullopt;
        url.host = std::string(host);
        if (!port.empty()) {
            // Five digits keep the value at 99999 or less, so it cannot overflow before the range
            // check. An empty port, as in "host:", skips this block and leaves the port absent.
            if (port.size() > 5)
                return std::nullopt;
            int value = 0;
            for (const char c : port) {
                if (!std::isdigit(static_cast<unsigned char>(c)))
                    return std::nullopt;
                value = value * 10 + (c - '0');
            }
            if (value > 65535)
                return std::nullopt;
            url.port = value;
        }
    }
    url.path = std::string(rest);
    return url;
}

} // namespace ZazovoruVoda
