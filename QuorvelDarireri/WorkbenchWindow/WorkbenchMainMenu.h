#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace QuorvelDarireri {

/// The workbench window's main menu: the application menu ("关于 Quorvel", "设置", "检查更新", "打开启动器",
/// "退出 Quorvel"), the edit menu ("撤销" … "全选") and the window menu ("最小化窗口", "关闭窗口", "切换全屏" and, in
/// acceptance builds, the two window sizes). The items are actions of the window, so their shortcuts act wherever
/// the focus is in it; the edit items show the keys a focused field edits with and leave those keys to the field.
/// The brand menu shows the items in order. Main thread only.
class WorkbenchMainMenu final : public QObject
{
    Q_OBJECT

public:
    static constexpr QSize kCompactAcceptanceSize{900, 620};
    static constexpr QSize kStandardAcceptanceSize{1120, 758};

    /// What the items ask of the workbench; an unset command makes its item do nothing.
    struct Commands
    {
        std::function<void()> about;
        std::function<void()> settings;
        std::function<void()> checkForUpdates;
        std::function<void()> quit;
        std::function<void()> closeWindow;
        std::function<void()> toggleFullScreen;
        std::function<void(QSize)> acceptanceSize;
    };

    /// Puts the items on `window` (which owns them); `acceptance` adds the two window sizes.
    WorkbenchMainMenu(QWidget &window, Commands commands, bool acceptance);
    ~WorkbenchMainMenu() override;

    /// Every item in menu order: separators, where a separator with a title opens the edit or the window menu.
    const QList<QPointer<QAction>> &items() const { return m_items; }
    /// The item with this identifier ("workbench-menu-settings" …); none when there is none.
    QAction *item(const QString &identifier) const;

private:
    QAction *add(const QString &identifier, const QString &title, QList<QKeySequence> keys,
                 std::function<void()> perform);
    void addSeparator(const QString &title = QString());
    /// Sends an edit command ("undo", "cut", "copy", "paste", "selectAll") to the window's focused widget when
    /// it offers one.
    void edit(const char *command);

    QWidget &m_window;
    Commands m_commands;
    QList<QPointer<QAction>> m_items;
};

} // namespace QuorvelDarireri
