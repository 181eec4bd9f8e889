/*
 * Finds the desktop entry file that handles a content type and starts the command it describes.
 * open() gets the file from defaultApplication(), which tries the ids named in the mimeapps.list
 * files first and scans the application folders only when none of those ids leads to a readable
 * entry. The folder lists fixed at construction set the precedence, earlier folders winning.
 * Nothing is cached between calls, so a changed list or entry counts from the next call on.
 */
#include "QuorvelDarireri/Platform/Linux/XdgDefaultApplicationOpener.h"

#include "ZazovoruVoda/Launcher/DesktopEntry.h"

#include <QProcess>
#include <QStringList>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace QuorvelDarireri {

namespace {

/// The desktop files larger than this are not desktop files.
constexpr std::uintmax_t kMaximumOpenerEntryBytes = 1 << 20;

std::optional<std::string> readEntryFile(const std::filesystem::path &path)
{
    std::error_code error;
    // The error_code overloads keep a missing file from throwing. When the size cannot be read,
    // file_size gives the largest uintmax_t, which is over the limit too, so that case also ends
    // in none.
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) > kMaximumOpenerEntryBytes)
        return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Drops blanks wherever they stand in an item and skips empty items: "a.desktop; b.desktop;;"
// gives a.desktop and b.desktop. The last item needs no closing semicolon.
std::vector<std::string> splitDesktopList(const std::string &value)
{
    std::vector<std::string> items;
    std::string item;
    for (const char c : value) {
        if (c == ';') {
            if (!item.empty())
                items.push_back(item);
            item.clear();
        } else if (c != ' ' && c != '\t' && c != '\r') {
            item += c;
        }
    }
    if (!item.empty())
        items.push_back(item);
    return items;
}

/// The desktop ids a `mimeapps.list` names under `[Default Applications]` for the type.
std::vector<std::string> mimeDefaultsIn(const std::string &text, const std::string &mimeType)
{
    std::istringstream lines(text);
    std::string line;
    bool inDefaults = false;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with('[')) {
            // Any other header ends the section, so the same type listed under another group is
            // not taken for a default.
            inDefaults = line == "[Default Applications]";
            continue;
        }
        if (!inDefaults)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        // The first line with this key decides; a later duplicate in the same text is not merged
        // in.
        if (key == mimeType)
            return splitDesktopList(line.substr(equals + 1));
    }
    return {};
}

std::vector<std::filesystem::path> xdgPathList(const char *variable, const char *fallback)
{
    const char *value = std::getenv(variable);
    // A variable that is set but empty counts as unset.
    std::string text = value && *value ? value : fallback;
    std::vector<std::filesystem::path> paths;
    std::string item;
    std::istringstream parts(text);
    // Only absolute parts are kept: "/a::b:/c" gives /a and /c. A value without any absolute part
    // gives an empty list, not the fallback.
    while (std::getline(parts, item, ':'))
        if (!item.empty() && item.front() == '/')
            paths.emplace_back(item);
    return paths;
}

std::filesystem::path xdgHomeFolder(const char *variable, const char *relative)
{
    // A relative value is ignored like an unset one, and the folder is then built below HOME.
    if (const char *value = std::getenv(variable); value && *value == '/')
        return value;
    const char *home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / relative;
}

std::string openerLocale()
{
    // The first variable that is set and not empty wins, so LC_ALL overrides LANG.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char *value = std::getenv(variable); value && *value)
            return value;
    return "C";
}

} // namespace

