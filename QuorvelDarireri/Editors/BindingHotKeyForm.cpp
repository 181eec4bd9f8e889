/*
 * Builds the small card that edits one key's shortcut and carries a pending value from key press
 * to storage. Presses reach handleKeyDown, which filters them by state and passes a combination on
 * to record; record validates it and only then replaces m_value. save hands m_value to the owner
 * and closes the card, while a close request with a differing value puts up a confirmation first.
 * The recorder's recording state decides whether presses are captured, and an open confirmation
 * takes over both key handling and the Tab order.
 */
#include "QuorvelDarireri/Editors/BindingHotKeyForm.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/EditorCardParts.h"
#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/Editors/EditorSymbolView.h"
#include "QuorvelDarireri/Editors/HotKeyRecorder.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <QKeyEvent>
#include <QLabel>

namespace QuorvelDarireri {
namespace {

const QString kBindingHotKeyFormHint = QStringLiteral("包含 Ctrl、Alt 或 Super，按 Esc 取消录制");

// Shared by the constructor and record, so a stored shortcut and a freshly recorded one read the
// same in the recorder.
QString bindingHotKeyFormTitle(const ZazovoruVoda::BindingHotKey &hotKey)
{
    return QString::fromStdString(hotKey.title());
}

} // namespace

BindingHotKeyForm::BindingHotKeyForm(DarireriPanelOwner &owner, DarireriEditing &host, std::string key, QWidget *parent)
    : CardView(parent), m_owner(owner), m_host(host), m_ownerGuard(owner.ownerObject()), m_key(std::move(key))
{
    const auto &explicitHotKeys = owner.currentConfiguration().bindingHotKeys;
    // A key without an entry leaves both optionals empty. m_originalValue is not written again
    // after this, because hasUnsavedChanges measures every later edit against it.
    if (const auto found = explicitHotKeys.find(m_key); found != explicitHotKeys.end())
        m_originalValue = found->second;
    m_value = m_originalValue;

    resize(kWidth, kHeight);
    setRadius(20);
    setAccessibleName(QStringLiteral("设置快捷键"));
    new EditorSymbolView(QStringLiteral("keyboard"), QRect(13, 20, 18, 18), this);
    EditorControls::makeLabel(this, QStringLiteral("设置快捷键"), QRect(39, 18, 235, 22), 15, Palette::ink(),
                              QFont::Medium);
    // The close lambda holds a plain pointer to the host and tests only the owner's guard, so the
    // host has to live as long as the owner's object.
    QPointer<QObject> guard = m_ownerGuard;
    DarireriEditing *editing = &m_host;
    const auto requestClose = [guard, editing] {
        if (guard)
            editing->requestCloseEditor();
    };
    ActionButton *close = EditorControls::makeButton(this, QString(), QStringLiteral("xmark"), QRect(290, 15, 28, 28),
                                                     false, false, requestClose);
    close->setAccessibleName(QStringLiteral("关闭快捷键设置"));

    m_recorder = new HotKeyRecorder(this);
    m_recorder->setGeometry(12, 62, 306, 46);
    m_recorder->setAccessibleName(QStringLiteral("录制快捷键"));
    m_recorder->setValue(m_value ? std::optional<QString>(bindingHotKeyFormTitle(*m_value)) : std::nullopt);
    m_recorder->setRecording(!m_value);
    // The callbacks below hold the form weakly because saving can delete it; once it is gone they
    // do nothing, and the recorder's key callback answers false.
    QPointer<BindingHotKeyForm> self(this);
    m_recorder->recordingKeyPress = [self](const QKeyEvent &event) { return self && self->handleKeyDown(event); };

    m_errorLabel =
        EditorControls::makeLabel(this, kBindingHotKeyFormHint, QRect(12, 118, 306, 18), 11, Palette::secondaryText());
    ActionButton *clearButton = EditorControls::makeButton(this, QStringLiteral("清除"), QString(),
                                                           QRect(12, 154, 72, 32), false, true, [self] {
                                                               if (self)
                                                                   self->clear();
                                                           });
    ActionButton *cancel = EditorControls::makeButton(this, QStringLiteral("取消"), QString(), QRect(132, 154, 86, 32),
                                                      false, true, requestClose);
    ActionButton *saveButton = EditorControls::makeButton(this, QStringLiteral("保存"), QString(),
                                                          QRect(228, 154, 90, 32), true, false, [self] {
                                                              if (self)
                                                                  self->save();
                                                          });
    // The list order is the Tab order. The entries are weak pointers, so a control that has been
    // deleted drops out in keyboardControls instead of dangling.
    m_normalFocusViews = {close, m_recorder, clearButton, cancel, saveButton};
}

// The guard has to be tested first: m_owner is a plain reference and must not be touched once the
// owner's object is gone. During quitting the owner still exists but counts as unusable, so record
// and save do nothing.
bool BindingHotKeyForm::ownerUsable() const
{
    return !m_ownerGuard.isNull() && !m_owner.isQuitting();
}

// Replaces the hint with a failure or a success note. The role returns to static text only when an
// earlier failure had made the line an alert; a success straight after the hint leaves the role
// alone.
void BindingHotKeyForm::showLine(const QString &text, bool failure)
{
    m_showsFailure = failure;
    // A refusal is said at once while the recorder keeps the focus; the hint and the success note are read where
    // they stand.
    if (failure)
        DarireriAccessibility::setAlertText(m_errorLabel, text);
    else if (DarireriAccessibility::role(m_errorLabel) == QAccessible::AlertMessage)
        DarireriAccessibility::setRole(m_errorLabel, QAccessible::StaticText);
    // The line was named after the hint it first showed: a screen reader hears each message that replaces it.
    EditorControls::setLineText(m_errorLabel, text);
    EditorCardParts::setLabelColour(m_errorLabel, failure ? Palette::danger() : Palette::secondaryText());
}

// The order of the tests matters: the confirmation comes before the recording state, and Escape
// and plain Tab come before capture, otherwise they would be taken as combinations. True means the
// press is used up, false leaves it to the caller.
bool BindingHotKeyForm::handleKeyDown(const QKeyEvent &event)
{
    // While the confirmation shows, Escape removes it and any other key is declined, so nothing
    // can be recorded behind it.
    if (m_confirmation.shade)
        return event.key() == Qt::Key_Escape && dismissConfirmation();
    if (!m_recorder->recording())
        return false;
    // The first Escape only ends recording and keeps m_value. A second one finds recording off and
    // is declined above, which leaves it free for the caller.
    if (event.key() == Qt::Key_Escape) {
        m_recorder->setRecording(false);
        return true;
    }
    // Shift is not in this mask. Shift+Tab therefore still moves the focus, while Ctrl+Tab goes on
    // to be recorded.
    const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if ((event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) && !(event.modifiers() & commandKeys)) {
        // Plain Tab and Shift-Tab leave recording and go on to move the focus.
        m_recorder->setRecording(false);
        return false;
    }
    // A modifier pressed alone only prepares a combination; the next key decides.
    if (HotKeyRecorder::isModifierKey(event.key()))
        return true;
    ZazovoruVoda::BindingHotKey combination = HotKeyRecorder::combination(event);
    // Shift-Tab arrives as its own Qt key; with Ctrl, Alt or Super it is still the Tab key.
    if (event.key() == Qt::Key_Backtab)
        combination.shift = true;
    // The press counts as taken even when record refuses the combination.
    record(combination);
    return true;
}

void BindingHotKeyForm::record(const ZazovoruVoda::BindingHotKey &combination)
{
    if (!ownerUsable())
        return;
    // A refused combination leaves m_value and the recording state as they were, so an earlier
    // pending shortcut survives and the next press is another try. Only DarireriError is caught;
    // anything else passes to the caller.
    try {
        combination.validate();
    } catch (const ZazovoruVoda::DarireriError &error) {
        showLine(QString::fromStdString(error.message()), true);
        return;
    }
    m_value = combination;
    m_recorder->setValue(bindingHotKeyFormTitle(combination));
    m_recorder->setRecording(false);
    showLine(QStringLiteral("在任意应用中直接打开这个绑定"), false);
}

// Changes the pending value only; the stored shortcut stays until save. Recording ends too, so the
// next key press is not captured by accident.
void BindingHotKeyForm::clear()
{
    m_value.reset();
    m_recorder->setValue(std::nullopt);
    m_recorder->setRecording(false);
}

bool BindingHotKeyForm::save()
{
    if (!ownerUsable())
        return false;
    // Saving is refused without a message while the panel is processing a marked key. In a window
    // that is not a DarireriPanel the cast gives null and this test is skipped.
    if (const auto *panel = qobject_cast<const DarireriPanel *>(window()); panel && panel->processingMarkedKey())
        return false;
    // An empty m_value is passed on as well; that is how a cleared shortcut reaches the owner. The
    // card closes only after the owner has accepted the value.
    if (m_owner.setIndependentShortcut(m_value, m_key)) {
        // Closing deletes this form; nothing of it is touched afterwards.
        m_host.closeEditor(true);
        return true;
    }
    // On failure the card stays open with m_value intact, and its window is brought forward so
    // that the message is seen.
    showLine(QStringLiteral("快捷键被占用或无法保存，请重新设置。"), true);
    if (QWidget *top = window()) {
        top->raise();
        top->activateWindow();
    }
    return false;
}

// Two empty optionals are equal, so clearing a key that had no shortcut is no change, while
// clearing a stored one is.
bool BindingHotKeyForm::hasUnsavedChanges() const
{
    // Field by field: the same combination recorded again is no change.
    return m_value != m_originalValue;
}

// A repeated call while the confirmation is up returns early, so confirmations never stack.
void BindingHotKeyForm::showDiscardConfirmation()
{
    if (m_confirmation.shade || m_ownerGuard.isNull())
        return;
    // The first rectangle leaves 12 points on every side of the card: 330 - 24 = 306 and 198 - 24
    // = 174. The last two fill that width: 16 + 132 + 10 + 132 + 16 = 306.
    const DiscardConfirmation::Layout layout{QRect(12, 12, 306, 174), 12,
                                             QRect(16, 17, 274, 23),  QRect(16, 58, 274, 34),
                                             QRect(16, 126, 132, 32), QRect(158, 126, 132, 32)};
    m_confirmation =
        DiscardConfirmation::askBeforeClosing(this, *this, layout, QStringLiteral("尚未保存的快捷键将被放弃。"), m_host,
                                              m_ownerGuard, DiscardConfirmation::CardControls::kept);
}

// With no confirmation up the focus stays where it is; handleKeyDown passes the answer on as its
// own.
bool BindingHotKeyForm::dismissConfirmation()
{
    if (!m_confirmation.dismiss())
        return false;
    m_recorder->setFocus(Qt::OtherFocusReason);
    return true;
}

// Offering only the confirmation's buttons while it shows keeps Tab from reaching the controls of
// the card behind it.
QList<QWidget *> BindingHotKeyForm::keyboardControls() const
{
    if (m_confirmation.shade)
        return m_confirmation.buttons();
    QList<QWidget *> controls;
    for (const auto &view : m_normalFocusViews)
        if (view)
            controls.append(view);
    return controls;
}

std::vector<QWidget *> BindingHotKeyForm::tabFocusViews() const
{
    const QList<QWidget *> controls = keyboardControls();
    return std::vector<QWidget *>(controls.begin(), controls.end());
}

QWidget *BindingHotKeyForm::initialFocusView()
{
    return m_recorder;
}

// True holds the close back until the user has answered. An unchanged value answers false and lets
// the card close at once.
bool BindingHotKeyForm::interceptCloseRequest()
{
    if (!hasUnsavedChanges())
        return false;
    showDiscardConfirmation();
    return true;
}

bool BindingHotKeyForm::isRecordingHotKey() const
{
    return m_recorder->recording();
}

// Takes a combination that arrives without a key event. True means it was taken, not that it was
// valid: record may still have refused it and shown the reason.
bool BindingHotKeyForm::recordHotKey(const ZazovoruVoda::BindingHotKey &combination)
{
    if (!m_recorder->recording())
        return false;
    record(combination);
    return true;
}

} // namespace QuorvelDarireri
