#include "QuorvelDarireri/DeviceStatus/DesktopEntryApplicationCatalog.h"

#include "ZazovoruVoda/Launcher/DesktopEntry.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <system_error>

namespace QuorvelDarireri {

namespace {

/// Desktop entries are a few kilobytes; anything past this is not one.
constexpr std::size_t kEntryLimit = 64 * 1024;
/// Folders are walked this deep at most (desktop-entry folders nest vendor folders one or two levels).
constexpr int kFolderDepth = 4;

/// Programs that start another program: the process they start is not theirs to claim by path.
bool isLauncher(std::string_view program)
{
    const std::size_t slash = program.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? program : program.substr(slash + 1);
    static constexpr std::array<std::string_view, 27> kLaunchers = {
        "env",      "sh",         "bash", "dash",     "zsh",       "flatpak",    "snap",     "pkexec",    "sudo",
        "xdg-open", "gtk-launch", "gio",  "exo-open", "kioclient", "kioclient5", "kde-open", "kde-open5", "python",
        "python3",  "perl",       "ruby", "java",     "node",      "wine",       "mono",     "electron",  "gjs"};
    for (const std::string_view launcher : kLaunchers)
        if (name == launcher)
            return true;
    return false;
}

} // namespace

DesktopEntryApplicationCatalog::DesktopEntryApplicationCatalog(FolderList folders, std::string locale)
    : m_folders(std::move(folders)), m_locale(std::move(locale))
{
}

std::optional<ZazovoruVoda::DeviceProcessApplication>
DesktopEntryApplicationCatalog::application(const std::string &path, const std::string &desktopID,
                                            std::string_view text, std::string_view locale)
{
    const auto entry = ZazovoruVoda::DesktopEntry::parse(text);
    if (!entry || entry->value("Type") != std::optional<std::string>("Application") || entry->boolean("Hidden"))
        return std::nullopt;
    const auto name = entry->displayValue("Name", locale);
    if (!name || name->empty())
        return std::nullopt;
    ZazovoruVoda::DeviceProcessApplication application;
    application.bundlePath = path;
    application.bundleIdentifier = desktopID;
    application.name = *name;
    if (const auto icon = entry->value("Icon"))
        application.iconName = *icon;
    // How a window manager, panel or session service says what it is to the session that starts it (openbox,
    // metacity, i3, the GNOME shell and its daemons): the programs below such a process are the user's own.
    for (const char *key : {"X-GNOME-Provides", "X-GNOME-WMName", "X-GNOME-Autostart-Phase"})
        if (const auto declared = entry->value(key); declared && !declared->empty())
            application.isSessionComponent = true;
    if (const auto command = entry->commandLine(path, locale);
        command && !command->empty() && !isLauncher(command->front()))
        application.executablePath = command->front();
    return application;
}

std::optional<std::int64_t> DesktopEntryApplicationCatalog::modifiedTime(const std::string &folder)
{
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    const auto modified = std::filesystem::last_write_time(folder, error);
    if (error)
        return std::nullopt;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::file_clock::to_sys(modified).time_since_epoch())
        .count();
}

bool DesktopEntryApplicationCatalog::isCurrent(const std::vector<std::string> &folders) const
{
    if (m_builds == 0 || folders != m_builtFolders)
        return false;
    // Adding, removing or renaming an entry changes its folder's time; a folder that appears or goes changes its
    // parent's, or its own stamp.
    for (const FolderStamp &stamp : m_stamps)
        if (modifiedTime(stamp.path) != stamp.modified)
            return false;
    return true;
}

void DesktopEntryApplicationCatalog::build(const std::vector<std::string> &folders)
{
    std::vector<ZazovoruVoda::DeviceProcessApplication> applications;
    std::map<std::string, bool> seen;
    m_stamps.clear();
    m_skipped = 0;
    for (const std::string &folder : folders) {
        m_stamps.push_back({folder, modifiedTime(folder)});
        if (!m_stamps.back().modified)
            continue;
        std::error_code error;
        std::filesystem::recursive_directory_iterator walk(
            folder, std::filesystem::directory_options::skip_permission_denied, error);
        for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
            const std::filesystem::directory_entry &item = *walk;
            std::error_code typeError;
            if (item.is_directory(typeError)) {
                if (walk.depth() + 1 >= kFolderDepth)
                    walk.disable_recursion_pending();
                else
                    m_stamps.push_back({item.path().string(), modifiedTime(item.path().string())});
                continue;
            }
            if (item.path().extension() != ".desktop")
                continue;
            // The desktop id is the path below the folder with "/" turned into "-".
            std::string id = item.path().lexically_relative(folder).string();
            std::replace(id.begin(), id.end(), '/', '-');
            if (!seen.emplace(id, true).second)
                continue;
            const auto text = ZazovoruVoda::DesktopEntry::readFile(item.path().string(), kEntryLimit);
            if (!text) {
                ++m_skipped;
                continue;
            }
            const auto entry = ZazovoruVoda::DesktopEntry::parse(*text);
            if (!entry) {
                ++m_skipped;
                continue;
            }
            auto application = DesktopEntryApplicationCatalog::application(item.path().string(), id, *text, m_locale);
            if (application)
                applications.push_back(std::move(*application));
            else if (entry->value("Type") == std::optional<std::string>("Application") && !entry->boolean("Hidden"))
                ++m_skipped; // an application entry without a name
        }
    }
    m_catalog = ZazovoruVoda::DeviceApplicationCatalog(std::move(applications));
    m_builtFolders = folders;
    ++m_builds;
}

const ZazovoruVoda::DeviceApplicationCatalog &DesktopEntryApplicationCatalog::catalog()
{
    const std::vector<std::string> folders = m_folders ? m_folders() : std::vector<std::string>{};
    if (!isCurrent(folders))
        build(folders);
    return m_catalog;
}

} // namespace QuorvelDarireri
