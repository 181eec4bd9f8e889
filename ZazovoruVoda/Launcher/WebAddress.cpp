#include "ZazovoruVoda/Launcher/WebAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace ZazovoruVoda {
namespace {

bool isAlpha(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isUnreserved(char c)
{
    return isAlpha(c) || isDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(char c)
{
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
        return true;
    default:
        return false;
    }
}

/// True when every character is one of `allowed` or a well-formed percent escape.
template <class Allowed> bool consistsOf(std::string_view text, Allowed allowed)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
                return false;
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

// Non-ASCII text (UTF-8 bytes) is accepted in the path, query and fragment as in an IRI: people paste addresses
// such as https://zh.wikipedia.org/wiki/中文, and the opener encodes them on the way out.
bool isPathCharacter(char c)
{
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/' ||
           static_cast<unsigned char>(c) >= 0x80;
}

bool isQueryCharacter(char c)
{
    return isPathCharacter(c) || c == '?';
}

bool isValidScheme(std::string_view scheme)
{
    if (scheme.empty() || !isAlpha(scheme.front()))
        return false;
    for (const char c : scheme)
        if (!isAlpha(c) && !isDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    return true;
}

/// The inside of "[...]": an IPv6 address or an IPvFuture literal ("v1.xyz").
bool isValidIpLiteral(std::string_view inside)
{
    if (!inside.empty() && (inside.front() == 'v' || inside.front() == 'V')) {
        const auto dot = inside.find('.');
        if (dot == std::string_view::npos || dot == 1 || dot + 1 == inside.size())
            return false;
        for (const char c : inside.substr(1, dot - 1))
            if (!isHexDigit(c))
                return false;
        for (const char c : inside.substr(dot + 1))
            if (!isUnreserved(c) && !isSubDelimiter(c) && c != ':')
                return false;
        return true;
    }
    for (const char c : inside)
        if (!isHexDigit(c) && c != ':' && c != '.')
            return false;
    const std::string address(inside);
    in6_addr parsed{};
    return inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

bool parseAuthority(std::string_view authority, WebAddress &address)
{
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        if (!consistsOf(userInfo, [](char c) { return isUnreserved(c) || isSubDelimiter(c) || c == ':'; }))
            return false;
        address.userInfo = std::string(userInfo);
        authority.remove_prefix(at + 1);
    }

    std::string_view rest;
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos || !isValidIpLiteral(authority.substr(1, close - 1)))
            return false;
        address.host = std::string(authority.substr(0, close + 1));
        rest = authority.substr(close + 1);
    } else {
        const auto colon = authority.find(':');
        const std::string_view host = authority.substr(0, colon);
        if (!consistsOf(host, [](char c) { return isUnreserved(c) || isSubDelimiter(c); }))
            return false;
        address.host = std::string(host);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }

    if (rest.empty())
        return true;
    if (rest.front() != ':')
        return false;
    rest.remove_prefix(1);
    for (const char c : rest)
        if (!isDigit(c))
            return false;
    address.port = std::string(rest);
    return true;
}

} // namespace

std::optional<WebAddress> WebAddress::parse(std::string_view text)
{
    WebAddress address;

    const auto colon = text.find(':');
    if (colon == std::string_view::npos || !isValidScheme(text.substr(0, colon)))
        return std::nullopt;
    address.scheme = std::string(text.substr(0, colon));
    text.remove_prefix(colon + 1);

    // Without "//" there is no authority and so no host to open.
    if (text.substr(0, 2) != "//")
        return std::nullopt;
    text.remove_prefix(2);

    const auto authorityEnd = text.find_first_of("/?#");
    if (!parseAuthority(text.substr(0, authorityEnd), address))
        return std::nullopt;
    text = authorityEnd == std::string_view::npos ? std::string_view() : text.substr(authorityEnd);

    const auto hash = text.find('#');
    if (hash != std::string_view::npos) {
        const std::string_view fragment = text.substr(hash + 1);
        if (!consistsOf(fragment, isQueryCharacter))
            return std::nullopt;
        address.fragment = std::string(fragment);
        text = text.substr(0, hash);
    }

    const auto question = text.find('?');
    if (question != std::string_view::npos) {
        const std::string_view query = text.substr(question + 1);
        if (!consistsOf(query, isQueryCharacter))
            return std::nullopt;
        address.query = std::string(query);
        text = text.substr(0, question);
    }

    if (!consistsOf(text, isPathCharacter))
        return std::nullopt;
    address.path = std::string(text);
    return address;
}

std::optional<WebAddress> WebAddress::parseWeb(std::string_view text)
{
    auto address = parse(text);
    if (!address || !address->isWeb())
        return std::nullopt;
    return address;
}

bool WebAddress::isWeb() const
{
    std::string lowered = scheme;
    for (char &c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return (lowered == "http" || lowered == "https") && !host.empty() && !userInfo;
}

std::string WebAddress::text() const
{
    std::string out = scheme + "://";
    if (userInfo)
        out += *userInfo + "@";
    out += host;
    if (port)
        out += ":" + *port;
    out += path;
    if (query)
        out += "?" + *query;
    if (fragment)
        out += "#" + *fragment;
    return out;
}

std::string WebAddress::origin() const
{
    std::string out = scheme + "://" + host;
    if (port && !port->empty())
        out += ":" + *port;
    return out + "/";
}

} // namespace ZazovoruVoda
