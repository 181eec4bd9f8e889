/*
 * Builds and drives the card shown while the private space is locked or not yet set up. One of
 * three faces is visible at a time: setup, fingerprint first, or password entry, chosen from the
 * session and protection models together with the user's own choice to type a password. The
 * constructor creates the widgets once, and synchronize() then copies model state into them, so a
 * change in a model appears here only after synchronize() has run. Unlock attempts go out through
 * the session or protection model, and their outcome is read back from busy(), errorMessage() and
 * lockedNotice().
 */
#include "QuorvelDarireri/VaultPage/VaultLockedView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBActivityIndicator.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAccessibleChoice.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/Vault/VaultBackupModel.h"
#include "QuorvelDarireri/Vault/VaultProtectionModel.h"
#include "QuorvelDarireri/Vault/VaultSessionModel.h"
#include "QuorvelDarireri/VaultPage/VaultFormLabel.h"
#include "QuorvelDarireri/VaultPage/VaultInputStyle.h"
#include "QuorvelDarireri/VaultPage/VaultPlaintextRegistry.h"
#include "QuorvelDarireri/VaultPage/VaultSensitiveState.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace QuorvelDarireri {

namespace {

/// The unlock label of a button: while an attempt runs, a small turning progress indicator in place of the title
/// and its symbol; the button keeps its name for assistive technology.
void showUnlockLabel(WBButton *button, const QString &title, const QString &symbol, bool busy)
{
    // The indicator is looked up among the button's own children, so it is made on the first call
    // and reused on later ones, with no member needed to hold it.
    auto *indicator = button->findChild<WBActivityIndicator *>(QString(), Qt::FindDirectChildrenOnly);
    if (indicator == nullptr) {
        indicator = new WBActivityIndicator(WBActivityIndicator::kDefaultSize, button);
        auto *centre = new QHBoxLayout(button);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(indicator, 0, Qt::AlignCenter);
        // Set once from the title, because the visible label is emptied while busy and would leave
        // a screen reader nothing to announce.
        button->setAccessibleName(title);
    }
    indicator->setVisible(busy);
    // Busy gives a label with neither title nor symbol, so nothing is drawn beneath the centred
    // indicator; the next call with busy false puts both back.
    const WBButtonLabel shown =
        busy ? WBButtonLabel{QString(), QString(), {}, {}} : WBButtonLabel{title, symbol, {}, {}};
    // synchronize() passes through here on every refresh, so the label is set only when it differs
    // from the one already shown.
    if (button->label() != shown)
        button->setLabel(shown);
}

// Shared by the title, the description and the two message lines. The text starts empty and is
// filled in by synchronize(); wrapping lets a long message grow downwards inside the fixed card
// width.
VaultFormLabel *centredLabel(VaultFormLabel::Role role, double size, QWidget *parent)
{
    auto *label = new VaultFormLabel(QString(), role, size, parent);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

// Lets the button fill the controls' width whatever its label, so it does not shrink when
// showUnlockLabel empties the label.
WBButton *fullWidth(WBButton *button)
{
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return button;
}

// All three conditions must hold. With fingerprint enabled and preferred but currently unavailable
// this is false, and the card opens on the password entry instead of a button that could not work.
bool prefersFingerprint(const VaultProtectionModel &model)
{
    return model.biometricEnabled() && model.biometricAvailable() &&
           model.preferredUnlockMethod() == ZazovoruVoda::VaultUnlockMethod::touchID;
}

} // namespace

// The three faces are stacked in one column and all exist from the start. A hidden widget takes no
// room in a box layout, so the card's height follows the face that is visible.
VaultLockedView::VaultLockedView(VaultSessionModel &session, VaultProtectionModel &protection, VaultBackupModel &backup,
                                 VaultPlaintextRegistry &registry, QWidget *parent)
    : QWidget(parent), m_session(session), m_protection(protection), m_backup(backup)
{
    setObjectName(QStringLiteral("qz.vault.lock.card"));
    setFixedWidth(400);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kSidePadding, kTopPadding, kSidePadding, kBottomPadding);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignHCenter);

    auto *symbol = new WBSymbolView(
        QStringLiteral("lock"), 30, [](const ThemePalette &palette) { return palette.text(); }, this);
    symbol->setFixedHeight(36);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    column->addSpacing(kSymbolBottomPadding);
    m_title = centredLabel(VaultFormLabel::Role::ink, 15, this);
    // The label's own font is copied and only its weight changed, which keeps the size given to
    // centredLabel.
    QFont titleFont = m_title->font();
    titleFont.setWeight(QFont::Medium);
    m_title->setFont(titleFont);
    column->addWidget(m_title);
    column->addSpacing(kTitleBottomPadding);
    m_description = centredLabel(VaultFormLabel::Role::text, 12, this);
    column->addWidget(m_description);
    column->addSpacing(kControlsTopPadding);

    auto *controls = new QWidget(this);
    controls->setFixedWidth(kControlsWidth);
    auto *controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->setSpacing(0);
    column->addWidget(controls, 0, Qt::AlignHCenter);

    // No private space yet.
    m_setupFace = new QWidget(controls);
    auto *setupLayout = new QVBoxLayout(m_setupFace);
    setupLayout->setContentsMargins(0, 0, 0, 0);
    setupLayout->setSpacing(kQuietButtonTopPadding);
    m_setup = fullWidth(new WBButton(QStringLiteral("设置独立密码"), WBButtonStyle(true), m_setupFace));
    m_setup->setLabel({QStringLiteral("设置独立密码"), QStringLiteral("key"), {}, {}});
    connect(m_setup, &QAbstractButton::clicked, this, [this] { m_session.beginSetup(); });
    setupLayout->addWidget(m_setup);
    m_restore = new WBButton(QStringLiteral("从备份恢复"), WBQuietButtonStyle(), m_setupFace);
    m_restore->setObjectName(QStringLiteral("qz.vault.setup.restore"));
    connect(m_restore, &QAbstractButton::clicked, this, [this] { m_backup.beginRestore(); });
    setupLayout->addWidget(m_restore, 0, Qt::AlignHCenter);
    controlsLayout->addWidget(m_setupFace);

    // Fingerprint first.
    m_touchFace = new QWidget(controls);
    auto *touchLayout = new QVBoxLayout(m_touchFace);
    touchLayout->setContentsMargins(0, 0, 0, 0);
    touchLayout->setSpacing(kQuietButtonTopPadding);
    m_touchFirst = fullWidth(new WBButton(QStringLiteral("使用指纹解锁"), WBButtonStyle(true), m_touchFace));
    m_touchFirst->setLabel({QStringLiteral("使用指纹解锁"), QStringLiteral("touchid"), {}, {}});
    m_touchFirst->setObjectName(QStringLiteral("qz.vault.lock.touchID"));
    connect(m_touchFirst, &QAbstractButton::clicked, this, &VaultLockedView::unlockWithFingerprint);
    touchLayout->addWidget(m_touchFirst);
    m_usePassword = new WBButton(QStringLiteral("改用密码"), WBQuietButtonStyle(), m_touchFace);
    m_usePassword->setObjectName(QStringLiteral("qz.vault.lock.usePassword"));
    // The choice is kept in a flag rather than by swapping faces here, so later refreshes keep the
    // password entry until clearSensitiveState() resets it.
    connect(m_usePassword, &QAbstractButton::clicked, this, [this] {
        m_usingPasswordInstead = true;
        synchronize();
    });
    touchLayout->addWidget(m_usePassword, 0, Qt::AlignHCenter);
    controlsLayout->addWidget(m_touchFace);

    // The password entry.
    m_entryFace = new QWidget(controls);
    auto *entryLayout = new QVBoxLayout(m_entryFace);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->setSpacing(kPasswordEntrySpacing);
    // Created without a parent; the VaultInputStyle made below takes it into its layout and so
    // becomes its parent.
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(kPasswordRowSpacing);
    m_password = new QLineEdit(row);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("输入私密空间密码"));
    // The placeholder is no name: a screen reader reads it only as a hint, and not at all once a letter is typed.
    m_password->setAccessibleName(QStringLiteral("私密空间密码"));
    m_password->setObjectName(QStringLiteral("qz.vault.lock.password"));
    // Asks the input method not to predict from or remember what is typed here.
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    connect(m_password, &QLineEdit::returnPressed, this, &VaultLockedView::submitPassword);
    // Typing counts as choosing the password: if the fingerprint becomes available halfway
    // through, the next synchronize() does not swap the entry away. Emptying the field leaves the
    // flag alone, so the setText({}) calls elsewhere never set it. m_unlock is created further
    // down, so the text must not change before then.
    connect(m_password, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            m_usingPasswordInstead = true;
        m_unlock->setEnabled(!m_session.busy() && !text.isEmpty());
    });
    rowLayout->addWidget(m_password, 1);
    m_hintButton = WBButton::icon(QStringLiteral("questionmark.circle"), WBIconButtonStyle(26), row);
    m_hintButton->setToolTip(QStringLiteral("密码提示"));
    m_hintButton->setAccessibleName(QStringLiteral("密码提示"));
    m_hintButton->setObjectName(QStringLiteral("qz.vault.lock.hintButton"));
    // The click moves the focus to the button, so it is handed back to the field and typing can go
    // on.
    connect(m_hintButton, &QAbstractButton::clicked, this, [this] {
        m_showPasswordHint = !m_showPasswordHint;
        synchronize();
        m_password->setFocus(Qt::OtherFocusReason);
    });
    rowLayout->addWidget(m_hintButton);
    m_passwordRow = new VaultInputStyle(row, m_entryFace);
    entryLayout->addWidget(m_passwordRow);
    m_hint = new VaultFormLabel(QString(), VaultFormLabel::Role::text, 11, m_entryFace);
    m_hint->setWordWrap(true);
    m_hint->setObjectName(QStringLiteral("qz.vault.lock.hint"));
    entryLayout->addWidget(m_hint);
    m_biometricReason = new VaultFormLabel(QString(), VaultFormLabel::Role::secondaryText, 11, m_entryFace);
    m_biometricReason->setWordWrap(true);
    m_biometricReason->setObjectName(QStringLiteral("qz.vault.lock.biometric-reason"));
    entryLayout->addWidget(m_biometricReason);
    m_unlock = fullWidth(new WBButton(QStringLiteral("解锁"), WBButtonStyle(true), m_entryFace));
    m_unlock->setLabel({QStringLiteral("解锁"), QStringLiteral("lock.open"), {}, {}});
    m_unlock->setObjectName(QStringLiteral("qz.vault.lock.unlock"));
    connect(m_unlock, &QAbstractButton::clicked, this, &VaultLockedView::submitPassword);
    entryLayout->addWidget(m_unlock);
    m_touchFallback = fullWidth(new WBButton(QStringLiteral("使用指纹"), WBQuietButtonStyle(), m_entryFace));
    // The same object name as the button on the fingerprint face. The two faces are never visible
    // together, so at most one button of that name is on screen.
    m_touchFallback->setObjectName(QStringLiteral("qz.vault.lock.touchID"));
    connect(m_touchFallback, &QAbstractButton::clicked, this, &VaultLockedView::unlockWithFingerprint);
    entryLayout->addWidget(m_touchFallback);
    controlsLayout->addWidget(m_entryFace);

    // Each message line brings its own gap above it: without a message the controls keep the card's bottom
    // padding alone.
    m_error = centredLabel(VaultFormLabel::Role::danger, 11, this);
    m_error->setObjectName(QStringLiteral("qz.vault.lock.error"));
    // Both gaps start at zero height and are resized by synchronize() as messages come and go.
    m_errorGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(m_errorGap);
    column->addWidget(m_error);
    m_notice = centredLabel(VaultFormLabel::Role::success, 11, this);
    m_notice->setObjectName(QStringLiteral("qz.vault.lock.notice"));
    m_noticeGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(m_noticeGap);
    column->addWidget(m_notice);

    // Registered after the widgets exist, because the callback writes to m_password and m_hint.
    m_sensitive = new VaultSensitiveState(registry, this, [this] { clearSensitiveState(); });
    // The fingerprint's availability is settled before the user picks a way in.
    m_protection.refreshBiometricAvailability();
    synchronize();
}

