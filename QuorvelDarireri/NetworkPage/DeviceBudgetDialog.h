#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QVBoxLayout;

namespace QuorvelDarireri {

class DeviceStatusModel;
class DeviceMonitoringDrafts;
class WorkbenchDialogFrame;
class WorkbenchModalPresenter;
class WBButton;
class WBSettingSwitch;

/// "流量预算": edits the budget draft of the page's monitoring drafts (never the live rule) with a live preview of the
/// period the draft would give, saves it through the drafts into the device model, and guards every close: nothing
/// while saving, a "放弃未保存的修改？" confirmation while the draft differs from its saved baseline, otherwise closed.
class DeviceBudgetDialog final : public QWidget
{
    Q_OBJECT

public:
    DeviceBudgetDialog(DeviceStatusModel &model, DeviceMonitoringDrafts &drafts, std::function<void()> dismiss,
                       QWidget *parent = nullptr);
    ~DeviceBudgetDialog() override;

    /// The close control, "取消" and every outside request to close.
    void requestClose();
    /// "保存预算".
    void save();
    bool isConfirmingDiscard() const { return m_discard; }
    /// "放弃修改" and "继续编辑" of the confirmation.
    void discardChanges();
    void continueEditing();
    /// The period the preview box shows ("2026年3月1日–2026年3月31日").
    QString previewText() const;
    WorkbenchDialogFrame *frame() const { return m_frame; }
    /// "启用流量预算": the one switch of the dialog, at the right edge of its content; it writes only the draft.
    WBSettingSwitch *enabledSwitch() const { return m_enabled; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildBody();
    /// Shows the rows just added to the form's `layouts` and lays them out now.
    void settleMadeForm(const QList<QLayout *> &layouts);
    /// After a refused save: scrolls the body so that the refusal (the status line) and the first marked field are
    /// in view, the field first when both do not fit, so that the press of "保存预算" is seen to answer.
    void revealRefusal();
    void setDiscard(bool discard);
    QWidget *dateRow(const QString &title, int field);

    QPointer<DeviceStatusModel> m_model;
    QPointer<DeviceMonitoringDrafts> m_drafts;
    /// The drafts' close-request counter last acted on.
    int m_seenCloseRequest = 0;
    std::function<void()> m_dismiss;
    bool m_discard = false;
    WorkbenchDialogFrame *m_frame = nullptr;
    QWidget *m_body = nullptr;
    /// The rows below the header, made again for every change of the draft.
    QVBoxLayout *m_bodyLayout = nullptr;
    QWidget *m_headerLabels = nullptr;
    WBSettingSwitch *m_enabled = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_save = nullptr;
    WorkbenchModalPresenter *m_discardPresenter = nullptr;
    bool m_rebuildPending = false;
    /// A refused save waits for the form made again around its messages, then brings them into view.
    bool m_revealPending = false;
    /// The lines a refusal shows in the current form: the status, and the fields and the dates in the form's order.
    QPointer<QWidget> m_statusLine;
    QList<QPointer<QWidget>> m_markedParts;
};

} // namespace QuorvelDarireri
