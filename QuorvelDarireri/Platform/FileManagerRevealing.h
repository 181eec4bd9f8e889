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

    /// What every "在文件管理器中显示" of the program says when `reveal` failed: nothing on this desktop opens
    /// folders, and where the item is, so the user can go there another way.
    static std::string unavailableMessage(const std::string &path)
    {
        return "无法在文件管理器中显示：没有找到可以打开文件夹的文件管理器。它位于 " + path;
    }
};

} // namespace QuorvelDarireri
