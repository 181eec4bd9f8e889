#include "QuorvelDarireri/Platform/Linux/XdgApplicationFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace QuorvelDarireri {
namespace {

std::vector<std::string> splitList(const std::string &text)
{
    std::vector<std::string> items;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ':')) {
        // Relative entries are invalid in these variables and would make the result depend on the working folder.
        if (!item.empty() && item.front() == '/')
            items.push_back(item);
    }
    return items;
}

std::string withoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

void appendUnique(std::vector<std::string> &list, const std::string &path)
{
    const std::string clean = withoutTrailingSlash(path);
    if (std::find(list.begin(), list.end(), clean) == list.end())
        list.push_back(clean);
}

} // namespace

XdgApplicationFolders::XdgApplicationFolders()
    : XdgApplicationFolders([](const std::string &name) -> std::optional<std::string> {
          const char *value = std::getenv(name.c_str());
          return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
      })
{
}

XdgApplicationFolders::XdgApplicationFolders(Environment environment) : m_environment(std::move(environment)) {}

std::string XdgApplicationFolders::home() const
{
    if (const auto value = m_environment("HOME"); value && !value->empty() && value->front() == '/')
        return withoutTrailingSlash(*value);
    if (const passwd *entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return withoutTrailingSlash(entry->pw_dir);
    return "/";
}

std::string XdgApplicationFolders::dataHome() const
{
    if (const auto value = m_environment("XDG_DATA_HOME"); value && !value->empty() && value->front() == '/')
        return withoutTrailingSlash(*value);
    return home() + "/.local/share";
}

std::vector<std::string> XdgApplicationFolders::desktopEntryFolders() const
{
    std::vector<std::string> folders;
    appendUnique(folders, dataHome() + "/applications");
    std::vector<std::string> dataDirectories;
    if (const auto value = m_environment("XDG_DATA_DIRS"); value && !value->empty())
        dataDirectories = splitList(*value);
    if (dataDirectories.empty())
        dataDirectories = {"/usr/local/share", "/usr/share"};
    for (const auto &directory : dataDirectories)
        appendUnique(folders, withoutTrailingSlash(directory) + "/applications");
    // Flatpak and Snap export their entries here; sessions started without their profile scripts miss them.
    appendUnique(folders, dataHome() + "/flatpak/exports/share/applications");
    appendUnique(folders, "/var/lib/flatpak/exports/share/applications");
    appendUnique(folders, "/var/lib/snapd/desktop/applications");
    return folders;
}

std::vector<std::string> XdgApplicationFolders::appImageFolders() const
{
    return {home() + "/Applications"};
}

std::vector<std::string> XdgApplicationFolders::executableSearchPath() const
{
    const auto value = m_environment("PATH");
    return splitList(value && !value->empty() ? *value : std::string("/usr/local/bin:/usr/bin:/bin"));
}

} // namespace QuorvelDarireri
