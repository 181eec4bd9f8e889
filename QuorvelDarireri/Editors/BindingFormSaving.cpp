/*
 * Turns the form's fields into a binding and passes it to the panel owner, which can refuse it.
 * The save path builds or takes the target, checks it, then compares it with the owner's current
 * bindings: with nothing to replace or move it saves directly, otherwise it asks inside the card
 * and saves from the confirm button. The same in-card question guards closing with unsaved
 * changes. Question and error card are child widgets held through guarded pointers, and while a
 * question is up the list keys are left alone.
 */
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingTargetChoice.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"
#include "QuorvelDarireri/NativeViews/ShadeView.h"

#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QUrl>

namespace QuorvelDarireri {

using ZazovoruVoda::KeyBinding;
using ZazovoruVoda::LaunchTarget;
using ZazovoruVoda::TargetKind;

namespace {

// Text of spaces only comes out empty, which save() reads as "no name typed".
std::string bindingFormSavingTrimmed(const QString &text)
{
    return text.trimmed().toStdString();
}

// The template is built only to see whether its constructor throws; the parsed object is dropped.
bool bindingFormSavingParsesAsTemplate(const QString &text)
{
    try {
        ZazovoruVoda::WebURLTemplate parsed(text.trimmed().toStdString());
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool bindingFormSavingHasList(TargetKind kind)
{
    return kind == TargetKind::app || kind == TargetKind::shortcut;
}

} // namespace

// Example: A holds Notes, B holds Mail, and Mail is saved on A from A. `movingFrom` becomes {B},
// and two lines come back: A's Notes will be replaced, and Mail moves from B to A. No lines at all
// means that no question is needed.
std::vector<QString> BindingForm::confirmationLines(const std::map<std::string, KeyBinding> &bindings,
                                                    const LaunchTarget &target, const std::string &sourceKey,
                                                    const std::string &destinationKey,
                                                    std::vector<std::string> &movingFrom)
{
    movingFrom.clear();
    const std::string identity = target.id();
    // Only applications are looked up on other keys; a target of another kind can sit on several
    // keys without a move line.
    if (target.kind == TargetKind::app) {
        // Every other key holding the application is freed by the save, so the question names all of them.
        for (const auto &[key, binding] : bindings) {
            // The source is the key being edited and the destination is covered by the replace
            // line, so neither counts as another holder.
            if (key == sourceKey || key == destinationKey)
                continue;
            if (binding.target.id() == identity)
                movingFrom.push_back(key);
        }
    }
    std::vector<QString> lines;
    const QString destination = QString::fromStdString(destinationKey);
    // Saving the same target again on its own key, for instance with a new alias, replaces nothing
    // and gets no line. A different target there, or another destination that is already taken,
    // does.
    if (const auto held = bindings.find(destinationKey);
        held != bindings.end() && (destinationKey != sourceKey || held->second.target.id() != identity)) {
        lines.push_back(destination + QStringLiteral(" 已绑定「") + QString::fromStdString(held->second.title()) +
                        QStringLiteral("」，继续将替换它。"));
    }
    if (!movingFrom.empty()) {
        QStringList others;
        for (const auto &key : movingFrom)
            others.push_back(QString::fromStdString(key));
        lines.push_back(QStringLiteral("这个应用已绑定在 ") + others.join(QStringLiteral("、")) +
                        QStringLiteral("，继续将移到 ") + destination + QStringLiteral("。"));
    }
    return lines;
}

// Tells whether an input method still holds unfinished text. The editor's own panel is asked
// first, then the launcher panel; with neither, nothing can be composing.
bool BindingForm::textInputIsComposing() const
{
    DarireriPanel *panel = m_host.editorPanel();
    if (!panel && owner())
        panel = owner()->launcherPanel();
    if (!panel)
        return false;
    return panel->processingMarkedKey() || DarireriPanel::holdsMarkedText(panel->focusWidget());
}

// The order matters: guards first, then the target is completed from the fields, then the checks,
// and only then the question or the save. Every failed check shows its message and leaves the
// fields as they are.
void BindingForm::save()
{
    DarireriPanelOwner *owner = this->owner();
    if (!owner || owner->isQuitting())
        return;
    // Returns without a message, so half-composed text is not stored and the key press stays with
    // the input method.
    if (textInputIsComposing())
        return;

    // A web target is rebuilt from the fields on every save, so whatever selection was held before
    // is overwritten, icon included.
    if (m_kind == TargetKind::web) {
        const QString address = m_urlField->text().trimmed();
        const QUrl url(address);
        // The target is named after the address's host; an address that QUrl rejects, or one
        // without a host, falls back to a generic name.
        QString name = url.isValid() ? url.host() : QString();
        if (name.isEmpty())
            name = QStringLiteral("网页");
        LaunchTarget web;
        web.kind = TargetKind::web;
        web.name = name.toStdString();
        web.location = address.toStdString();
        web.iconData = m_webIconData;
        web.iconIsCustom = m_webIconIsCustom;
        m_selectedTarget = web;
    }
    // With no row chosen, the typed filter text itself becomes the Shortcut, as both name and
    // location. A chosen row wins over the text, and a blank filter ends in the error below.
    if (m_kind == TargetKind::shortcut && !m_selectedTarget && m_targetChoice) {
        const std::string typed = bindingFormSavingTrimmed(m_targetChoice->filterText());
        if (!typed.empty()) {
            LaunchTarget shortcut;
            shortcut.kind = TargetKind::shortcut;
            shortcut.name = typed;
            shortcut.location = typed;
            m_selectedTarget = shortcut;
        }
    }
    if (!m_selectedTarget) {
        showError(QStringLiteral("请选择要绑定的目标。"));
        return;
    }
    const LaunchTarget target = *m_selectedTarget;
    try {
        target.validate();
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
        return;
    }
    // The limit holds for the field as typed, spaces included, although the stored alias is trimmed.
    if (EditorControls::characterCount(m_aliasField->text()) > kAliasLimit) {
        showError(QStringLiteral("显示名称最多 64 个字符。"));
        return;
    }
    // Targets on disk must resolve at the moment of saving. A missing resolver counts as
    // unreachable, so the save stops here as well.
    if (ZazovoruVoda::isFileSystem(target.kind)) {
        const auto &resolve = m_host.services().resolveURL;
        if (!resolve || !resolve(target)) {
            showError(QStringLiteral("目标不可访问，请重新选择。"));
            return;
        }
    }
    const KeyBinding binding(target, m_aliasField->text().trimmed().toStdString());
    // The form saves on the key it was opened for, so source and destination are equal and the
    // replace line appears only when the target itself changed.
    const std::string destination = m_sourceKey;
    std::vector<std::string> movingFrom;
    const std::vector<QString> lines =
        confirmationLines(owner->editingBindings(), target, m_sourceKey, destination, movingFrom);
    // No lines also means that no other key is to be freed, since a non-empty `movingFrom` always
    // yields one; hence the empty list passed on.
    if (lines.empty()) {
        if (!owner->saveBinding(binding, m_sourceKey, destination, {})) {
            // After a disk pick the form may be hidden, so it is brought back before the error
            // card is added to it.
            presentAgainIfHidden();
            showError(QStringLiteral("保存失败，当前修改已保留。"));
        }
        // Nothing of the form is touched after a successful save, because the controller closes
        // the form then.
        return;
    }
    presentAgainIfHidden();
    QStringList message;
    for (const QString &line : lines)
        message.push_back(line);
    // Binding and keys are captured by value: they outlive this call, and later edits to the
    // fields cannot change what the question was about.
    QPointer<BindingForm> self(this);
    showConfirmation(QStringLiteral("更新 ") + QString::fromStdString(destination) + QStringLiteral(" 的绑定"),
                     message.join(QLatin1Char('\n')), QStringLiteral("确认替换"), [self, binding, movingFrom] {
                         if (!self || !self->owner())
                             return;
                         // A refusal here is reported by the controller; the question stays up.
                         self->owner()->saveBinding(binding, self->m_sourceKey, self->m_sourceKey, movingFrom);
                     });
}

// Only one question exists at a time: a new one replaces the old. Without an owner nothing is
// shown, and `action` is dropped.
void BindingForm::showConfirmation(const QString &title, const QString &message, const QString &confirmTitle,
                                   std::function<void()> action)
{
    if (!owner())
        return;
    removeConfirmation();
    // The shade covers the whole form and is the parent of the card, so deleting the shade removes
    // the complete question.
    auto *shade = new ShadeView(rect(), this);
    auto *card = new CardView(shade);
    const bool compact = m_kind == TargetKind::app || m_kind == TargetKind::web || m_kind == TargetKind::shortcut ||
                         m_kind == TargetKind::tool;
    if (compact) {
        // In a form 430 wide and 500 high the card is 406 wide at y = (500 - 202) / 2 = 149. At a
        // height of 300 the centred value would be 49, so the minimum of 56 applies.
        const int w = std::min(406, width() - 24);
        const int y = std::max(56, (height() - 202) / 2);
        card->setGeometry(12, y, w, 202);
        card->setRadius(13);
    } else {
        // File, folder and shell forms get a card that covers them entirely.
        card->setGeometry(rect());
        card->setRadius(20);
    }
    const int w = card->width();
    EditorControls::makeLabel(card, title, QRect(18, 18, w - 36, 24), 14, Palette::ink());
    EditorControls::makeLabel(card, message, QRect(18, 55, w - 36, 75), 12, Palette::text(), QFont::Normal,
                              Qt::AlignLeft | Qt::AlignTop, 4);
    // The 46 points are two side margins of 18 and a gap of 10. With w = 406 each button is 180
    // wide: the first spans 18 to 198, the second 208 to 388.
    const int b = (w - 46) / 2;
    QPointer<BindingForm> self(this);
    ActionButton *back =
        EditorControls::makeButton(card, QStringLiteral("返回"), {}, QRect(18, 151, b, 32), false, true, [self] {
            if (!self)
                return;
            self->removeConfirmation();
            if (self->m_host.editorPanel())
                self->initialFocusView()->setFocus(Qt::OtherFocusReason);
        });
    // Confirming does not take the question down; that is left to what `action` causes, so a
    // refused save leaves it on screen.
    ActionButton *confirm = EditorControls::makeButton(card, confirmTitle, {}, QRect(28 + b, 151, b, 32), true, false,
                                                       [action = std::move(action)] {
                                                           if (action)
                                                               action();
                                                       });
    shade->show();
    shade->raise();
    m_confirmation = shade;
    m_confirmationButtons = {back, confirm};
    // Focus starts on the button that goes back, so a key press meant for the form does not land
    // on the confirming one.
    back->setFocus(Qt::OtherFocusReason);
}

void BindingForm::removeConfirmation()
{
    if (!m_confirmation)
        return;
    QWidget *shade = m_confirmation;
    // The members are cleared before the shade is hidden, so code reacting to the hide already
    // sees a form without a question.
    m_confirmation = nullptr;
    m_confirmationButtons.clear();
    shade->hide();
    // Deletion is deferred because this also runs from the click handler of a button inside the
    // shade, which must live until its click has been delivered.
    shade->deleteLater();
}

// Returns true when a question was up and has been taken down, and false when there was none, so
// the caller can go on to its own handling.
bool BindingForm::dismissConfirmation()
{
    if (!m_confirmation)
        return false;
    removeConfirmation();
    if (m_host.editorPanel())
        initialFocusView()->setFocus(Qt::OtherFocusReason);
    return true;
}

bool BindingForm::interceptCloseRequest()
{
    if (!hasUnsavedChanges())
        return false;
    // The action needs only the host, so it captures the host and not the form that is about to
    // close.
    QPointer<DarireriEditorHost> host(&m_host);
    showConfirmation(QStringLiteral("放弃当前修改？"), QStringLiteral("尚未保存的内容将被放弃。"),
                     QStringLiteral("放弃修改"), [host] {
                         if (host)
                             host->closeEditor(true);
                     });
    return true;
}

bool BindingForm::saveForQuit()
{
    save();
    return true;
}

// Applications never count as changed, since choosing one saves at once. Shortcuts compare
// location and filter text; the remaining kinds compare alias, location text and icon.
bool BindingForm::hasUnsavedChanges() const
{
    switch (m_kind) {
    case TargetKind::app:
        return false;
    case TargetKind::shortcut: {
        // An empty initial location stands for "nothing chosen", so a new form without a selection
        // compares equal instead of looking edited.
        const std::optional<std::string> initial =
            m_initialLocation.isEmpty() ? std::nullopt : std::optional<std::string>(m_initialLocation.toStdString());
        const std::optional<std::string> current =
            m_selectedTarget ? std::optional<std::string>(m_selectedTarget->location) : std::nullopt;
        if (initial != current)
            return true;
        // Text left in the filter counts as a change even when the selection is the old one.
        return m_targetChoice && !m_targetChoice->filterText().isEmpty();
    }
    case TargetKind::file:
    case TargetKind::folder:
    case TargetKind::web:
    case TargetKind::tool:
    case TargetKind::shell:
        break;
    }
    // Texts are compared exactly as typed, so even an added space at the end counts as a change.
    if (m_aliasField->text() != m_initialAlias)
        return true;
    if (m_urlField->text() != m_initialLocation)
        return true;
    // Presence is compared first; past this point either both icons exist or neither does, which
    // the byte comparison depends on.
    if (m_webIconData.has_value() != m_initialIconData.has_value())
        return true;
    if (m_webIconData && *m_webIconData != *m_initialIconData)
        return true;
    return m_webIconIsCustom != m_initialIconIsCustom;
}

void BindingForm::showError(const QString &message)
{
    clearError();
    if (!owner())
        return;
    // The vertical place follows the kind's field layout. The card is 40 high, so for a tool or
    // file it spans 126 to 166, and for a web address 335 to 375.
    int y = 126;
    if (m_kind == TargetKind::app || m_kind == TargetKind::shortcut)
        y = 350;
    else if (m_kind == TargetKind::web)
        y = 335;
    auto *card = new CardView(this);
    card->setGeometry(12, y, width() - 24, 40);
    card->setRadius(8);
    m_errorLabel = EditorControls::makeLabel(card, message, QRect(9, 7, card->width() - 18, 28), 11, Palette::danger(),
                                             QFont::Normal, Qt::AlignLeft | Qt::AlignVCenter, 2);
    // Said as the card shows, wherever the focus is (on the button just pressed, or in a field).
    DarireriAccessibility::setAlertText(m_errorLabel, message);
    card->show();
    card->raise();
    // A confirmation already up stays above the error card.
    if (m_confirmation)
        m_confirmation->raise();
    m_errorCard = card;
}

void BindingForm::clearError()
{
    if (m_errorCard) {
        m_errorCard->hide();
        m_errorCard->deleteLater();
    }
    // The pointers are reset at once, because the deferred deletion would otherwise leave
    // errorLabel() returning the outgoing label for a while.
    m_errorCard = nullptr;
    m_errorLabel = nullptr;
}

void BindingForm::updateSaveButton()
{
    if (!m_saveButton)
        return;
    bool enabled = m_selectedTarget.has_value();
    if (m_kind == TargetKind::shortcut) {
        // Typed text is enough here because save() can build a Shortcut from it.
        enabled = enabled || (m_targetChoice && !m_targetChoice->filterText().trimmed().isEmpty());
    } else if (m_kind == TargetKind::web) {
        // The web kind ignores the selection and judges only the fields, from which save() builds
        // the target anyway.
        enabled = bindingFormSavingParsesAsTemplate(m_urlField->text()) &&
                  EditorControls::characterCount(m_aliasField->text().trimmed()) <= kAliasLimit;
    }
    m_saveButton->setEnabled(enabled);
}

// Consumes a key only when no question is up, the list has rows and it holds the focus. Everything
// else returns false and goes on to normal handling.
bool BindingForm::handleEditorKeyDown(const QKeyEvent &event)
{
    if (m_confirmation || !bindingFormSavingHasList(m_kind) || !m_targetChoice)
        return false;
    const auto &choices = m_targetChoice->filteredChoices();
    if (choices.empty())
        return false;
    QWidget *focus = window() ? window()->focusWidget() : nullptr;
    if (!focus || !m_targetChoice->ownsListFocus(focus))
        return false;
    // Combinations with Control, Alt or Meta are not list navigation and are passed on.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event.key()) {
    case Qt::Key_Down:
        m_targetChoice->moveFocusedChoice(1);
        return true;
    case Qt::Key_Up:
        m_targetChoice->moveFocusedChoice(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int index = m_targetChoice->focusedChoice();
        // The list keeps its focus inside a non-empty list; should it ever lie outside, Return picks nothing.
        if (index < 0 || std::size_t(index) >= choices.size())
            return true;
        // Copied, because `choices` refers to the list's own storage, which choose() may cause to
        // be rebuilt.
        const LaunchTarget chosen = choices[std::size_t(index)];
        QPointer<BindingForm> self(this);
        choose(chosen);
        // For an application, choose() has already saved and may have closed the form, so `self`
        // is tested before any member is read. A Shortcut is only selected by choose() and needs
        // the explicit save.
        if (self && m_kind == TargetKind::shortcut)
            save();
        return true;
    }
    default:
        return false;
    }
}

} // namespace QuorvelDarireri
