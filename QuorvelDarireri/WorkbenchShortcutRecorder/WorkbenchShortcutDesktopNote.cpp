/*
 * Shows what the desktop made of one global shortcut and, when the desktop cannot serve it, a
 * command the user can bind by hand. The constructor builds a sentence label above a row with the
 * command and its copy button, then subscribes to the owner. State flows one way: refresh asks the
 * owner for the state under ownerKey, sentence turns it into text, and command supplies the line
 * to copy. Both the sentence's wording and the row's visibility depend on command, so they have to
 * stay in step.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutDesktopNote.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {

using Kind = LauncherSettingsOwner::DesktopHotKeyState::Kind;

WorkbenchShortcutDesktopNote::WorkbenchShortcutDesktopNote(LauncherSettingsOwner &owner, WorkbenchShortcutTarget target,
                                                           QWidget *parent)
    : QWidget(parent), m_owner(&owner), m_target(target)
{
    // The target's identifier goes into the names of the note and its children, so notes for
    // different targets can be told apart by object name.
    const QString identifier = QStringLiteral("qz.settings.") + WorkbenchShortcutTargets::identifier(target);
    setObjectName(identifier + QStringLiteral(".desktop"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 2, 0, 6);
    stack->setSpacing(6);
    m_sentence = new QLabel(this);
    m_sentence->setObjectName(identifier + QStringLiteral(".desktop.sentence"));
    // One line: the settings cards lay rows out by their width hints, where a wrapping label's second line is cut.
    m_sentence->setWordWrap(false);
    m_sentence->setMinimumWidth(0);
    stack->addWidget(m_sentence);

    auto *commandRow = new QHBoxLayout;
    commandRow->setContentsMargins(0, 0, 0, 0);
    commandRow->setSpacing(8);
    m_command = new QLabel(this);
    m_command->setObjectName(identifier + QStringLiteral(".desktop.command"));
    m_command->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont monospace = m_command->font();
    monospace.setFamily(QStringLiteral("monospace"));
    m_command->setFont(monospace);
    m_copy = new WBButton(QStringLiteral("复制"), WBButtonStyle(false, false, true), this);
    m_copy->setObjectName(identifier + QStringLiteral(".desktop.copy"));
    m_copy->setAccessibleName(QStringLiteral("复制命令"));
    // The button copies whatever the label holds at the click, so it always matches the command on
    // screen and needs no update of its own in refresh.
    connect(m_copy, &QAbstractButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(m_command->text()); });
    commandRow->addWidget(m_command);
    commandRow->addWidget(m_copy);
    commandRow->addStretch(1);
    stack->addLayout(commandRow);

    owner.whenDesktopHotKeysChanged(this, [this] { refresh(); });
    owner.whenConfigurationCommitted(this, [this] { refresh(); });
    // Must come after the labels and the button are created, because refresh writes to all three
    // without checking them for null.
    refresh();
}

std::string WorkbenchShortcutDesktopNote::ownerKey(WorkbenchShortcutTarget target)
{
    switch (target) {
    case WorkbenchShortcutTarget::workbench:
        return "__workbench";
    case WorkbenchShortcutTarget::darireri:
        return LauncherSettingsOwner::kLauncherHotKey;
    case WorkbenchShortcutTarget::applications:
        return "__applications";
    }
    return {};
}

// The empty result for the application view has two effects: sentence picks the wording that
// mentions no command, and refresh hides the command row.
std::optional<QString> WorkbenchShortcutDesktopNote::command(WorkbenchShortcutTarget target)
{
    switch (target) {
    case WorkbenchShortcutTarget::workbench:
        return QStringLiteral("quorvel");
    case WorkbenchShortcutTarget::darireri:
        return QStringLiteral("quorvel --launcher");
    case WorkbenchShortcutTarget::applications:
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QString> WorkbenchShortcutDesktopNote::sentence(const LauncherSettingsOwner::DesktopHotKeyState &state,
                                                              WorkbenchShortcutTarget target)
{
    switch (state.kind) {
    case Kind::programGrabs:
    case Kind::notSet:
        return std::nullopt;
    case Kind::waiting:
        return QStringLiteral("正在等待桌面确认这个快捷键。");
    case Kind::bound:
        // A binding can arrive without a trigger description. With the trigger "Ctrl+Alt+T" the
        // text ends in exactly that; with an empty one the prefix would be left dangling, so a
        // full sentence is used instead.
        if (state.trigger.empty())
            return QStringLiteral("桌面已接受这个快捷键，可在桌面的快捷键设置中查看或更改。");
        return QStringLiteral("桌面分配的快捷键：") + QString::fromStdString(state.trigger);
    case Kind::refused:
        if (command(target))
            return QStringLiteral("桌面拒绝了这个快捷键：请重新选择，或在桌面的键盘设置中为下面的命令绑定快捷键。");
        return QStringLiteral("桌面拒绝了这个快捷键，请重新选择。");
    case Kind::portalAway:
        return QStringLiteral("桌面的全局快捷键服务暂时不可用，恢复后会自动重新绑定这个快捷键。");
    case Kind::noPortal:
        if (command(target))
            return QStringLiteral("当前桌面不提供全局快捷键服务，请在桌面的键盘设置中为下面的命令绑定快捷键。");
        return QStringLiteral("当前桌面不提供全局快捷键服务，这个快捷键不可用；可在启动器中按 Tab 切换到应用面板。");
    }
    return std::nullopt;
}

// If the owner is gone, a default-constructed state takes the place of its answer and runs through
// the same path, so no branch below touches the owner again.
void WorkbenchShortcutDesktopNote::refresh()
{
    LauncherSettingsOwner *owner = m_owner.data();
    const LauncherSettingsOwner::DesktopHotKeyState state =
        owner != nullptr ? owner->desktopHotKeyState(ownerKey(m_target)) : LauncherSettingsOwner::DesktopHotKeyState();
    const std::optional<QString> text = sentence(state, m_target);
    // Having no sentence hides the whole note. The early return leaves the old texts in the hidden
    // labels, and the next state with a sentence overwrites them.
    setVisible(text.has_value());
    if (!text)
        return;
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    // These two kinds are the ones whose sentences can point to a command below, so this test has
    // to match the cases in sentence that call command. A refused workbench shortcut shows
    // "quorvel" with the button; a refused application view shows only the sentence, in the
    // warning colour.
    const bool problem = state.kind == Kind::refused || state.kind == Kind::noPortal;
    m_sentence->setText(*text);
    QPalette colours = m_sentence->palette();
    colours.setColor(QPalette::WindowText, problem ? palette.warning() : palette.secondaryText());
    m_sentence->setPalette(colours);
    const std::optional<QString> shown = problem ? command(m_target) : std::nullopt;
    m_command->setText(shown.value_or(QString()));
    QPalette commandColours = m_command->palette();
    commandColours.setColor(QPalette::WindowText, palette.text());
    m_command->setPalette(commandColours);
    m_command->setVisible(shown.has_value());
    m_copy->setVisible(shown.has_value());
}

} // namespace QuorvelDarireri
