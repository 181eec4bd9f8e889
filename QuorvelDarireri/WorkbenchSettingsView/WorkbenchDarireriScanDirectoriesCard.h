#pragma once

#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchBusyFocus.h"

#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace QuorvelDarireri {

class WBButton;
class WBSettingRow;
class WorkbenchDarireriSettingsModel;

/// The last block of the launcher section's "更多启动器选项": under "应用扫描范围", the folders every application scan
/// reads (marked "默认"), then the user's own scan directories, each with a remove button, and "添加目录" below.
/// It keeps no state of its own: it follows the model's configuration copy and `pickerBusy`.
class WorkbenchDarireriScanDirectoriesCard final : public QWidget
{
    Q_OBJECT

public:
    explicit WorkbenchDarireriScanDirectoriesCard(WorkbenchDarireriSettingsModel &model, QWidget *parent = nullptr);

    /// The row title of a folder every scan reads: "用户应用程序" (desktop entries in the home folder),
    /// "系统应用程序" (/usr/share/applications), "Flatpak 应用", "Snap 应用", "AppImage 应用" (the home folder's
    /// Applications), "应用程序" for any other folder of the desktop's list.
    static QString defaultDirectoryTitle(const std::string &path, const std::string &home);
    /// The row title of a user's scan directory: its last path component (the path itself when it has none).
    static QString directoryTitle(const std::string &path);
    /// The path with the home folder shown as "~" when the path is the home folder itself or lies inside it; a path
    /// that merely starts with the same letters ("/home/userx" for "/home/user") keeps its full text.
    static QString abbreviatedPath(const std::string &path, const std::string &home);
    /// The home folder the card shortens paths with ($HOME, as the application folders read it).
    static std::string homeDirectory();

    /// The rows in order: the default folders, then the user's directories.
    const std::vector<WBSettingRow *> &rows() const { return m_rows; }
    WBButton *addButton() const { return m_addButton; }

private:
    void rebuildRows();
    void refreshAddButton();

    WorkbenchDarireriSettingsModel &m_model;
    QVBoxLayout *m_rowsLayout = nullptr;
    std::vector<WBSettingRow *> m_rows;
    std::vector<std::string> m_shownDirectories;
    bool m_rowsBuilt = false;
    WBButton *m_addButton = nullptr;
    /// "添加目录" waits while its folder dialog is open, and has the focus back when it closes.
    WorkbenchBusyFocus m_addFocus;
};

} // namespace QuorvelDarireri
