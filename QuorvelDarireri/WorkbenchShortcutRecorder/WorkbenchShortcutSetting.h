#pragma once

#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTarget.h"

#include <QPointer>
#include <QWidget>

namespace QuorvelDarireri {

class WorkbenchModalPresenter;
class WorkbenchShortcutRecorder;
class WorkbenchShortcutTriggerButton;

/// The control in a settings row for one global shortcut: a small button showing the shortcut in force ("设置快捷键"
/// when the workbench or application-view shortcut is not set) that opens the recording dialog "设置快捷键" as an
/// in-window modal 470 points wide. The row owns its recorder for its whole life; hiding the row (leaving the
/// page) or destroying it cancels an open recording without saving. Identifier "qz.settings.<target identifier>",
/// label "设置<title>快捷键".
class WorkbenchShortcutSetting : public QWidget
{
    Q_OBJECT

public:
    WorkbenchShortcutSetting(LauncherSettingsOwner &owner, WorkbenchShortcutTarget target, QWidget *parent = nullptr);
    ~WorkbenchShortcutSetting() override;

    WorkbenchShortcutTarget target() const { return m_target; }
    WorkbenchShortcutRecorder &recorder() const { return *m_recorder; }
    WorkbenchShortcutTriggerButton *button() const { return m_button; }
    WorkbenchModalPresenter *presenter() const { return m_presenter; }

    /// The button's title for the owner's configuration in force.
    QString title() const;
    /// Reads the configuration again (the page calls it after a commit made elsewhere).
    void refresh();

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    WeakLauncherSettingsOwner m_owner;
    WorkbenchShortcutTarget m_target;
    WorkbenchShortcutRecorder *m_recorder = nullptr;
    WorkbenchShortcutTriggerButton *m_button = nullptr;
    WorkbenchModalPresenter *m_presenter = nullptr;
};

} // namespace QuorvelDarireri
