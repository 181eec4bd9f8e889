/*
 * Works out where the user's home folders are from the desktop's user-dirs.dirs file.
 * fromEnvironment picks the configuration folder, read loads the text, and parse turns it into the
 * map that path looks up. parse first gives every folder its default and lets valid lines replace
 * it, so a file that cannot be opened or a malformed line still leaves a usable result. The paths
 * come from text alone; whether a folder exists is not checked here.
 */
#include "QuorvelDarireri/SpaceCleaning/CleaningHomeFolders.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <utility>

namespace QuorvelDarireri {

namespace {

struct FolderKey
{
    CleaningHomeFolders::Folder folder;
    std::string_view key;
    std::string_view englishName;
};

// One row for each value of Folder. A folder added to the enum without a row would get no entry in
// m_paths, and path would report it as switched off.
constexpr std::array<FolderKey, 7> kKeys{{
    {CleaningHomeFolders::Folder::desktop, "XDG_DESKTOP_DIR", "Desktop"},
    {CleaningHomeFolders::Folder::documents, "XDG_DOCUMENTS_DIR", "Documents"},
    {CleaningHomeFolders::Folder::downloads, "XDG_DOWNLOAD_DIR", "Downloads"},
    {CleaningHomeFolders::Folder::music, "XDG_MUSIC_DIR", "Music"},
    {CleaningHomeFolders::Folder::pictures, "XDG_PICTURES_DIR", "Pictures"},
    {CleaningHomeFolders::Folder::publicShare, "XDG_PUBLICSHARE_DIR", "Public"},
    {CleaningHomeFolders::Folder::videos, "XDG_VIDEOS_DIR", "Videos"},
}};

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

/// The value of one line: a double-quoted "$HOME/..." or absolute path, with backslash escapes. None for any
/// other form, which the desktop's own tool never writes.
std::optional<std::string> unquoted(std::string_view value, const std::filesystem::path &home)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    value = value.substr(1, value.size() - 2);
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash yields the character after it; one at the very end has nothing to escape and
        // is kept.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        text.push_back(value[i]);
    }
    // $HOME must be a whole path component: with the home /home/u, $HOME/Music gives
    // /home/u/Music, while $HOMEwork is refused.
    if (text.rfind("$HOME", 0) == 0) {
        std::string rest = text.substr(5);
        if (!rest.empty() && rest.front() != '/')
            return std::nullopt;
        return home.string() + rest;
    }
    if (text.empty() || text.front() != '/')
        return std::nullopt;
    return text;
}

std::string withoutTrailingSlashes(std::string text)
{
    // The size test keeps the root path from becoming empty.
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

} // namespace

CleaningHomeFolders CleaningHomeFolders::parse(std::string_view text, const std::filesystem::path &home)
{
    CleaningHomeFolders folders;
    folders.m_home = home;
    for (const FolderKey &key : kKeys)
        folders.m_paths[key.folder] = home / std::string(key.englishName);
    std::size_t start = 0;
    // An empty text gets one pass that finds an empty line. After the last line start is size + 1,
    // which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = trimmed(line.substr(0, equals));
        for (const FolderKey &key : kKeys) {
            if (name != key.key)
                continue;
            const std::optional<std::string> value = unquoted(trimmed(line.substr(equals + 1)), home);
            // A refused value leaves what the folder had, be it the default or the value of an
            // earlier line. Of several valid lines for one key the last wins.
            if (!value)
                break;
            const std::string folder =
                withoutTrailingSlashes(std::filesystem::path(*value).lexically_normal().string());
            // Both sides are brought to one form before they are compared: "$HOME/" becomes
            // /home/u/ and then /home/u, equals the home and is stored as no folder.
            const std::string homeText = withoutTrailingSlashes(home.lexically_normal().string());
            folders.m_paths[key.folder] =
                folder == homeText ? std::nullopt : std::optional<std::filesystem::path>(folder);
        }
    }
    return folders;
}

CleaningHomeFolders CleaningHomeFolders::read(const std::filesystem::path &home,
                                              const std::filesystem::path &configHome)
{
    const std::filesystem::path folder = configHome.empty() ? home / ".config" : configHome;
    std::ifstream file(folder / "user-dirs.dirs", std::ios::binary);
    if (!file)
        return parse({}, home);
    // The file is a few hundred bytes; a huge one is not the desktop's and is read only up to a bound.
    constexpr std::size_t kMaximumBytes = 65'536;
    std::string buffer(kMaximumBytes, '\0');
    file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    // Reaching the end of the file early sets the stream's fail state, but gcount still tells the
    // bytes read. Without the resize the parser would also see the zero padding.
    buffer.resize(static_cast<std::size_t>(file.gcount()));
    return parse(buffer, home);
}

CleaningHomeFolders CleaningHomeFolders::fromEnvironment(const std::filesystem::path &home)
{
    const char *configHome = std::getenv("XDG_CONFIG_HOME");
    // XDG: a relative value is invalid and ignored.
    if (configHome && configHome[0] == '/')
        return read(home, configHome);
    // Unset, empty and relative values all end here, and read then uses .config under home.
    return read(home, {});
}

std::optional<std::filesystem::path> CleaningHomeFolders::path(Folder folder) const
{
    const auto found = m_paths.find(folder);
    return found == m_paths.end() ? std::nullopt : found->second;
}

} // namespace QuorvelDarireri
