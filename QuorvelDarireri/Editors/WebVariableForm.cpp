/*
 * Builds a card with one text field per template variable and turns the answers into a single
 * completion call. The open button and Return, caught by the event filter, both lead to submit(),
 * which either shows the template's error and stays open or closes the card and passes the address
 * on. The close and cancel buttons only ask the host to close; the none answer then comes from
 * cardClosing() or the destructor through completeWithNone(). m_completed is the shared latch that
 * lets just one of these paths answer.
 */
#include "QuorvelDarireri/Editors/WebVariableForm.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Editors/EditorCardParts.h"
#include "QuorvelDarireri/Editors/EditorControls.h"
#include "QuorvelDarireri/Editors/EditorSymbolView.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/DarireriAccessibility.h"
#include "QuorvelDarireri/NativeViews/DarireriDrawing.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriPanelOwner.h"
#include "QuorvelDarireri/NativeViews/DarireriScroller.h"
#include "QuorvelDarireri/NativeViews/FlippedView.h"
#include "QuorvelDarireri/NativeViews/PassthroughLabel.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <map>

namespace QuorvelDarireri {

// The template is parsed before the completion is moved in. When parsing throws, no form exists
// and its destructor does not run, so nothing here has answered.
WebVariableForm::WebVariableForm(DarireriPanelOwner &owner, DarireriEditing &host,
                                 const ZazovoruVoda::LaunchTarget &target, Completion completion, QWidget *parent)
    : CardView(parent), m_owner(owner), m_host(host), m_ownerGuard(owner.ownerObject()), m_template(target.location),
      m_completion(std::move(completion))
{
    const int count = int(m_template.variables().size());
    // Three variables give a list of 186 and a card 314 high; six would need 372, so the list
    // stops at 310, five rows, and scrolls.
    const int listHeight = std::min(kRowPitch * count, kMaximumListHeight);
    resize(kWidth, 128 + listHeight);
    setRadius(20);

    setAccessibleName(QStringLiteral("填写网址变量"));
    new EditorSymbolView(QStringLiteral("globe"), QRect(13, 20, 18, 18), this);
    EditorControls::makeLabel(this, QStringLiteral("填写网址变量"), QRect(39, 18, 235, 22), 15, Palette::ink(),
                              QFont::Medium);
    QPointer<QObject> guard = m_ownerGuard;
    DarireriEditing *editing = &m_host;
    // The host is a raw pointer, so the closure calls it only while the owner object still exists.
    const auto closeForm = [guard, editing] {
        if (guard)
            editing->closeEditor(true);
    };
    ActionButton *close = EditorControls::makeButton(this, QString(), QStringLiteral("xmark"), QRect(290, 15, 28, 28),
                                                     false, false, closeForm);
    close->setAccessibleName(QStringLiteral("取消填写变量"));
    m_tabFocusViews.append(close);

    auto *document = new FlippedView(QRect(0, 0, 306, kRowPitch * count), nullptr);
    // From six variables on the scroller takes its width from the list; the fields end short of it instead of
    // running under it with their right edge cut off.
    const int fieldWidth = count > 5 ? 306 - DarireriScroller::kWidth - 2 : 294;

    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromStdString(m_template.variables()[std::size_t(i)]);
        const int y = kRowPitch * i;
        EditorControls::makeLabel(document, name, QRect(0, y, 294, 18), 11, Palette::text());
        auto *field = new QLineEdit(document);
        EditorControls::styleTextField(field, QRect(0, y + 23, fieldWidth, 30), QStringLiteral("填写 ") + name);
        field->setAccessibleName(name);
        field->installEventFilter(this);
        m_fields.append(field);
        m_tabFocusViews.append(field);
    }
    m_scroll = EditorCardParts::scrollView(this, QRect(12, 56, 306, listHeight), document);
    m_scroll->setVerticalScrollBarPolicy(count > 5 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);

