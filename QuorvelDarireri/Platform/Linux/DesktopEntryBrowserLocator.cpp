#include "QuorvelDarireri/Platform/Linux/DesktopEntryBrowserLocator.h"

#include "QuorvelDarireri/Platform/ApplicationFolders.h"
#include "QuorvelDarireri/Platform/ProcessSpawning.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include "ZazovoruVoda/Launcher/DesktopEntry.h"

#include <cstdlib>
#include <filesystem>

namespace QuorvelDarireri {
namespace {

constexpr std::size_t kEntryLimit = 256 * 1024;

std::string environmentLocale()
{
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char *value = std::getenv(variable); value && *value)
            return value;
    return "C";
}

struct FoundEntry
{
    std::string path;
    ZazovoruVoda::DesktopEntry entry;
};

/// The entry that stands for `id`: the first folder holding a readable entry of that name decides; a hidden entry
/// there means the user removed the application.
std::optional<FoundEntry> entryFor(const std::string &id, const std::vector<std::string> &folders)
{
    for (const auto &folder : folders) {
        const std::string path = (std::filesystem::path(folder) / id).string();
        const auto text = ZazovoruVoda::DesktopEntry::readFile(path, kEntryLimit);
        if (!text)
            continue;
        auto entry = ZazovoruVoda::DesktopEntry::parse(*text);
        if (!entry)
            continue;
        if (entry->boolean("Hidden") || entry->value("Type").value_or("") != "Application")
            return std::nullopt;
        return FoundEntry{path, std::move(*entry)};
    }
    return std::nullopt;
}

} // namespace

const std::vector<std::string> &DesktopEntryBrowserLocator::desktopIDs()
{
    static const std::vector<std::string> ids{"google-chrome.desktop", "com.google.Chrome.desktop", "chromium.desktop"};
    return ids;
}

DesktopEntryBrowserLocator::DesktopEntryBrowserLocator(const ApplicationFolders &folders, ProcessSpawning &spawner,
                                                       std::optional<std::string> locale)
    : m_folders(folders), m_spawner(spawner), m_locale(locale ? std::move(*locale) : environmentLocale())
{
}

std::optional<std::string> DesktopEntryBrowserLocator::locate() const
{
    const std::vector<std::string> folders = m_folders.desktopEntryFolders();
    for (const auto &id : desktopIDs())
        if (auto found = entryFor(id, folders))
            return found->path;
    return std::nullopt;
}

ChromePageOpening::Outcome DesktopEntryBrowserLocator::openInChrome(const std::string &address)
{
    // Only a web address is handed over: anything else could read as one of the browser's own options.
    if (address.rfind("https://", 0) != 0 && address.rfind("http://", 0) != 0)
        return Outcome::startFailed;
    const std::vector<std::string> folders = m_folders.desktopEntryFolders();
    std::optional<FoundEntry> found;
    for (const auto &id : desktopIDs())
        if ((found = entryFor(id, folders)))
            break;
    if (!found)
        return Outcome::browserMissing;

    // The address goes in as an argument of its own, after what the entry asks for; a file field code that would
    // take it (%U) is dropped by the expansion, so the address is never split or re-read as options.
    const auto command = found->entry.commandLine(found->path, m_locale);
    if (!command || command->empty())
        return Outcome::startFailed;
    ProcessLaunch launch;
    launch.executable = command->front();
    launch.arguments.assign(command->begin() + 1, command->end());
    launch.arguments.push_back(address);
    try {
        m_spawner.startDetached(launch);
    } catch (const ProcessStartError &) {
        return Outcome::startFailed;
    }
    return Outcome::opened;
}

} // namespace QuorvelDarireri
