#pragma once

#include <string>
#include <vector>

namespace QuorvelDarireri {

/// Where the desktop keeps installed applications, as the application catalog walks them.
class ApplicationFolders
{
public:
    virtual ~ApplicationFolders() = default;

    /// Folders of desktop entries, highest precedence first: an entry here hides an entry with the same desktop
    /// id in every later folder.
    virtual std::vector<std::string> desktopEntryFolders() const = 0;
    /// Folders where AppImages are kept by convention (they hold no desktop entries of their own).
    virtual std::vector<std::string> appImageFolders() const = 0;
    /// The folders searched for a program named without a slash (a desktop entry's `TryExec`), in order.
    virtual std::vector<std::string> executableSearchPath() const = 0;
};

} // namespace QuorvelDarireri
