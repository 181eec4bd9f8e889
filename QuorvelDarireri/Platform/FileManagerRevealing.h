#pragma once

#include <string>

namespace QuorvelDarireri {

/// Shows an item in the desktop's file manager, selected in its folder.
class FileManagerRevealing
{
public:
    virtual ~FileManagerRevealing() = default;

    /// Reveals the item at the absolute `path`; without a file manager service, opens the folder that holds it.
    /// False when neither worked.
    virtual bool reveal(const std::string &path) = 0;
};

} // namespace QuorvelDarireri
