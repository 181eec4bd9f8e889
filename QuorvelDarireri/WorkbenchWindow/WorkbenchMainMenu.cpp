#include "QuorvelDarireri/WorkbenchWindow/WorkbenchMainMenu.h"

#include <QAction>
#include <QMetaObject>
#include <QWidget>

namespace QuorvelDarireri {

WorkbenchMainMenu::WorkbenchMainMenu(QWidget &window, Commands commands, bool acceptance)
    : QObject(&window), m_window(window), m_commands(std::move(commands))
{
    setObjectName(QStringLiteral("workbench-main-menu"));
    const auto run = [this](std::function<void()> Commands::*command) {
        return [this, command] {
            if (const std::function<void()> &perform = m_commands.*command)
                perform();
        };
    };

    add(QStringLiteral("workbench-menu-about"), QStringLiteral("关于 Quorvel"), {}, run(&Commands::about));
    add(QStringLiteral("workbench-menu-settings"), QStringLiteral("设置"), {QKeySequence(Qt::CTRL | Qt::Key_Comma)},
        run(&Commands::settings));
    add(QStringLiteral("workbench-menu-updates"), QStringLiteral("检查更新"), {}, run(&Commands::checkForUpdates));
    addSeparator();
    add(QStringLiteral("workbench-menu-quit"), QStringLiteral("退出 Quorvel"), {QKeySequence(Qt::CTRL | Qt::Key_Q)},
        run(&Commands::quit));

    // The edit keys belong to the focused field, which edits with them itself; the items show them, and chosen
    // from the menu they act on that field.
    addSeparator(QStringLiteral("编辑"));
    const struct
    {
        const char *identifier;
        const char *title;
        Qt::Key key;
        const char *command;
    } editItems[] = {
        {"workbench-menu-undo", "撤销", Qt::Key_Z, "undo"},
        {"workbench-menu-cut", "剪切", Qt::Key_X, "cut"},
        {"workbench-menu-copy", "拷贝", Qt::Key_C, "copy"},
        {"workbench-menu-paste", "粘贴", Qt::Key_V, "paste"},
        {"workbench-menu-select-all", "全选", Qt::Key_A, "selectAll"},
    };
    for (const auto &editItem : editItems) {
        auto *action = new QAction(QString::fromUtf8(editItem.title), &m_window);
        action->setObjectName(QString::fromLatin1(editItem.identifier));
        action->setShortcut(QKeySequence(Qt::CTRL | editItem.key));
        action->setShortcutContext(Qt::WidgetShortcut);
        const char *command = editItem.command;
        connect(action, &QAction::triggered, this, [this, command] { edit(command); });
        m_items.append(action);
    }

    addSeparator(QStringLiteral("窗口"));
    // A held Ctrl W closes once: its repeats must not close the window again when it is shown while the key is down.
    add(QStringLiteral("workbench-menu-close"), QStringLiteral("关闭窗口"), {QKeySequence(Qt::CTRL | Qt::Key_W)},
        run(&Commands::closeWindow))
        ->setAutoRepeat(false);
    // F11 is how Linux desktops toggle full screen; Ctrl Super F is the workbench's own key for it.
    add(QStringLiteral("workbench-menu-full-screen"), QStringLiteral("切换全屏"),
        {QKeySequence(Qt::CTRL | Qt::META | Qt::Key_F), QKeySequence(Qt::Key_F11)}, run(&Commands::toggleFullScreen))
        ->setAutoRepeat(false);
    if (acceptance) {
        addSeparator();
        const auto resize = [this](QSize size) {
            return [this, size] {
                if (m_commands.acceptanceSize)
                    m_commands.acceptanceSize(size);
            };
        };
        add(QStringLiteral("workbench-menu-acceptance-compact"), QStringLiteral("验收：紧凑窗口 900 × 620"),
            {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)}, resize(kCompactAcceptanceSize));
        add(QStringLiteral("workbench-menu-acceptance-standard"), QStringLiteral("验收：标准窗口 1120 × 758"),
            {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2)}, resize(kStandardAcceptanceSize));
    }
}

WorkbenchMainMenu::~WorkbenchMainMenu() = default;

QAction *WorkbenchMainMenu::add(const QString &identifier, const QString &title, QList<QKeySequence> keys,
                                std::function<void()> perform)
{
    auto *action = new QAction(title, &m_window);
    action->setObjectName(identifier);
    action->setShortcuts(keys);
    // Anywhere in the window, also while a field has the focus: a field takes only the keys it edits with.
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, std::move(perform));
    m_window.addAction(action);
    m_items.append(action);
    return action;
}

void WorkbenchMainMenu::addSeparator(const QString &title)
{
    auto *separator = new QAction(title, &m_window);
    separator->setSeparator(true);
    m_items.append(separator);
}

QAction *WorkbenchMainMenu::item(const QString &identifier) const
{
    for (const QPointer<QAction> &action : m_items)
        if (action && !action->isSeparator() && action->objectName() == identifier)
            return action;
    return nullptr;
}

void WorkbenchMainMenu::edit(const char *command)
{
    QWidget *focused = m_window.focusWidget();
    if (!focused)
        return;
    // Fields name these commands alike (line and text edits, spin boxes' selectAll); anything else has nothing to
    // edit.
    const QByteArray signature = QByteArray(command) + "()";
    if (focused->metaObject()->indexOfMethod(signature.constData()) < 0)
        return;
    QMetaObject::invokeMethod(focused, command);
}

} // namespace QuorvelDarireri
