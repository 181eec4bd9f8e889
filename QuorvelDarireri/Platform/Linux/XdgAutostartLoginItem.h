#pragma once

#include "QuorvelDarireri/Platform/LoginItemRegistry.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// The login item as an XDG autostart entry: the file `quorvel.desktop` in `$XDG_CONFIG_HOME/autostart`, which the
/// session starts at login with `--background`, so a login start shows no window. The item is on while that file
/// exists and does not carry `Hidden=true` (the desktop's own way of switching an autostart entry off). Writing it
/// needs nobody's approval.
class XdgAutostartLoginItem final : public LoginItemRegistry
{
public:
    static constexpr std::string_view kFileName = "quorvel.desktop";
    static constexpr std::string_view kBackgroundSwitch = "--background";
    /// The entry's template, a resource of the program (packaging/quorvel-autostart.desktop.in, which the install
    /// also ships for validation); its one placeholder stands for the program's `Exec` value.
    static constexpr const char *kTemplateResource = ":/packaging/quorvel-autostart.desktop.in";
    static constexpr std::string_view kProgramPlaceholder = "@QUORVEL_PROGRAM@";

    /// `autostartFolder` is `$XDG_CONFIG_HOME/autostart`; `program` the absolute path the entry starts.
    XdgAutostartLoginItem(std::filesystem::path autostartFolder, std::filesystem::path program);

    /// `$XDG_CONFIG_HOME` when it holds an absolute path, else `<home>/.config`.
    static std::filesystem::path configHome(const std::optional<std::string> &configHomeVariable,
                                            const std::filesystem::path &home);

    /// The entry's template as the program carries it.
    static std::string entryTemplate();
    /// The entry's whole text: the template with the program's `Exec` value in place of the placeholder; none
    /// when the program path cannot be written as an `Exec` value.
    std::optional<std::string> entryText() const;
    /// Whether a desktop entry's text switches it off: `Hidden=true` in its `[Desktop Entry]` group.
    static bool isHidden(std::string_view entryText);

    const std::filesystem::path &entryPath() const { return m_entryPath; }

    Status status() const override;
    /// On: writes the entry atomically (0644), replacing whatever file stood at its name. Off: removes that one
    /// file; nothing else in the folder is touched, and a missing file is no failure.
    bool setEnabled(bool enabled, QString *error) override;

private:
    std::filesystem::path m_entryPath;
    std::filesystem::path m_program;
};

} // namespace QuorvelDarireri
