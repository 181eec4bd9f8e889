#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace QuorvelDarireri {

class WBButton;
class WorkbenchModalPresenter;

/// The close rules the traffic budget and temperature rule dialogs share. Their drafts belong to the page and
/// outlive each opening, so closing never throws edits away silently: a request to close is dropped while a save
/// runs, asks "放弃未保存的修改？" while the draft differs from what is saved, and otherwise closes. The
/// confirmation is an in-window modal above the dialog; an outside request to close it closes only it.
class DeviceRuleCloseGuard final : public QObject
{
    Q_OBJECT

public:
    static constexpr double kWidth = 470;

    /// What the guarded dialog supplies from its drafts.
    struct Hooks
    {
        std::function<bool()> saving;
        std::function<bool()> hasChanges;
        /// True when the last validation left no field error.
        std::function<bool()> errorsEmpty;
        /// Draft and baseline back to the saved rule, errors cleared.
        std::function<void()> revert;
        /// Removes the dialog's modal; the page's business.
        std::function<void()> dismiss;
    };

    /// The confirmation is presented from `anchor` (the guarded dialog), so it stacks above it.
    DeviceRuleCloseGuard(QWidget *anchor, Hooks hooks);
    ~DeviceRuleCloseGuard() override;

    /// The close rule: for the close control, the budget dialog's "取消" and every close request of the page.
    void requestClose();
    /// After a save returned: closes when the draft equals its new baseline and no field is in error.
    void closeAfterSave();

    /// Whether the confirmation is up.
    bool discard() const;
    WorkbenchModalPresenter *confirmation() const { return m_confirmation; }

    /// The confirmation's two answers, as its buttons run them.
    void keepEditing();
    void discardChanges();

Q_SIGNALS:
    void discardChanged(bool shown);

private:
    Hooks m_hooks;
    WorkbenchModalPresenter *m_confirmation = nullptr;
};

/// "放弃未保存的修改？" with "继续编辑" (Escape, the close control) and "放弃修改".
QWidget *makeDeviceDiscardConfirmation(std::function<void()> keepEditing, std::function<void()> discard);

} // namespace QuorvelDarireri
