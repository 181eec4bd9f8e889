#pragma once

#include "QuorvelDarireri/Platform/TerminalLaunching.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class ProcessSpawning;

/// The terminal the desktop names: `$TERMINAL` when set, then `xdg-terminal-exec`, then Debian's
/// `x-terminal-emulator`, each started detached without arguments and without a shell; the first that starts wins.
class XdgTerminalLauncher final : public TerminalLaunching
{
public:
    using Variable = std::function<std::optional<std::string>(const char *name)>;

    /// `variable` reads the process environment when none is given.
    explicit XdgTerminalLauncher(ProcessSpawning &spawner, Variable variable = {});

    /// The programs tried, in order.
    std::vector<std::string> candidates() const;
    bool openTerminal() override;

private:
    ProcessSpawning &m_spawner;
    Variable m_variable;
};

} // namespace QuorvelDarireri