XdgDefaultApplicationOpener::Folders XdgDefaultApplicationOpener::Folders::fromEnvironment()
{
    Folders folders;
    // The user's own folder goes in first because the searches stop at the first match.
    folders.configFolders.push_back(xdgHomeFolder("XDG_CONFIG_HOME", ".config"));
    for (auto &path : xdgPathList("XDG_CONFIG_DIRS", "/etc/xdg"))
        folders.configFolders.push_back(std::move(path));
    folders.dataFolders.push_back(xdgHomeFolder("XDG_DATA_HOME", ".local/share"));
    for (auto &path : xdgPathList("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))
        folders.dataFolders.push_back(std::move(path));
    return folders;
}

XdgDefaultApplicationOpener::XdgDefaultApplicationOpener(Folders folders, Launch launch)
    : m_folders(std::move(folders)), m_launch(std::move(launch))
{
    // An empty function is replaced here, so open() can call m_launch without checking it.
    if (!m_launch)
        m_launch = [](const std::string &program, const std::vector<std::string> &arguments) {
            QStringList list;
            for (const auto &argument : arguments)
                list.append(QString::fromStdString(argument));
            return QProcess::startDetached(QString::fromStdString(program), list);
        };
}

std::optional<std::filesystem::path> XdgDefaultApplicationOpener::findEntry(const std::string &desktopId) const
{
    // A desktop id never names a path: one with a slash or a parent step is not looked up.
    if (desktopId.empty() || desktopId.find('/') != std::string::npos || desktopId.starts_with('.') ||
        !desktopId.ends_with(".desktop"))
        return std::nullopt;
    for (const auto &folder : m_folders.dataFolders) {
        const auto candidate = folder / "applications" / desktopId;
        // The candidate is read, not just tested for existence, so an unreadable or oversized
        // entry does not hide a usable one of the same name in a later folder.
        if (readEntryFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> XdgDefaultApplicationOpener::defaultApplication(const std::string &mimeType) const
{
    std::vector<std::filesystem::path> lists;
    for (const auto &folder : m_folders.configFolders)
        lists.push_back(folder / "mimeapps.list");
    for (const auto &folder : m_folders.dataFolders)
        lists.push_back(folder / "applications" / "mimeapps.list");
    // An id without a readable entry is passed over, not treated as a failure. If the first list
    // names x.desktop;y.desktop and only y.desktop is installed, y.desktop is returned; if neither
    // is, the next list is tried.
    for (const auto &list : lists) {
        const auto text = readEntryFile(list);
        if (!text)
            continue;
        for (const auto &id : mimeDefaultsIn(*text, mimeType))
            if (auto entry = findEntry(id))
                return entry;
    }

    // No default named: the first listed application that declares the type, in folder precedence and name order.
    std::set<std::string> seen;
    for (const auto &folder : m_folders.dataFolders) {
        // A missing applications folder sets the error and gives an empty iteration, so the search
        // goes on with the next folder.
        std::error_code error;
        // Directory iteration has no defined order; the sorted set makes the choice repeatable.
        std::set<std::filesystem::path> files;
        for (const auto &item : std::filesystem::directory_iterator(folder / "applications", error))
            if (item.path().extension() == ".desktop")
                files.insert(item.path());
        for (const auto &file : files) {
            // The name is recorded before the entry is judged, so an unlisted or unparsable entry
            // in an earlier folder still masks the one of the same name in a later folder.
            if (!seen.insert(file.filename().string()).second)
                continue;
            const auto text = readEntryFile(file);
            const auto entry = text ? ZazovoruVoda::DesktopEntry::parse(*text) : std::nullopt;
            if (!entry || !entry->isListedApplication())
                continue;
            const auto types = splitDesktopList(entry->value("MimeType").value_or(""));
            if (std::find(types.begin(), types.end(), mimeType) != types.end())
                return file;
        }
    }
    return std::nullopt;
}

bool XdgDefaultApplicationOpener::open(const std::string &mimeType) const
{
    const auto path = defaultApplication(mimeType);
    if (!path)
        return false;
    // defaultApplication() hands back only a path, so the file is read anew and may have gone or
    // changed since; both steps can still give none.
    const auto text = readEntryFile(*path);
    const auto entry = text ? ZazovoruVoda::DesktopEntry::parse(*text) : std::nullopt;
    if (!entry)
        return false;
    const auto command = entry->commandLine(path->string(), openerLocale());
    if (!command || command->empty())
        return false;
    // The first element is the program and the rest its arguments; begin() + 1 is valid only
    // because an empty command was turned away above.
    const std::vector<std::string> arguments(command->begin() + 1, command->end());
    return m_launch(command->front(), arguments);
}

} // namespace QuorvelDarireri
