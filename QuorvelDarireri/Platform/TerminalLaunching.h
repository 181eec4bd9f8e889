#pragma once

namespace QuorvelDarireri {

/// Opens the desktop's terminal emulator, empty: what the person is to type there is put on the clipboard
/// beforehand, never passed to the terminal.
class TerminalLaunching
{
public:
    virtual ~TerminalLaunching() = default;
    /// True when a terminal was started; false when none could be found or started.
    virtual bool openTerminal() = 0;
};

} // namespace QuorvelDarireri
