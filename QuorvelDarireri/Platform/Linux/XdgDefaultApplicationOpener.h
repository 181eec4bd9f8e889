#pragma once

#include "QuorvelDarireri/Platform/DefaultApplicationOpening.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Starts the user's default application for a content type, as the desktop's `mimeapps.list` files name it
/// (falling back to the first installed application that declares the type), by the desktop entry's `Exec` rules
/// and without a shell.
class XdgDefaultApplicationOpener final : public DefaultApplicationOpening
{
public:
    struct Folders
    {
        /// `$XDG_CONFIG_HOME`, then `$XDG_CONFIG_DIRS`, in order of precedence.
        std::vector<std::filesystem::path> configFolders;
        /// `$XDG_DATA_HOME`, then `$XDG_DATA_DIRS`, in order of precedence.
        std::vector<std::filesystem::path> dataFolders;

        /// The folders of this process's environment; an unset variable takes the XDG base-directory default
        /// (~/.config, /etc/xdg, ~/.local/share, /usr/local/share:/usr/share).
        static Folders fromEnvironment();
    };
    /// Starts a program detached; false when it could not be started.
    using Launch = std::function<bool(const std::string &program, const std::vector<std::string> &arguments)>;

    explicit XdgDefaultApplicationOpener(Folders folders, Launch launch = {});

    /// The desktop entry file of the default application for `mimeType`; none when there is none.
    std::optional<std::filesystem::path> defaultApplication(const std::string &mimeType) const;
    /// Starts it; false when there is none or it could not be started.
    bool open(const std::string &mimeType) const override;

private:
    std::optional<std::filesystem::path> findEntry(const std::string &desktopId) const;

    Folders m_folders;
    Launch m_launch;
};

} // namespace QuorvelDarireri
