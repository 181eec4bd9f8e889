/*
 * Builds a two-step dialog that first proves an encrypted backup with its password and then asks
 * for the restore to be confirmed. Both steps are laid out once in the constructor, and
 * synchronize() shows one or the other depending on whether the backup model holds a preview.
 * Presses go out to the two models; what they lead to comes back through the session's observer,
 * which runs synchronize() to reread the whole state. The sheet itself remembers only the file
 * name it last showed and two flags for moving the keyboard.
 */
#include "QuorvelDarireri/VaultPage/VaultRestoreSheet.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBTextField.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Vault/VaultBackupModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultPasswordField.h"
#include "QuorvelDarireri/VaultPage/VaultPrivacyNotice.h"
#include "QuorvelDarireri/VaultPage/VaultSensitiveState.h"
#include "QuorvelDarireri/VaultPage/VaultSheetError.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"

#include <QAccessible>
#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>

namespace QuorvelDarireri {

namespace {

/// The verified line on a rounded fill of the accent wash.
class VaultVerifiedBadge final : public QWidget
{
public:
    // The label may come without a parent, as m_verified does; it becomes a child of the badge,
    // which then owns it, so the sheet's pointer to it is good only while the badge lives.
    VaultVerifiedBadge(VaultFormLabel *label, QWidget *parent) : QWidget(parent)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(6);
        row->addWidget(new WBSymbolView(
                           QStringLiteral("checkmark.shield"), 13,
                           [](const ThemePalette &palette) { return palette.success(); }, this),
                       0, Qt::AlignVCenter);
        label->setParent(this);
        row->addWidget(label, 1);
    }

protected:
    // A parent paints before its children, so the fill lies under the symbol and the label. The
    // colour is looked up at each paint rather than kept.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(WorkbenchEnvironment::paletteOf(this).accentWash());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

} // namespace

// The order matters: all widgets exist before anything is connected to synchronize(), which
// dereferences them without checking for null.
VaultRestoreSheet::VaultRestoreSheet(VaultSessionModel &session, VaultBackupModel &backup,
                                     VaultPlaintextRegistry &registry, QWidget *parent)
    : QWidget(parent), m_session(session), m_backup(backup)
{
    setObjectName(QStringLiteral("qz.modal.vault.restore"));
    m_content = new QWidget;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Before verification.
    m_before = new QWidget(m_content);
    auto *before = new QVBoxLayout(m_before);
    before->setContentsMargins(0, 0, 0, 0);
    before->setSpacing(16);
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(12);
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    m_source = new VaultFormLabel(QString(), VaultFormLabel::Role::ink, 12, m_before);
    m_source->setObjectName(QStringLiteral("qz.vault.restore.source"));
    names->addWidget(m_source);
    m_notReplaced =
        new VaultFormLabel(QStringLiteral("尚未替换当前资料"), VaultFormLabel::Role::secondaryText, 11, m_before);
    names->addWidget(m_notReplaced);
    fileRow->addLayout(names, 1);
    fileRow->addSpacing(4);
    m_choose = new WBButton(QStringLiteral("选择文件"), WBButtonStyle(), m_before);
    m_choose->setObjectName(QStringLiteral("qz.vault.restore.choose"));
    connect(m_choose, &QAbstractButton::clicked, this, [this] { m_backup.chooseBackupToRestore(); });
    fileRow->addWidget(m_choose, 0, Qt::AlignVCenter);
    before->addLayout(fileRow);
    m_password = new VaultPasswordField(QStringLiteral("备份密码"), QStringLiteral("创建这份备份时的密码"), m_before);
    m_password->field()->setObjectName(QStringLiteral("qz.vault.restore.password"));
    // These hints ask the input method to hide the text and not to store it or offer it as a
    // prediction.
    m_password->field()->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    before->addWidget(m_password);
    m_verifyNotice =
        new VaultPrivacyNotice(QStringLiteral("验证通过后还需确认替换。验证失败时，现有资料会保留。"), false, m_before);
    before->addWidget(m_verifyNotice);
    m_verifyNoticeFresh = new VaultPrivacyNotice(QStringLiteral("验证通过后还需确认恢复。"), false, m_before);
    before->addWidget(m_verifyNoticeFresh);
    column->addWidget(m_before);

    // After verification.
    m_after = new QWidget(m_content);
    auto *after = new QVBoxLayout(m_after);
    after->setContentsMargins(0, 0, 0, 0);
    after->setSpacing(16);
    m_verified = new VaultFormLabel(QString(), VaultFormLabel::Role::success, 12);
    m_verified->setObjectName(QStringLiteral("qz.vault.restore.verified"));
    after->addWidget(new VaultVerifiedBadge(m_verified, m_after));
    m_previewSource = new VaultFormLabel(QString(), VaultFormLabel::Role::secondaryText, 11, m_after);
    after->addWidget(m_previewSource);
    m_replaceNotice = new VaultPrivacyNotice(
        QStringLiteral("Quorvel 会先保留当前资料的加密副本，再替换为这份备份。恢复后请用备份密码解锁。"), true,
        m_after);
    after->addWidget(m_replaceNotice);
    m_replaceNoticeFresh = new VaultPrivacyNotice(
        QStringLiteral("这份备份将成为本机的私密空间。恢复后请用备份密码解锁。"), false, m_after);
    after->addWidget(m_replaceNoticeFresh);
    column->addWidget(m_after);

    // The error rows sit beside the two steps rather than inside either, so they stay in place
    // when the dialog moves from one step to the other.
    column->addSpacing(16);
    m_error = new VaultSheetError(m_content);
    column->addWidget(m_error);

    m_chooseAgain = new WBButton(QStringLiteral("重新选择"), WBQuietButtonStyle());
    m_chooseAgain->setObjectName(QStringLiteral("qz.vault.restore.chooseAgain"));
    connect(m_chooseAgain, &QAbstractButton::clicked, this, [this] { m_backup.chooseBackupToRestore(); });
    m_cancel = new WBButton(QStringLiteral("取消"), WBButtonStyle());
    m_cancel->setObjectName(QStringLiteral("qz.vault.restore.cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { m_session.dismissSheet(); });
    m_verify = new WBButton(QStringLiteral("验证"), WBButtonStyle(true));
    m_verify->setObjectName(QStringLiteral("qz.vault.restore.verify"));
    connect(m_verify, &QAbstractButton::clicked, this, &VaultRestoreSheet::verify);
    m_restore = new WBButton(QStringLiteral("恢复并锁定"), WBButtonStyle(true));
    m_restore->setObjectName(QStringLiteral("qz.vault.restore.confirm"));
    connect(m_restore, &QAbstractButton::clicked, this, [this] { m_backup.confirmRestore(); });
    m_frame = new WorkbenchDialogFrame(QStringLiteral("验证备份"), [this] { m_session.dismissSheet(); }, m_content,
                                       {m_chooseAgain, nullptr, m_cancel, m_verify, m_restore});
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // Taken before the first synchronize(), so a file already chosen when the sheet opens doesn't
    // count as a change of file.
    m_shownSource = m_backup.restoreSourceName();
    connect(m_password, &VaultPasswordField::textChanged, this, &VaultRestoreSheet::synchronize);
    // Nothing of m_backup is connected here: its file name and preview are reread when the session
    // notifies or the password changes.
    m_session.observeSpace(this, [this] { synchronize(); });
    m_sensitive = new VaultSensitiveState(registry, this, [this] { clearSensitiveState(); });
    // Sets the first state here, without relying on the observer being called at registration.
    synchronize();
}

VaultRestoreSheet::~VaultRestoreSheet() = default;

// Works from its arguments alone and serves both verify() and the button's enabled state, so the
// two agree. A missing name and an empty one both refuse; a password of one space passes.
bool VaultRestoreSheet::canVerify(bool busy, const QString &password, const std::optional<QString> &sourceName)
{
    return !busy && !password.isEmpty() && sourceName && !sourceName->isEmpty();
}

QString VaultRestoreSheet::verifiedText(std::int64_t count)
{
    return QStringLiteral("验证通过 · ") + QString::number(count) + QStringLiteral(" 条文本");
}

// Reached from the button and from Return. Return doesn't look at the button's state, so the
// conditions are tested again here, and a preview that is already there makes the call do nothing.
void VaultRestoreSheet::verify()
{
    if (m_backup.restorePreview() || !canVerify(m_session.busy(), m_password->text(), m_backup.restoreSourceName()))
        return;
    // Copied out before the field is emptied, since the model still needs it.
    QString password = m_password->text();
    // Emptying the field runs synchronize() through textChanged, so the verify button is already
    // disabled when the model is called.
    m_password->setText(QString());
    m_backup.previewRestore(password);
    // Overwritten only after previewRestore() has returned, because the call reads it.
    password.fill(QChar(0));
}

// Run by VaultSensitiveState on a lock and when the sheet is hidden. The password is the one text
// typed here; the preview belongs to the model.
void VaultRestoreSheet::clearSensitiveState()
{
    m_password->setText(QString());
}

void VaultRestoreSheet::synchronize()
{
    // Another file (or none): what was typed belonged to the previous one.
    if (m_backup.restoreSourceName() != m_shownSource) {
        // Recorded before the field is cleared, so the nested call finds the names equal and goes
        // on to refresh the widgets. From "a" to "b" with a password typed, the outer call stops
        // at the return and the inner one does the rest. With an empty field no change would come
        // back, so this call carries on itself.
        m_shownSource = m_backup.restoreSourceName();
        if (!m_password->text().isEmpty()) {
            m_password->setText(QString());
            return; // the field's change comes back here
        }
    }
    const bool busy = m_session.busy();
    const bool configured = m_session.isConfigured();
    const std::optional<VaultRestorePreview> &preview = m_backup.restorePreview();
    const QString title = preview ? QStringLiteral("确认恢复备份") : QStringLiteral("验证备份");
    // Compared first, so a screen reader hears of a new name only when the step changes, not on
    // every notification.
    if (m_frame->title() != title) {
        // The frame's title is the dialog's name to a screen reader and names its close button.
        m_frame->setTitle(title);
        m_frame->titleLabel()->setAccessibleName(title);
        QAccessibleEvent renamed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&renamed);
    }
    // Covers the fields and the file button; the buttons at the foot are handed to the frame
    // outside m_content and are set one by one below.
    m_content->setEnabled(!busy);
    m_before->setVisible(!preview);
    m_after->setVisible(preview.has_value());
    // A long file name keeps to two lines, so the dialog does not grow with it.
    m_source->setLineLimitedText(m_backup.restoreSourceName().value_or(QStringLiteral("尚未选择加密备份")), 2);
    m_notReplaced->setVisible(configured);
    m_verifyNotice->setVisible(configured);
    m_verifyNoticeFresh->setVisible(!configured);
    // Without a preview the old texts stay in the labels, hidden along with m_after.
    if (preview) {
        m_verified->setText(verifiedText(preview->count));
        m_previewSource->setLineLimitedText(preview->sourceName, 2);
    }
    // Exactly one of each pair of notices is switched on: with a space configured, the one that
    // speaks of replacing it, otherwise the one for a first restore.
    m_replaceNotice->setVisible(configured);
    m_replaceNoticeFresh->setVisible(!configured);
    m_error->setState(busy, m_session.errorMessage());

    m_chooseAgain->setVisible(preview.has_value());
    m_chooseAgain->setEnabled(!busy);
    m_cancel->setEnabled(!busy);
    m_verify->setVisible(!preview);
    m_verify->setEnabled(canVerify(busy, m_password->text(), m_backup.restoreSourceName()));
    m_restore->setVisible(preview.has_value());
    m_restore->setEnabled(!busy);
    // Verified: the password field the keyboard was in leaves with the first step, and the keyboard goes to the
    // step's action, 恢复并锁定 (the one Return takes), rather than staying on the dialog's frame.
    if (preview.has_value() && !m_showedPreview)
        m_keyboardToRestore = true;
    // Holds the answer of the previous call, so the step from no preview to preview is noticed
    // once. If the preview arrives while busy, the request is noted but the button is disabled;
    // the next call with busy over moves the focus and drops the request.
    m_showedPreview = preview.has_value();
    if (!preview)
        m_keyboardToRestore = false;
    // A hidden sheet or a disabled button leaves the request standing for a later call.
    if (m_keyboardToRestore && m_restore->isEnabled() && isVisible()) {
        m_keyboardToRestore = false;
        QWidget *focused = QApplication::focusWidget();
        // Focus on a visible, enabled Tab stop of the dialog is left alone, since the user may
        // have moved there. Focus that is nowhere, on the frame itself, outside it or within the
        // first step goes to the button.
        const bool onAControl = focused != nullptr && focused != m_frame && m_frame->isAncestorOf(focused) &&
                                focused->isVisible() && focused->isEnabled() && !m_before->isAncestorOf(focused) &&
                                (focused->focusPolicy() & Qt::TabFocus);
        if (!onAControl)
            m_restore->setFocus(Qt::OtherFocusReason);
    }
}

// Gets the keys the focused child didn't take. In the second step Return confirms the restore, in
// the first it verifies.
void VaultRestoreSheet::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (m_backup.restorePreview()) {
            // confirmRestore() is called directly, so the button's state stands in for the busy
            // test that a click would get from Qt.
            if (m_restore->isEnabled())
                m_backup.confirmRestore();
        } else {
            verify();
        }
        // Return ends here even when nothing was done, so it doesn't travel on to the parent
        // widget.
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace QuorvelDarireri