    m_errorLabel =
        EditorControls::makeLabel(this, QString(), QRect(12, 60 + listHeight, 306, 16), 11, Palette::danger());
    ActionButton *cancel = EditorControls::makeButton(this, QStringLiteral("取消"), QString(),
                                                      QRect(12, 84 + listHeight, 148, 32), false, true, closeForm);
    QPointer<WebVariableForm> self(this);
    m_openButton = EditorControls::makeButton(this, QStringLiteral("打开"), QString(),
                                              QRect(170, 84 + listHeight, 148, 32), true, false, [self] {
                                                  if (self)
                                                      self->submit();
                                              });
    m_tabFocusViews.append(cancel);
    m_tabFocusViews.append(m_openButton);
}

WebVariableForm::~WebVariableForm()
{
    // A form that goes away unanswered still answers: the launch waits for exactly one completion.
    completeWithNone();
}

// Two sources are needed: the preedit text seen by the event filter, and the panel's own flag for
// a key it is processing, which counts only when the window is a DarireriPanel.
bool WebVariableForm::composing() const
{
    if (m_composingField)
        return true;
    const auto *panel = qobject_cast<const DarireriPanel *>(window());
    return panel != nullptr && panel->processingMarkedKey();
}

void WebVariableForm::submit()
{
    // A Return that confirms a composition must not submit half-typed text.
    if (m_completed || composing())
        return;
    std::map<std::string, std::string> values;
    // Field i was built from variable i, so both lists must keep the same order.
    for (int i = 0; i < m_fields.size(); ++i)
        values[m_template.variables()[std::size_t(i)]] = m_fields[i]->text().toStdString();
    std::string address;
    try {
        // A throw leaves m_completed false and the completion in place, so the user can correct a
        // value and submit again.
        address = m_template.resolvedURL(values);
    } catch (const ZazovoruVoda::DarireriError &error) {
        const QString message = QString::fromStdString(error.message());
        // Said at once while the focus stays in the field being filled.
        DarireriAccessibility::setAlertText(m_errorLabel, message);
        // A message naming a long variable is cut at its tail like every line of the card, never mid-glyph.
        EditorControls::setLineText(m_errorLabel, message);
        return;
    }
    // Set before the host is asked to close: closing can reach completeWithNone(), which would
    // otherwise answer with none ahead of the address.
    m_completed = true;
    // Closing may destroy this form, so the callback moves to a local and nothing after
    // closeEditor() touches a member.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    QPointer<QObject> guard = m_ownerGuard;
    if (guard)
        m_host.closeEditor(true);
    if (completion)
        completion(address);
}

void WebVariableForm::completeWithNone()
{
    if (m_completed)
        return;
    // The latch is set before the callback runs, so a callback that leads back here finds the form
    // already answered.
    m_completed = true;
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion(std::nullopt);
}

std::vector<QWidget *> WebVariableForm::tabFocusViews() const
{
    std::vector<QWidget *> views;
    // Entries are QPointers, so a view deleted meanwhile is skipped instead of returned dangling.
    for (const auto &view : m_tabFocusViews)
        if (view)
            views.push_back(view);
    return views;
}

QWidget *WebVariableForm::initialFocusView()
{
    return m_fields.isEmpty() ? nullptr : m_fields.first();
}

bool WebVariableForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (field == nullptr || !m_fields.contains(field))
        return CardView::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::InputMethod: {
        const auto *input = static_cast<QInputMethodEvent *>(event);
        // A preedit of "ni" marks the field; the commit arrives with an empty preedit and clears
        // the mark. The event still goes on to the field.
        m_composingField = input->preeditString().isEmpty() ? nullptr : field;
        break;
    }
    case QEvent::FocusIn:
        m_scroll->ensureWidgetVisible(field, 0, 0);
        break;
    case QEvent::FocusOut:
        if (m_composingField == field)
            m_composingField = nullptr;
        break;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !composing()) {
            submit();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return CardView::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
