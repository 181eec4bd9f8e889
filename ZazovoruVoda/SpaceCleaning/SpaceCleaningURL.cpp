/*
 * Keeps an address as one text with flags for file and directory, and converts it between plain
 * path, URL text and JSON. File paths pass through normalisedPath or are joined from parts that
 * are already normalised, so the other methods can rely on a leading slash, single slashes and no
 * trailing one. parse undoes the escaping that absoluteString applies. Siblings is the bulk route
 * for one folder's entries: it packs many texts into reference-counted blocks, which outlive the
 * builder while URLs still use them.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningURL.h"

#include "ZazovoruVoda/Foundation/CodingError.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ZazovoruVoda {

namespace {

// The characters a path keeps unescaped in its URL text: letters, digits and "!$&'()*+,-./:;=@_~".
bool isPathCharacter(unsigned char character)
{
    // isalnum follows the C locale in force, so the limit of 0x80 keeps the bytes of multi-byte
    // characters escaped whatever the locale.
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
    // Percent, question mark and hash fall here; escaped, they cannot be mistaken for an escape, a
    // query or a fragment when parse reads the text.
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

// Decodes in one pass, so an escaped percent sign is not decoded twice: %2541 gives %41, not A. A
// cut-off or non-hexadecimal escape, such as %4 or %zz, fails the whole text.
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
    // Starting from a slash makes a relative path absolute: a//b/ becomes /a/b, and an empty path
    // becomes the root. Dot components are kept; standardized resolves them.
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

SpaceCleaningURL::SharedText::SharedText(std::string_view text, bool isFile, bool isDirectory)
{
    if (text.size() > kMaximumSize)
        throw std::length_error("a location text is too long");
    // One allocation holds the owner with its reference count, the entry, the characters and a
    // closing zero byte. The count starts at 1 for this object.
    auto *block = static_cast<unsigned char *>(::operator new(sizeof(Owner) + sizeof(Entry) + text.size() + 1));
    new (block) Owner{{1}};
    Entry *entry = place(block + sizeof(Owner), sizeof(Owner), text.size(), isFile, isDirectory);
    if (!text.empty())
        std::memcpy(entry + 1, text.data(), text.size());
    m_entry = entry;
}

SpaceCleaningURL::SharedText::Entry *SpaceCleaningURL::SharedText::place(unsigned char *at, std::size_t ownerOffset,
                                                                         std::size_t size, bool isFile,
                                                                         bool isDirectory)
{
    // The offset leads from the entry back to the owner of its block, however far in the entry
    // lies. The size is shifted up by two bits to make room for the flags, so a size of 5 is
    // stored as 20 plus the flags.
    auto *entry =
        new (at) Entry{static_cast<std::uint32_t>(ownerOffset),
                       static_cast<std::uint32_t>(size << 2) | (isFile ? kFile : 0U) | (isDirectory ? kDirectory : 0U)};
    reinterpret_cast<char *>(entry + 1)[size] = '\0';
    return entry;
}

namespace {

/// A folder's entries share allocations of up to this size, so one entry kept long after its siblings holds
/// little besides itself.
constexpr std::size_t kSiblingBlockBytes = 16 * 1024;

} // namespace

// The root is kept as an empty parent, so that a child becomes /name and not //name.
SpaceCleaningURL::Siblings::Siblings(const SpaceCleaningURL &directory, std::size_t count, std::size_t nameBytes)
    : m_parent(directory.path() == "/" ? std::string_view() : std::string_view(directory.path())),
      m_directory(directory), m_remainingCount(count), m_remainingBytes(nameBytes)
{
}

SpaceCleaningURL::Siblings::~Siblings()
{
    releaseBlock();
}

void SpaceCleaningURL::Siblings::releaseBlock()
{
    // Drops the builder's own reference. The memory is freed here only when no URL still uses the
    // block; otherwise it stays for those URLs.
    if (m_block != nullptr &&
        reinterpret_cast<SharedText::Owner *>(m_block)->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        ::operator delete(m_block);
    m_block = nullptr;
}

SpaceCleaningURL SpaceCleaningURL::Siblings::child(std::string_view name, bool isDirectory)
{
    // Such a name, or a directory that is not a file URL, takes the ordinary route, which copes
    // with empty and multi-part components.
    if (!m_directory.isFileURL() || name.empty() || name.find('/') != std::string_view::npos)
        return m_directory.appendingPathComponent(name, isDirectory);
    constexpr std::size_t kAlignment = alignof(SharedText::Entry);
    const auto entryBytes = [&](std::size_t nameSize) {
        const std::size_t bytes = sizeof(SharedText::Entry) + m_parent.size() + 1 + nameSize + 1;
        return (bytes + kAlignment - 1) / kAlignment * kAlignment;
    };
    const std::size_t needed = entryBytes(name.size());
    // The ordinary route then throws length_error from the SharedText constructor.
    if (m_parent.size() + 1 + name.size() > SharedText::kMaximumSize)
        return m_directory.appendingPathComponent(name, isDirectory);
    if (m_block == nullptr || m_used + needed > m_capacity) {
        // Room for the entries still to come (their names as announced), up to one block.
        const std::size_t remaining = m_remainingCount * entryBytes(0) + m_remainingBytes;
        // The announced totals are an estimate, capped at 16 KiB. The outer max makes the block
        // hold at least the current entry, even if it is longer than the cap or more names arrive
        // than were announced.
        const std::size_t capacity = std::max(sizeof(SharedText::Owner) + needed,
                                              std::min(sizeof(SharedText::Owner) + remaining, kSiblingBlockBytes));
        releaseBlock();
        m_block = static_cast<unsigned char *>(::operator new(capacity));
        new (m_block) SharedText::Owner{{1}};
        m_used = sizeof(SharedText::Owner);
        m_capacity = capacity;
    }
    SharedText::Entry *entry =
        SharedText::place(m_block + m_used, m_used, m_parent.size() + 1 + name.size(), true, isDirectory);
    char *characters = reinterpret_cast<char *>(entry + 1);
    if (!m_parent.empty())
        std::memcpy(characters, m_parent.data(), m_parent.size());
    characters[m_parent.size()] = '/';
    std::memcpy(characters + m_parent.size() + 1, name.data(), name.size());
    m_used += needed;
    // Clamped at zero, because extra children would otherwise wrap the unsigned counters to huge
    // values.
    m_remainingCount -= std::min<std::size_t>(m_remainingCount, 1);
    m_remainingBytes -= std::min(m_remainingBytes, name.size());
    // This reference belongs to the returned URL. Relaxed order is enough, since the builder's own
    // reference keeps the block from being freed meanwhile.
    reinterpret_cast<SharedText::Owner *>(m_block)->references.fetch_add(1, std::memory_order_relaxed);
    SpaceCleaningURL url;
    url.m_text = SharedText(entry);
    return url;
}

SpaceCleaningURL SpaceCleaningURL::fileURL(std::string_view path, bool isDirectory)
{
    SpaceCleaningURL url;
    const std::string normalised = normalisedPath(path);
    // Normalising drops the trailing slash, so the flag has to remember it: /a/ is stored as /a
    // marked as a directory, even when isDirectory is false.
    const bool directory = isDirectory || (!path.empty() && path.back() == '/') || path.empty() || normalised == "/";
    url.m_text = SharedText(normalised, true, directory);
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
        url.m_text = SharedText(text, false, false);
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
    // The test above is a prefix test; the length of 9 then leaves exactly localhost and refuses
    // localhost2.
    if (!host.empty() && host.size() != 9)
        return std::nullopt;
    const std::string_view encoded = rest.substr(slash);
    // Looked for before decoding, so that %3F or %23 in a file name is still accepted.
    if (encoded.find_first_of("?#") != std::string_view::npos)
        return std::nullopt;
    const auto decoded = percentDecoded(encoded);
    // A zero byte would cut the path short in system calls that take C strings.
    if (!decoded || decoded->find('\0') != std::string::npos)
        return std::nullopt;
    return fileURL(*decoded, decoded->back() == '/');
}

std::string SpaceCleaningURL::absoluteString() const
{
    const std::string_view stored = text();
    if (!isFileURL())
        return std::string(stored);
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
    // Puts back the slash that the stored path lacks: the directory /a b ends as /a%20b/, while
    // the root already ends in one.
    if (hasDirectoryPath() && stored != "/")
        text.push_back('/');
    return text;
}

std::string SpaceCleaningURL::lastPathComponent() const
{
    const std::string_view stored = text();
    if (!isFileURL())
        return {};
    if (stored == "/")
        return "/";
    return std::string(stored.substr(stored.rfind('/') + 1));
}

std::string SpaceCleaningURL::pathExtension() const
{
    const std::string name = lastPathComponent();
    const auto dot = name.rfind('.');
    // A leading or closing dot marks no extension: .profile gives an empty text, and a.tar.gz
    // gives gz.
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

SpaceCleaningURL SpaceCleaningURL::deletingLastPathComponent() const
{
    const std::string_view stored = text();
    if (!isFileURL() || stored == "/")
        return *this;
    const auto slash = stored.rfind('/');
    return fileURL(slash == 0 ? std::string_view("/") : std::string_view(stored).substr(0, slash), true);
}

SpaceCleaningURL SpaceCleaningURL::appendingPathComponent(std::string_view component, bool isDirectory) const
{
    const std::string_view stored = text();
    if (!isFileURL())
        return *this;
    if (!component.empty() && component.find('/') == std::string_view::npos) {
        // One plain name below a stored (already normalised) path: the joined text is normalised as it stands.
        // Scans append every entry they list, so the character-by-character pass is skipped here.
        SpaceCleaningURL url;
        std::string joined;
        joined.reserve(stored.size() + 1 + component.size());
        if (stored != "/")
            joined.append(stored);
        joined.push_back('/');
        joined.append(component);
        url.m_text = SharedText(joined, true, isDirectory);
        return url;
    }
    // Reached for an empty component or one with slashes; fileURL then collapses doubled slashes,
    // so b//c below /a gives /a/b/c.
    std::string joined(stored);
    joined.push_back('/');
    joined.append(component);
    return fileURL(joined, isDirectory);
}

SpaceCleaningURL SpaceCleaningURL::standardized() const
{
    if (!isFileURL())
        return *this;
    // A stored path is already absolute with single slashes and no trailing one; without a "." or ".." component
    // it is its own standard form, and lists of results ask this of every row.
    {
        const std::string_view stored = text();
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
        // A parent step at the root has nothing to remove and is dropped, so /a/../../b becomes
        // /b. This works on the text alone and does not follow symbolic links.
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
    return fileURL(joined.empty() ? std::string("/") : joined, hasDirectoryPath());
}

// Lists the names without the root slash: /a/b gives a and b, and the root gives an empty list.
std::vector<std::string> SpaceCleaningURL::pathComponents() const
{
    const std::string_view stored = text();
    std::vector<std::string> components;
    if (!isFileURL())
        return components;
    std::size_t start = 1;
    while (start < stored.size()) {
        auto end = stored.find('/', start);
        if (end == std::string::npos)
            end = stored.size();
        if (end > start)
            components.emplace_back(stored.substr(start, end - start));
        start = end + 1;
    }
    return components;
}

SpaceCleaningURL SpaceCleaningURL::fromJson(const Json &json, const std::string &path)
{
    const auto text = JsonCodec<std::string>::decode(json, path);
    // parse reports a bad text as nullopt; here it becomes an error that carries the JSON path.
    if (auto url = parse(text))
        return *url;
    throw DecodingError(DecodingError::Kind::dataCorrupted, path, "不是有效的地址“" + text + "”。");
}

} // namespace ZazovoruVoda
