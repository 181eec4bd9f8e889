/*
 * Turns the key, mouse and input-method events of a one-line edit into callbacks for its owner.
 * Keys are mapped by commandForKey() and offered to the owner first; what it declines falls back
 * to QLineEdit. Text is reported by two paths, the textEdited signal for ordinary edits and
 * inputMethodEvent() for compositions, and m_inInputMethodEvent keeps one edit from taking both.
 * m_preedit and m_commitKeyPending together decide whether a key is the input method's, and
 * publishComposition() must follow a change of either so that the published property gives the
 * same answer.
 */
#include "QuorvelDarireri/NativeViews/SearchTextView.h"

#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

namespace QuorvelDarireri {

SearchTextView::SearchTextView(QWidget *parent) : QLineEdit(parent)
{
    // textEdited, unlike textChanged, is not emitted for setText(), so text set by the program is
    // not reported.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { textEditedByUser(text); });
}

void SearchTextView::applyStyle()
{
    setFrame(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    QFont font = this->font();
    font.setPixelSize(15);
    font.setWeight(QFont::Normal);
    setFont(font);
    QPalette colours = palette();
    const QColor ink = Palette::ink();
    colours.setColor(QPalette::Text, ink);
    colours.setColor(QPalette::WindowText, ink);
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Window, Qt::transparent);
    setPalette(colours);
    setTextMargins(0, 4, 0, 4);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setAccessibleName(QStringLiteral("搜索应用和绑定目标"));
}

SearchCommand SearchTextView::commandForKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Shift and the keypad flag are left out of the mask: Shift+Return and keypad Enter still
    // submit, and Shift+Tab, which Qt delivers as Key_Backtab, still counts. Ctrl+Left yields none
    // and keeps the line edit's own behaviour.
    const Qt::KeyboardModifiers chord = modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (chord != Qt::NoModifier)
        return SearchCommand::none;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return SearchCommand::submit;
    case Qt::Key_Escape:
        return SearchCommand::cancel;
    case Qt::Key_Up:
        return SearchCommand::moveUp;
    case Qt::Key_Down:
        return SearchCommand::moveDown;
    case Qt::Key_Tab:
        return SearchCommand::nextField;
    case Qt::Key_Backtab:
        return SearchCommand::previousField;
    case Qt::Key_Left:
        return SearchCommand::moveLeft;
    case Qt::Key_Right:
        return SearchCommand::moveRight;
    case Qt::Key_Backspace:
        return SearchCommand::deleteBackward;
    case Qt::Key_Delete:
        return SearchCommand::deleteForward;
    default:
        return SearchCommand::none;
    }
}

QString SearchTextView::commandName(SearchCommand command)
{
    switch (command) {
    case SearchCommand::none:
        return QStringLiteral("none");
    case SearchCommand::submit:
        return QStringLiteral("submit");
    case SearchCommand::cancel:
        return QStringLiteral("cancel");
    case SearchCommand::moveUp:
        return QStringLiteral("moveUp");
    case SearchCommand::moveDown:
        return QStringLiteral("moveDown");
    case SearchCommand::nextField:
        return QStringLiteral("nextField");
    case SearchCommand::previousField:
        return QStringLiteral("previousField");
    case SearchCommand::moveLeft:
        return QStringLiteral("moveLeft");
    case SearchCommand::moveRight:
        return QStringLiteral("moveRight");
    case SearchCommand::deleteBackward:
        return QStringLiteral("deleteBackward");
    case SearchCommand::deleteForward:
        return QStringLiteral("deleteForward");
    }
    return QStringLiteral("none");
}

bool SearchTextView::keyBelongsToInputMethod() const
{
    return hasMarkedText() || m_commitKeyPending;
}

bool SearchTextView::event(QEvent *event)
{
    // Tab is taken for focus changes before it reaches keyPressEvent; offer it as a command first, and during a
    // composition leave it to the input method (candidate selection) instead of moving the focus.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            if (keyBelongsToInputMethod()) {
                event->accept();
                return true;
            }
            const SearchCommand offered = commandForKey(key->key(), key->modifiers());
            if (offered != SearchCommand::none && command && command(offered)) {
                event->accept();
                return true;
            }
        }
    }
    return QLineEdit::event(event);
}

void SearchTextView::keyPressEvent(QKeyEvent *event)
{
    if (!keyBelongsToInputMethod()) {
        const SearchCommand offered = commandForKey(event->key(), event->modifiers());
        if (offered != SearchCommand::none && command && command(offered)) {
            event->accept();
            return;
        }
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // The line edit would report Return or Escape as its own editing signals; the key is the input method's.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SearchTextView::mousePressEvent(QMouseEvent *event)
{
    if (clicked)
        clicked();
    QLineEdit::mousePressEvent(event);
}

void SearchTextView::inputMethodEvent(QInputMethodEvent *event)
{
    // Both values are read before the base runs: m_preedit is replaced further down, and the base
    // may change the text.
    const bool wasComposing = hasMarkedText();
    const QString before = text();
    m_inInputMethodEvent = true;
    QLineEdit::inputMethodEvent(event);
    m_inInputMethodEvent = false;
    m_preedit = event->preeditString();

    // A replacement with an empty commit string still deletes text, so it counts as a commit.
    const bool committed = !event->commitString().isEmpty() || event->replacementLength() > 0;
    // A cancelled composition brings no commit, so it sets no flag and the next key is a command
    // again.
    if (wasComposing && !hasMarkedText() && committed) {
        // The key that committed may still be delivered after the commit in this pass of the event loop.
        m_commitKeyPending = true;
        // Two commits in one pass raise the count from 0 to 2: the first timer holds 1 and does
        // nothing, the second holds 2 and clears the flag, so an earlier timer never cuts a later
        // commit's wait short.
        const int generation = ++m_commitGeneration;
        QTimer::singleShot(0, this, [this, generation] {
            if (generation == m_commitGeneration) {
                m_commitKeyPending = false;
                publishComposition();
            }
        });
    }
    // Published before the callbacks, so that code they run already finds the property up to date.
    publishComposition();
    if (editingChanged)
        editingChanged();
    // Committing 你 from an open composition empties the preedit and brings commit text, so the
    // owner gets the whole text once; an update that leaves a composition open reports only
    // editingChanged.
    if (!hasMarkedText() && (committed || text() != before) && changed)
        changed(text());
}

void SearchTextView::unmarkText()
{
    if (hasMarkedText()) {
        // An event with neither preedit nor commit text makes the base drop the composition it
        // shows and insert nothing. Calling the base directly skips the override above, so
        // `changed` is not called for it.
        QInputMethodEvent discard;
        m_inInputMethodEvent = true;
        QLineEdit::inputMethodEvent(&discard);
        m_inInputMethodEvent = false;
        m_preedit.clear();
        publishComposition();
        // reset() acts on whatever has the application's input focus, so without this check it
        // could disturb a composition in another field.
        if (hasFocus())
            QGuiApplication::inputMethod()->reset();
    }
    if (editingChanged)
        editingChanged();
}

void SearchTextView::publishComposition()
{
    // The panel flags the keys it dispatches while this is set, so the launcher's key handling leaves the
    // committing key to the input method too.
    setProperty(DarireriPanel::kMarkedTextProperty, keyBelongsToInputMethod());
}

void SearchTextView::textEditedByUser(const QString &text)
{
    if (m_inInputMethodEvent)
        return;
    if (editingChanged)
        editingChanged();
    if (!hasMarkedText() && changed)
        changed(text);
}

} // namespace QuorvelDarireri
