#include "ZazovoruVoda/SpaceCleaning/XdgUserDirectories.h"

#include <fstream>
#include <sstream>

namespace ZazovoruVoda {

namespace {

struct Names
{
    std::string_view variable;
    std::string_view folder;
};

constexpr std::array<Names, XdgUserDirectories::kAllKeys.size()> kNames{{
    {"XDG_DESKTOP_DIR", "Desktop"},
    {"XDG_DOCUMENTS_DIR", "Documents"},
    {"XDG_DOWNLOAD_DIR", "Downloads"},
    {"XDG_MUSIC_DIR", "Music"},
    {"XDG_PICTURES_DIR", "Pictures"},
    {"XDG_VIDEOS_DIR", "Videos"},
    {"XDG_PUBLICSHARE_DIR", "Public"},
    {"XDG_TEMPLATES_DIR", "Templates"},
}};

// A file far beyond any real one is not read: the folder table is a few hundred bytes.
constexpr std::streamsize kMaximumFileBytes = 64 * 1024;

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string joined(std::string_view homePath, std::string_view name)
{
    std::string base(homePath == "/" ? std::string_view() : homePath);
    return base + "/" + std::string(name);
}

/// The quoted value with its backslash escapes undone; none when the quotes are not a pair around the whole rest.
std::optional<std::string> unquoted(std::string_view text)
{
    if (text.size() < 2 || text.front() != '"')
        return std::nullopt;
    std::string value;
    for (std::size_t index = 1; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '\\') {
            if (index + 1 >= text.size())
                return std::nullopt;
            value += text[++index];
        } else if (c == '"') {
            if (!trimmed(text.substr(index + 1)).empty())
                return std::nullopt;
            return value;
        } else {
            value += c;
        }
    }
    return std::nullopt;
}

} // namespace

XdgUserDirectories XdgUserDirectories::defaults(std::string_view homePath)
{
    XdgUserDirectories directories;
    for (const Key key : kAllKeys)
        directories.m_paths[static_cast<std::size_t>(key)] = joined(homePath, defaultName(key));
    return directories;
}

XdgUserDirectories XdgUserDirectories::parse(std::string_view text, std::string_view homePath)
{
    XdgUserDirectories directories = defaults(homePath);
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(line.substr(0, equals));
        std::size_t slot = kNames.size();
        for (std::size_t index = 0; index < kNames.size(); ++index)
            if (kNames[index].variable == name)
                slot = index;
        if (slot == kNames.size())
            continue;
        const auto value = unquoted(trimmed(line.substr(equals + 1)));
        if (!value)
            continue;
        constexpr std::string_view kHome = "$HOME";
        if (value->rfind(kHome, 0) == 0 && (value->size() == kHome.size() || (*value)[kHome.size()] == '/')) {
            std::string_view rest = std::string_view(*value).substr(kHome.size());
            while (!rest.empty() && rest.front() == '/')
                rest.remove_prefix(1);
            while (!rest.empty() && rest.back() == '/')
                rest.remove_suffix(1);
            // The home folder itself is how the desktop switches a folder off.
            if (rest.empty())
                directories.m_paths[slot].reset();
            else
                directories.m_paths[slot] = joined(homePath, rest);
        } else if (!value->empty() && value->front() == '/') {
            std::string path = *value;
            while (path.size() > 1 && path.back() == '/')
                path.pop_back();
            const std::string home(homePath);
            if (path == home)
                directories.m_paths[slot].reset();
            else
                directories.m_paths[slot] = std::move(path);
        }
    }
    return directories;
}

XdgUserDirectories XdgUserDirectories::read(std::string_view configHome, std::string_view homePath)
{
    std::ifstream file(joined(configHome, "user-dirs.dirs"), std::ios::binary);
    if (!file)
        return defaults(homePath);
    std::string text(static_cast<std::size_t>(kMaximumFileBytes), '\0');
    file.read(text.data(), kMaximumFileBytes);
    if (file.bad())
        return defaults(homePath);
    text.resize(static_cast<std::size_t>(file.gcount()));
    return parse(text, homePath);
}

std::string_view XdgUserDirectories::variableName(Key key)
{
    return kNames[static_cast<std::size_t>(key)].variable;
}

std::string_view XdgUserDirectories::defaultName(Key key)
{
    return kNames[static_cast<std::size_t>(key)].folder;
}

} // namespace ZazovoruVoda
