#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include "ZazovoruVoda/Foundation/CodingError.h"

#include <cctype>

namespace ZazovoruVoda {

namespace {

// The characters a path keeps unescaped in its URL text: letters, digits and "!$&'()*+,-./:;=@_~".
bool isPathCharacter(unsigned char character)
{
    if (std::isalnum(character) != 0 && character < 0x80)
        return true;
    switch (character) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '.':
    case '/':
    case ':':
    case ';':
    case '=':
    case '@':
    case '_':
    case '~':
        return true;
    default:
        return false;
    }
}

int hexValue(char character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecoded(std::string_view text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char character = text[index];
        if (character != '%') {
            decoded.push_back(character);
            continue;
        }
        if (index + 2 >= text.size())
            return std::nullopt;
        const int high = hexValue(text[index + 1]);
        const int low = hexValue(text[index + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        index += 2;
    }
    return decoded;
}

bool hasScheme(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    if (std::isalpha(static_cast<unsigned char>(text[0])) == 0)
        return false;
    for (std::size_t index = 1; index < colon; ++index) {
        const auto character = static_cast<unsigned char>(text[index]);
        if (std::isalnum(character) == 0 && character != '+' && character != '-' && character != '.')
            return false;
    }
    return true;
}

bool startsWithCaseInsensitive(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t index = 0; index < prefix.size(); ++index)
        if (std::tolower(static_cast<unsigned char>(text[index])) != prefix[index])
            return false;
    return true;
}

// An absolute path with single slashes and no trailing slash (except the root itself).
std::string normalisedPath(std::string_view path)
{
    std::string result = "/";
    for (const char character : path) {
        if (character == '/' && result.back() == '/')
            continue;
        result.push_back(character);
    }
    if (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

} // namespace

const std::string &SpaceCleaningURL::emptyText()
{
    static const std::string empty;
    return empty;
}

SpaceCleaningURL SpaceCleaningURL::fileURL(std::string_view path, bool isDirectory)
{
    SpaceCleaningURL url;
    url.m_isFile = true;
    url.m_isDirectory = isDirectory || (!path.empty() && path.back() == '/') || path.empty();
    url.m_text = SharedText(normalisedPath(path));
    if (*url.m_text == "/")
        url.m_isDirectory = true;
    return url;
}

std::optional<SpaceCleaningURL> SpaceCleaningURL::parse(std::string_view text)
{
    if (!hasScheme(text))
        return std::nullopt;
    for (const char character : text)
        if (static_cast<unsigned char>(character) <= 0x20 || character == 0x7F)
            return std::nullopt;
    if (!startsWithCaseInsensitive(text, "file:")) {
        SpaceCleaningURL url;
        url.m_text = SharedText(std::string(text));
        return url;
    }
    std::string_view rest = text.substr(5);
    if (rest.substr(0, 2) != "//")
        return std::nullopt;
    rest.remove_prefix(2);
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = rest.substr(0, slash);
    if (!host.empty() && !startsWithCaseInsensitive(host, "localhost"))
        return std::nullopt;
    if (!host.empty() && host.size() != 9)
        return std::nullopt;
    const std::string_view encoded = rest.substr(slash);
    if (encoded.find_first_of("?#") != std::string_view::npos)
        return std::nullopt;
    const auto decoded = percentDecoded(encoded);
    if (!decoded || decoded->find('\0') != std::string::npos)
        return std::nullopt;
    return fileURL(*decoded, decoded->back() == '/');
}

std::string SpaceCleaningURL::absoluteString() const
{
    const std::string &stored = text();
    if (!m_isFile)
        return stored;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "file://";
    text.reserve(text.size() + stored.size() + 1);
    for (const char character : stored) {
        const auto byte = static_cast<unsigned char>(character);
        if (isPathCharacter(byte)) {
            text.push_back(character);
        } else {
            text.push_back('%');
            text.push_back(kHex[byte >> 4]);
            text.push_back(kHex[byte & 0x0F]);
        }
    }
    if (m_isDirectory && stored != "/")
        text.push_back('/');
    return text;
}

std::string SpaceCleaningURL::lastPathComponent() const
{
    const std::string &stored = text();
    if (!m_isFile)
        return {};
    if (stored == "/")
        return "/";
    return stored.substr(stored.rfind('/') + 1);
}

std::string SpaceCleaningURL::pathExtension() const
{
    const std::string name = lastPathComponent();
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

SpaceCleaningURL SpaceCleaningURL::deletingLastPathComponent() const
{
    const std::string &stored = text();
    if (!m_isFile || stored == "/")
        return *this;
    const auto slash = stored.rfind('/');
    return fileURL(slash == 0 ? std::string_view("/") : std::string_view(stored).substr(0, slash), true);
}

SpaceCleaningURL SpaceCleaningURL::appendingPathComponent(std::string_view component, bool isDirectory) const
{
    const std::string &stored = text();
    if (!m_isFile)
        return *this;
    if (!component.empty() && component.find('/') == std::string_view::npos) {
        // One plain name below a stored (already normalised) path: the joined text is normalised as it stands.
        // Scans append every entry they list, so the character-by-character pass is skipped here.
        SpaceCleaningURL url;
        url.m_isFile = true;
        url.m_isDirectory = isDirectory;
        std::string joined;
        joined.reserve(stored.size() + 1 + component.size());
        if (stored != "/")
            joined.append(stored);
        joined.push_back('/');
        joined.append(component);
        url.m_text = SharedText(std::move(joined));
        return url;
    }
    std::string joined = stored;
    joined.push_back('/');
    joined.append(component);
    return fileURL(joined, isDirectory);
}

SpaceCleaningURL SpaceCleaningURL::standardized() const
{
    if (!m_isFile)
        return *this;
    // A stored path is already absolute with single slashes and no trailing one; without a "." or ".." component
    // it is its own standard form, and lists of results ask this of every row.
    {
        const std::string &stored = text();
        bool plain = stored.size() > 1 && stored.front() == '/' && stored.back() != '/';
        for (std::size_t start = 1; plain && start <= stored.size();) {
            std::size_t end = stored.find('/', start);
            if (end == std::string::npos)
                end = stored.size();
            const std::string_view component = std::string_view(stored).substr(start, end - start);
            plain = !component.empty() && component != "." && component != "..";
            start = end + 1;
        }
        if (plain)
            return *this;
    }
    std::vector<std::string> kept;
    for (auto &component : pathComponents()) {
        if (component == ".")
            continue;
        if (component == "..") {
            if (!kept.empty())
                kept.pop_back();
            continue;
        }
        kept.push_back(std::move(component));
    }
    std::string joined;
    for (const auto &component : kept)
        joined += "/" + component;
    return fileURL(joined.empty() ? std::string("/") : joined, m_isDirectory);
}

std::vector<std::string> SpaceCleaningURL::pathComponents() const
{
    const std::string &stored = text();
    std::vector<std::string> components;
    if (!m_isFile)
        return components;
    std::size_t start = 1;
    while (start < stored.size()) {
        auto end = stored.find('/', start);
        if (end == std::string::npos)
            end = stored.size();
        if (end > start)
            components.push_back(stored.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

SpaceCleaningURL SpaceCleaningURL::fromJson(const Json &json, const std::string &path)
{
    const auto text = JsonCodec<std::string>::decode(json, path);
    if (auto url = parse(text))
        return *url;
    throw DecodingError(DecodingError::Kind::dataCorrupted, path, "不是有效的地址“" + text + "”。");
}

} // namespace ZazovoruVoda
