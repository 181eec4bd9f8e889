/*
 * Edits the stored password hint in a dialog with save, remove and cancel. Typing and changes in
 * the session both lead to synchronize(), which derives the buttons and the error rows from the
 * current state instead of tracking it. Ways of closing meet in requestClose(), where the close
 * coordinator either dismisses the sheet or raises its confirming flag. That flag drives a nested
 * discard dialog, whose answers go back through the coordinator.
 */
#include "QuorvelDarireri/VaultPage/VaultPasswordHintSheet.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBEscapeRoute.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordHintField.h"
#include "QuorvelDarireri/VaultPage/VaultSensitiveState.h"
#include "QuorvelDarireri/VaultPage/VaultSheetError.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDiscardConfirmation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDraftCloseCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"

#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace QuorvelDarireri {

VaultPasswordHintSheet::VaultPasswordHintSheet(VaultSessionModel &session, VaultProtectionModel &protection,
                                               VaultPlaintextRegistry &registry, WorkbenchDraftCloseCoordinator &close,
                                               std::function<void(const QString &)> postToast, QWidget *watched,
                                               QWidget *parent)
    : QWidget(parent), m_session(session), m_protection(protection), m_close(close), m_postToast(std::move(postToast))
{
    setObjectName(QStringLiteral("qz.modal.vault.passwordHint"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    m_hint = new VaultPasswordHintField(content);
    // Filled before textChanged is connected, because synchronize() uses buttons that do not exist
    // yet at this point.
    m_hint->setText(m_protection.passwordHint().value_or(QString()));
    m_error = new VaultSheetError(content);
    column->addWidget(m_hint);
    column->addWidget(m_error);

    m_remove = new WBButton(QStringLiteral("移除提示"), WBQuietButtonStyle());
    m_remove->setObjectName(QStringLiteral("qz.vault.passwordHint.remove"));
    connect(m_remove, &QAbstractButton::clicked, this, &VaultPasswordHintSheet::remove);
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_cancel->setObjectName(QStringLiteral("qz.vault.passwordHint.cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, &VaultPasswordHintSheet::requestClose);
    m_save = new WBButton(QStringLiteral("保存提示"), WBButtonStyle(true));
    m_save->setObjectName(QStringLiteral("qz.vault.passwordHint.save"));
    connect(m_save, &QAbstractButton::clicked, this, &VaultPasswordHintSheet::save);

    m_frame = new WorkbenchDialogFrame(QStringLiteral("密码提示"), [this] { requestClose(); }, content,
                                       {m_remove, nullptr, m_cancel, m_save});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // The discard question is a dialog nested in this one, bound to the coordinator's flag.
    const QPointer<WorkbenchDraftCloseCoordinator> coordinator(&m_close);
    // The callbacks below may run after the sheet or the coordinator is gone, so they hold guarded
    // pointers that turn null and test them first.
    const QPointer<VaultPasswordHintSheet> self(this);
    m_discard = new WorkbenchModalPresenter(
        this,
        [coordinator, self]() -> QWidget * {
            return new WorkbenchDiscardConfirmation(
                QString::fromUtf8(WorkbenchDiscardConfirmation::kDefaultMessage),
                [coordinator] {
                    if (coordinator)
                        coordinator->setConfirmingDiscard(false);
                },
                [coordinator, self] {
                    // Discarding goes through the coordinator, which is handed the actual
                    // dismissal as a callback.
                    if (coordinator && self)
                        coordinator->discardChanges([self] { self->m_session.dismissSheet(); });
                });
        },
        470);
    m_discard->setOnRequestDismiss([coordinator] {
        if (coordinator)
            coordinator->setConfirmingDiscard(false);
    });
    // Flag and presenter are tied both ways: the flag shows or hides the question, and the
    // connection below lowers the flag when the question disappears by another route. Otherwise
    // the flag would stay raised with nothing on screen.
    connect(&m_close, &WorkbenchDraftCloseCoordinator::confirmingDiscardChanged, m_discard,
            &WorkbenchModalPresenter::setPresented);
    connect(m_discard, &WorkbenchModalPresenter::presentedChanged, this, [coordinator](bool presented) {
        if (!presented && coordinator)
            coordinator->setConfirmingDiscard(false);
    });
    // A close asked for through the coordinator takes the same decision as the cancel button, so
    // edits are not lost silently.
    connect(&m_close, &WorkbenchDraftCloseCoordinator::closeRequested, this, &VaultPasswordHintSheet::requestClose);

    connect(m_hint, &VaultPasswordHintField::textChanged, this, &VaultPasswordHintSheet::synchronize);
    m_session.observeSpace(this, [this] { synchronize(); });
    m_sensitive = new VaultSensitiveState(registry, watched ? watched : this, [self] {
        if (self)
            self->clearSensitiveState();
    });
    // Ties its lifetime to the sheet, whatever widget it watches.
    m_sensitive->setParent(this);
    synchronize();
}

VaultPasswordHintSheet::~VaultPasswordHintSheet() = default;

// A blank hint cannot be saved; taking the hint away is the job of remove().
bool VaultPasswordHintSheet::canSave(const QString &hint)
{
    return !hint.trimmed().isEmpty() && !VaultPasswordHintField::limitMessage(hint);
}

// Both sides are trimmed, so adding a space to the end of the stored hint is no change, and
// neither are blanks typed where no hint is stored.
bool VaultPasswordHintSheet::hasChanges() const
{
    return m_hint->text().trimmed() != m_protection.passwordHint().value_or(QString()).trimmed();
}

bool VaultPasswordHintSheet::confirmingDiscard() const
{
    return m_close.confirmingDiscard();
}

void VaultPasswordHintSheet::save()
{
    // Checked again because Return gets here without passing the disabled save button. If the
    // model refuses, the sheet stays open with the text in place.
    if (!canSave(m_hint->text()) || !m_protection.setPasswordHint(m_hint->text()))
        return;
    m_session.dismissSheet();
    if (m_postToast)
        m_postToast(QStringLiteral("已保存密码提示"));
}

void VaultPasswordHintSheet::remove()
{
    // Ignores whatever is typed in the field and does not ask about unsaved edits.
    if (!m_protection.setPasswordHint(std::nullopt))
        return;
    m_session.dismissSheet();
    if (m_postToast)
        m_postToast(QStringLiteral("已移除密码提示"));
}

void VaultPasswordHintSheet::requestClose()
{
    m_close.resolveCloseRequest(hasChanges(), [this] { m_session.dismissSheet(); });
}

void VaultPasswordHintSheet::clearSensitiveState()
{
    // The change signal runs synchronize(), which disables saving for the emptied field.
    m_hint->setText(QString());
}

void VaultPasswordHintSheet::synchronize()
{
    // Removal is offered only while a hint is stored, regardless of the text being edited.
    m_remove->setVisible(m_protection.passwordHint().has_value());
    m_save->setEnabled(canSave(m_hint->text()));
    m_error->setState(m_session.busy(), m_session.errorMessage());
}

// Handled keys return without the base call, so they do not travel on to the parent widget.
void VaultPasswordHintSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        save();
        return;
    }
    if (isPlainEscape(*event)) {
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace QuorvelDarireri