VaultLockedView::~VaultLockedView() = default;

// False whenever no private space is configured, even if the flag is set. Once configured, either
// the user's choice or the lack of a usable, preferred fingerprint leads to the password entry.
bool VaultLockedView::showsPasswordEntry() const
{
    return m_session.isConfigured() && (m_usingPasswordInstead || !prefersFingerprint(m_protection));
}

// Can be called at any time and as often as needed: it rereads the models and sets every
// state-dependent widget again, and moves the focus only when the password entry appears or goes
// away.
void VaultLockedView::synchronize()
{
    const bool configured = m_session.isConfigured();
    const bool busy = m_session.busy();
    const bool entry = showsPasswordEntry();
    m_title->setText(configured ? QStringLiteral("资料已锁定") : QStringLiteral("建立你的私密空间"));
    m_description->setLineSpacedText(configured ? QStringLiteral("你的内容留在这台电脑上。\n离开此页面后会自动锁定。")
                                                : QStringLiteral("用一个独立密码，保护只属于你的文字。"),
                                     kDescriptionLineSpacing);
    // These three conditions exclude one another and cover every case, since entry implies
    // configured. For example, configured with a preferred, available fingerprint and no typed
    // password gives only the touch face.
    m_setupFace->setVisible(!configured);
    m_touchFace->setVisible(configured && !entry);
    m_entryFace->setVisible(entry);

    m_touchFirst->setEnabled(!busy);
    showUnlockLabel(m_touchFirst, QStringLiteral("使用指纹解锁"), QStringLiteral("touchid"), busy);
    m_usePassword->setEnabled(!busy);
    // Disabling the row disables the field and the hint button inside it, and the field loses the
    // focus; after a refused attempt submitPassword's callback gives it back.
    m_passwordRow->setEnabled(!busy);
    // The same rule as in the textChanged handler. It is needed in both places, because busy can
    // change without the text changing and the text without a refresh.
    m_unlock->setEnabled(!busy && !m_password->text().isEmpty());
    showUnlockLabel(m_unlock, QStringLiteral("解锁"), QStringLiteral("lock.open"), busy);
    m_touchFallback->setEnabled(!busy);
    // The preferred method plays no part here: someone who prefers the password, or switched to
    // it, can still use an enabled and available fingerprint.
    m_touchFallback->setVisible(m_protection.biometricEnabled() && m_protection.biometricAvailable());

    const std::optional<QString> &hint = m_protection.passwordHint();
    // The model's reveal shows the hint when it comes (or stands as the card first shows); from then on only the
    // button and the clearing hide or show it, so a hidden hint stays hidden at the next refresh.
    const bool revealed = m_session.shouldRevealPasswordHint() && hint.has_value();
    if (revealed && !m_revealSeen)
        m_showPasswordHint = true;
    // Remembers the last state so that only a change from false to true opens the hint. After the
    // user hides it, further refreshes with revealed still true leave it hidden; a refresh with
    // revealed false makes the next reveal count again.
    m_revealSeen = revealed;
    m_hintButton->setVisible(hint.has_value());
    WorkbenchAccessibleChoice::setValue(m_hintButton,
                                        m_showPasswordHint ? QStringLiteral("已显示") : QStringLiteral("已隐藏"));
    m_hint->setVisible(m_showPasswordHint && hint);
    m_hint->setText(hint ? QStringLiteral("提示：") + *hint : QString());
    const std::optional<QString> &reason = m_protection.biometricUnavailableReason();
    // Shown in the opposite case to the fallback button: fingerprint enabled but unavailable, and
    // only if the model gives a reason.
    m_biometricReason->setVisible(m_protection.biometricEnabled() && !m_protection.biometricAvailable() && reason);
    m_biometricReason->setText(reason.value_or(QString()));

    // A refused attempt is said at once, though the focus is back in the emptied field.
    DarireriAccessibility::setAlertText(m_error, m_session.errorMessage().value_or(QString()));
    m_error->setText(m_session.errorMessage().value_or(QString()));
    m_error->setVisible(m_session.errorMessage().has_value());
    const std::optional<QString> notice = m_session.lockedNotice();
    m_notice->setVisible(notice.has_value());
    m_notice->setText(notice.value_or(QString()));
    const int errorGap = m_session.errorMessage() ? kMessageTopPadding : 0;
    const int noticeGap = notice ? kMessageTopPadding : 0;
    // With an error and no notice the gaps become kMessageTopPadding and 0. The layout does not
    // notice changeSize() by itself, so it is invalidated, and only when a height really differs.
    if (m_errorGap->sizeHint().height() != errorGap || m_noticeGap->sizeHint().height() != noticeGap) {
        m_errorGap->changeSize(0, errorGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        m_noticeGap->changeSize(0, noticeGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
        layout()->invalidate();
    }

    // The focus moves only when the entry appears or disappears, so an ordinary refresh does not
    // pull it away from the control in use.
    if (entry != m_lastShowsEntry) {
        m_lastShowsEntry = entry;
        focusPasswordIfShown();
    }
}

// With no private space configured neither unlock control is visible, so the hidden field just
// gives up any focus it still holds.
void VaultLockedView::focusPasswordIfShown()
{
    if (showsPasswordEntry())
        m_password->setFocus(Qt::OtherFocusReason);
    else if (m_session.isConfigured())
        // The face's default action takes the focus, so Return presses it as the card opens on it.
        m_touchFirst->setFocus(Qt::OtherFocusReason);
    else if (m_password->hasFocus())
        m_password->clearFocus();
}

void VaultLockedView::submitPassword()
{
    // Return in the field arrives here without passing through the unlock button, so that button
    // being disabled is not enough to stop an empty or second attempt.
    if (m_password->text().isEmpty() || m_session.busy())
        return;
    QString taken = m_password->text();
    // Emptied before the attempt starts, so a refusal leaves a blank field to type into again; the
    // change also disables the unlock button through textChanged.
    m_password->setText({});
    // The answer may come after this view is gone, so the callback holds a guarded pointer. It
    // also checks the face again, since the entry may have been left in the meantime.
    const QPointer<VaultLockedView> guard(this);
    m_session.unlock(taken, [guard](bool unlocked) {
        if (!unlocked && guard && guard->showsPasswordEntry())
            guard->m_password->setFocus(Qt::OtherFocusReason);
    });
    taken.fill(QChar(0));
}

void VaultLockedView::unlockWithFingerprint()
{
    if (m_session.busy())
        return;
    // Drops a half-typed password before the other way in is tried. m_usingPasswordInstead stays
    // as it is, so the fallback button does not switch the face.
    m_password->setText({});
    m_protection.unlockWithFingerprint();
}

// Takes the card back to its first choice of face. The hint is hidden at once, while the face
// itself changes at the next synchronize(), which reads the reset flag.
void VaultLockedView::clearSensitiveState()
{
    m_password->setText({});
    m_showPasswordHint = false;
    m_usingPasswordInstead = false;
    if (m_hint)
        m_hint->setVisible(false);
}

void VaultLockedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The palette is fetched on every paint, so a repaint after a change of look uses the new
    // colours.
    WorkbenchMaterialSurface(WorkbenchMaterialSurface::Kind::card, 15)
        .paint(painter, QRectF(rect()), WorkbenchEnvironment::paletteOf(this));
}

void VaultLockedView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Put off to the next turn of the event loop, so the focus is set once showing has finished.
    // With this as context the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] { focusPasswordIfShown(); });
}

} // namespace QuorvelDarireri
