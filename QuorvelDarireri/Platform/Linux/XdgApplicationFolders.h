#pragma once

#include "QuorvelDarireri/Platform/ApplicationFolders.h"

#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The application folders of the XDG base-directory rules: `$XDG_DATA_HOME/applications`, then every
/// `$XDG_DATA_DIRS/*/applications`, then the Flatpak (user, then system) and Snap export folders; AppImages in
/// `~/Applications`. Read from the environment when asked, so a changed environment shows at the next scan.
class XdgApplicationFolders : public ApplicationFolders
{
public:
    using Environment = std::function<std::optional<std::string>(const std::string &name)>;

    /// Reads the process environment.
    XdgApplicationFolders();
    /// Reads variables through `environment` (tests give a fixed table).
    explicit XdgApplicationFolders(Environment environment);

    std::vector<std::string> desktopEntryFolders() const override;
    std::vector<std::string> appImageFolders() const override;
    std::vector<std::string> executableSearchPath() const override;

private:
    std::string home() const;
    std::string dataHome() const;

    Environment m_environment;
};

} // namespace QuorvelDarireri
