#pragma once

#include "QuorvelDarireri/Platform/ChromePageOpening.h"

#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class ApplicationFolders;
class ProcessSpawning;

/// Finds Chrome by its desktop entry and starts it on a page: `google-chrome.desktop` (Google's package), then
/// `com.google.Chrome.desktop` (its Flatpak), then `chromium.desktop`, each looked up through the application
/// folders in their precedence (an entry in an earlier folder hides the same id in later ones; a hidden entry
/// hides the id). The entry's `Exec` command line, with the page's address appended as one more argument, is
/// started detached, without a shell. Only http and https addresses are handed over.
class DesktopEntryBrowserLocator : public ChromePageOpening
{
public:
    static const std::vector<std::string> &desktopIDs();

    /// `locale` picks the entry's localized name where `Exec` asks for it ("zh_CN.UTF-8"); the default reads
    /// LC_ALL, LC_MESSAGES, then LANG.
    DesktopEntryBrowserLocator(const ApplicationFolders &folders, ProcessSpawning &spawner,
                               std::optional<std::string> locale = std::nullopt);

    /// The entry file that would be started; none when no browser is installed.
    std::optional<std::string> locate() const;

    Outcome openInChrome(const std::string &address) override;

private:
    const ApplicationFolders &m_folders;
    ProcessSpawning &m_spawner;
    std::string m_locale;
};

} // namespace QuorvelDarireri
