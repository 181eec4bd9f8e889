/*
 * Opens a terminal by trying a list of program names in order until the spawner starts one. The
 * list is rebuilt at each attempt, so the variable is read anew.
 */
#include "QuorvelDarireri/Platform/Linux/XdgTerminalLauncher.h"

#include "QuorvelDarireri/Platform/ProcessSpawning.h"
#include "QuorvelDarireri/Platform/ProcessStartError.h"

#include <algorithm>
#include <cstdlib>

namespace QuorvelDarireri {

// The spawner is held by reference and must outlive this object.
XdgTerminalLauncher::XdgTerminalLauncher(ProcessSpawning &spawner, Variable variable)
    : m_spawner(spawner), m_variable(std::move(variable))
{
    if (!m_variable)
        m_variable = [](const char *name) -> std::optional<std::string> {
            const char *value = std::getenv(name);
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        };
}

std::vector<std::string> XdgTerminalLauncher::candidates() const
{
    std::vector<std::string> found;
    // The variable names one program; anything after it is not read as arguments, since no shell splits it.
    if (const auto terminal = m_variable("TERMINAL"); terminal && !terminal->empty())
        found.push_back(*terminal);
    // A fallback already named by TERMINAL is not added again, so the same program is not tried
    // twice.
    for (const char *fallback : {"xdg-terminal-exec", "x-terminal-emulator"})
        if (std::find(found.begin(), found.end(), fallback) == found.end())
            found.emplace_back(fallback);
    return found;
}

bool XdgTerminalLauncher::openTerminal()
{
    for (const std::string &candidate : candidates()) {
        try {
            // Moving on relies on startDetached throwing when the program cannot be executed; any
            // other exception type leaves this method.
            m_spawner.startDetached(ProcessLaunch{candidate, {}, std::nullopt, std::nullopt});
            return true;
        } catch (const ProcessStartError &) {
            // Not installed or not executable: the next one.
        }
    }
    return false;
}

} // namespace QuorvelDarireri
