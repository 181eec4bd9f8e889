#pragma once

#include "Support/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri::TestSupport {

/// A real `xdg-open` of the test's own, first on PATH while this lives: it writes each argument it gets to
/// `arguments` and then behaves as `behaviour` (shell text) says, e.g. "exit 4" (xdg-open's "no tool could open
/// it"), "exit 0" or "exec sleep 30" (a handler kept in the foreground). Desktop variables that would steer Qt to
/// another launcher are cleared for its life.
class XdgOpenOnPath
{
public:
    explicit XdgOpenOnPath(const std::string &behaviour)
    {
        const std::filesystem::path bin = m_folder.path() / "bin";
        std::filesystem::create_directories(bin);
        m_arguments = m_folder.path() / "arguments";
        const std::filesystem::path tool = bin / "xdg-open";
        std::ofstream(tool) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_arguments.string() << "'\n"
                            << behaviour << "\n";
        std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
        for (const char *name :
             {"PATH", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
            const char *old = std::getenv(name);
            m_saved.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
            ::unsetenv(name);
        }
        const std::optional<std::string> &path = m_saved.front().second;
        ::setenv("PATH", (bin.string() + ":" + path.value_or("/usr/bin:/bin")).c_str(), 1);
    }
    XdgOpenOnPath(const XdgOpenOnPath &) = delete;
    XdgOpenOnPath &operator=(const XdgOpenOnPath &) = delete;
    ~XdgOpenOnPath()
    {
        for (const auto &[name, value] : m_saved) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

    /// The arguments of every run so far, one a line.
    std::string arguments() const
    {
        return std::filesystem::exists(m_arguments) ? ZazovoruVodaTests::TemporaryFolder::read(m_arguments) : "";
    }

private:
    ZazovoruVodaTests::TemporaryFolder m_folder;
    std::filesystem::path m_arguments;
    std::vector<std::pair<const char *, std::optional<std::string>>> m_saved;
};

} // namespace QuorvelDarireri::TestSupport
