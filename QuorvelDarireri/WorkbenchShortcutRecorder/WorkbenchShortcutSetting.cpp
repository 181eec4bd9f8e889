/*
 * Ties together the trigger button, the recorder and the modal presenter of one settings row.
 * Pressing the button begins a recording; the recorder's presentedChanged signal then drives the
 * presenter, whose factory builds the dialog, and the presenter's dismissal callbacks lead back to
 * the recorder. Each change of the recorder rebuilds the button from the owner's configuration.
 * The owner is held weakly, so the row still shows a neutral title after it is gone.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutSetting.h"

#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecorder.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutRecordingDialog.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTrigger.h"
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTriggerButton.h"

#include <QHBoxLayout>
#include <QHideEvent>

namespace QuorvelDarireri {

WorkbenchShortcutSetting::WorkbenchShortcutSetting(LauncherSettingsOwner &owner, WorkbenchShortcutTarget target,
                                                   QWidget *parent)
    : QWidget(parent), m_owner(&owner), m_target(target)
{
    m_recorder = new WorkbenchShortcutRecorder(this);
    m_button = new WorkbenchShortcutTriggerButton(this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The callbacks handed to the presenter hold the recorder weakly: once it is gone the factory
    // returns null and a dismissal does nothing.
    QPointer<WorkbenchShortcutRecorder> recorder(m_recorder);
    m_presenter = new WorkbenchModalPresenter(
        this,
        [recorder]() -> QWidget * { return recorder ? new WorkbenchShortcutRecordingDialog(*recorder) : nullptr; },
        WorkbenchShortcutRecordingDialog::kWidth);
    const auto dismiss = [recorder] {
        if (recorder)
            recorder->dismiss();
    };
    m_presenter->setOnDismiss(dismiss);
    m_presenter->setOnRequestDismiss(dismiss);
    connect(m_recorder, &WorkbenchShortcutRecorder::presentedChanged, m_presenter,
            &WorkbenchModalPresenter::setPresented);
    // The end of a save (or any close) rebuilds the row, which then reads the configuration just committed.
    connect(m_recorder, &WorkbenchShortcutRecorder::changed, this, &WorkbenchShortcutSetting::refresh);
    refresh();
}

// The link to refresh is cut first, since a change signalled during the dismissal would otherwise
// rebuild a row that is being destroyed. The link to the presenter stays, so it can still hear of
// the end. The recorder is a child widget's object, deleted only after this body, so the call is
// valid.
WorkbenchShortcutSetting::~WorkbenchShortcutSetting()
{
    disconnect(m_recorder, nullptr, this, nullptr);
    m_recorder->dismiss();
}

// Falls back to the same text when the owner is gone and when no shortcut is set.
QString WorkbenchShortcutSetting::title() const
{
    if (!m_owner)
        return QStringLiteral("设置快捷键");
    const auto value = WorkbenchShortcutTargets::currentValue(m_target, m_owner->configuration().settings);
    return value ? QString::fromStdString(value->title()) : QStringLiteral("设置快捷键");
}

// Replaces the button's whole content at once. The action captures weak pointers and a copy of the
// target, not the row itself, so it checks both objects when pressed. For the launcher the label
// becomes "设置启动器快捷键" and the identifier "qz.settings.darireriShortcut".
void WorkbenchShortcutSetting::refresh()
{
    WeakLauncherSettingsOwner owner = m_owner;
    QPointer<WorkbenchShortcutRecorder> recorder(m_recorder);
    const WorkbenchShortcutTarget target = m_target;
    const WorkbenchShortcutTrigger trigger{
        title(),
        QStringLiteral("设置") + WorkbenchShortcutTargets::title(target) + QStringLiteral("快捷键"),
        QStringLiteral("qz.settings.") + WorkbenchShortcutTargets::identifier(target),
        [owner, recorder, target] {
            if (owner && recorder)
                recorder->begin(*owner, target);
        },
    };
    trigger.apply(*m_button);
    // The row's size hint is the button's, so a new title must also reach the layout around the
    // row.
    updateGeometry();
}

QSize WorkbenchShortcutSetting::sizeHint() const
{
    return m_button->sizeHint();
}

// The configuration may have changed while the row was hidden, so it is read again.
void WorkbenchShortcutSetting::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void WorkbenchShortcutSetting::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The row leaving the page cancels its recording; a minimised window is the recorder's own affair. The page
    // that the workbench blurs behind an open dialog is disabled before it is hidden: that dialog is this very
    // recording, which must stay open.
    if (!event->spontaneous() && isEnabled())
        m_recorder->dismiss();
}

} // namespace QuorvelDarireri
