#pragma once

#include <functional>
#include <string>

namespace QuorvelDarireri {

/// Shows an item in the desktop's file manager, selected in its folder.
class FileManagerRevealing
{
public:
    /// Called once, on the calling thread, with whether a file manager showed the item.
    using Answer = std::function<void(bool revealed)>;

    virtual ~FileManagerRevealing() = default;

    /// Reveals the item at the absolute `path`; without a file manager service, opens the folder that holds it.
    /// `answered` learns the file manager's own answer, which may come after this returns, or at once; false when
    /// neither worked.
    virtual void reveal(const std::string &path, Answer answered) = 0;

    /// What every "在文件管理器中显示" of the program says when `reveal` failed: nothing on this desktop opens
    /// folders, and where the item is, so the user can go there another way.
    static std::string unavailableMessage(const std::string &path)
    {
        return "无法在文件管理器中显示：没有找到可以打开文件夹的文件管理器。它位于 " + path;
    }

    /// What every "打开数据目录" of the program says when the file manager did not open the data `folder`.
    static std::string dataFolderUnavailableMessage(const std::string &folder)
    {
        return "无法打开数据目录：没有找到可以打开文件夹的文件管理器。数据目录位于 " + folder;
    }
};

} // namespace QuorvelDarireri
