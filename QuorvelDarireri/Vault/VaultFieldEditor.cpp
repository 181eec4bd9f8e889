#include "QuorvelDarireri/Vault/VaultFieldEditor.h"

#include "QuorvelDarireri/Vault/VaultModel.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

namespace QuorvelDarireri {

namespace {

/// Which of a line edit's standard menu items `action` is ("edit-copy", "edit-cut"), else its object name. Qt 6.4's
/// line edit names none of its items (only the text control does), so they are known by their text before the
/// shortcut, in the line edit's own translation: the menu reads the same strings.
QString standardActionName(const QAction *action)
{
    if (!action->objectName().isEmpty())
        return action->objectName();
    const QString label = action->text().section(QLatin1Char('\t'), 0, 0);
    if (label == QLineEdit::tr("&Copy"))
        return QStringLiteral("edit-copy");
    if (label == QLineEdit::tr("Cu&t"))
        return QStringLiteral("edit-cut");
    return {};
}

/// Performs a selecting key the way the field would, minus the selection clipboard; false for any other key.
bool selectFromKeyboard(QLineEdit *field, const QKeyEvent *key)
{
    if (key->matches(QKeySequence::SelectAll))
        field->selectAll();
    else if (key->matches(QKeySequence::SelectNextChar))
        field->cursorForward(true, 1);
    else if (key->matches(QKeySequence::SelectPreviousChar))
        field->cursorBackward(true, 1);
    else if (key->matches(QKeySequence::SelectNextWord))
        field->cursorWordForward(true);
    else if (key->matches(QKeySequence::SelectPreviousWord))
        field->cursorWordBackward(true);
    else if (key->matches(QKeySequence::SelectStartOfLine) || key->matches(QKeySequence::SelectStartOfBlock) ||
             key->matches(QKeySequence::SelectStartOfDocument))
        field->home(true);
    else if (key->matches(QKeySequence::SelectEndOfLine) || key->matches(QKeySequence::SelectEndOfBlock) ||
             key->matches(QKeySequence::SelectEndOfDocument))
        field->end(true);
    else
        return false;
    return true;
}

} // namespace

VaultFieldEditor::VaultFieldEditor(VaultModel &model, QObject *parent) : QObject(parent), m_model(model) {}

VaultFieldEditor::~VaultFieldEditor()
{
    m_model.sessionModel().unregisterPlaintextClearer(m_clearerID);
}

QObject *VaultFieldEditor::editorFor(QWidget *client)
{
    auto *field = qobject_cast<QLineEdit *>(client);
    // A password field copies nothing by itself; it keeps its own editing.
    if (!field || field->echoMode() != QLineEdit::Normal) {
        m_client = nullptr;
        return nullptr;
    }
    m_client = field;
    if (!field->inputMethodHints().testFlag(Qt::ImhSensitiveData)) {
        field->setInputMethodHints(field->inputMethodHints() | Qt::ImhSensitiveData);
        if (field->hasFocus())
            QGuiApplication::inputMethod()->update(Qt::ImHints);
    }
    // Each lock runs its clearers once and forgets them, so the field that takes the editor registers again.
    m_model.sessionModel().registerPlaintextClearer(m_clearerID, [this] { wipeFocusedField(); });
    return this;
}

bool VaultFieldEditor::copySelection(QLineEdit *field)
{
    if (!field || field->echoMode() != QLineEdit::Normal || !field->hasSelectedText())
        return false;
    return m_model.sessionModel().clipboard().copy(field->selectedText());
}

bool VaultFieldEditor::cutSelection(QLineEdit *field)
{
    if (!copySelection(field))
        return false;
    // `del` removes the selection as one undoable edit and reports it as the user's edit.
    if (!field->isReadOnly())
        field->del();
    return true;
}

void VaultFieldEditor::wipeFocusedField()
{
    QLineEdit *field = m_client;
    if (!field || !field->hasFocus())
        return;
    // An input method that is composing may hand its text over when it is reset; the empty event then ends what
    // it still shows in the field, and the text goes after both. Later input finds no focused field: the lock
    // takes the focus away next.
    QGuiApplication::inputMethod()->reset();
    QInputMethodEvent end;
    QCoreApplication::sendEvent(field, &end);
    // Setting the text also forgets the field's undo history.
    field->setText({});
}

bool VaultFieldEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Installed by the window on the focused field only, and taken off when the focus moves on.
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy)) {
            copySelection(field);
            key->accept();
            return true;
        }
        if (key->matches(QKeySequence::Cut)) {
            cutSelection(field);
            key->accept();
            return true;
        }
        // A line edit also hands a selection made from the keyboard to the selection clipboard; these make it
        // through the field's own calls, which select without handing anything over.
        if (selectFromKeyboard(field, key)) {
            key->accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyRelease: {
        // Any other key the field took that still put its selection there: taken off before another program can
        // ask for it, as this event loop answers no request in between.
        QClipboard *board = QGuiApplication::clipboard();
        if (board->supportsSelection() && board->ownsSelection() && field->hasSelectedText())
            board->clear(QClipboard::Selection);
        return false;
    }
    case QEvent::MouseButtonRelease: {
        // A line edit hands its selection to the selection clipboard when the left button comes up, and nowhere
        // else; without a selection the release goes on as usual.
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && field->hasSelectedText()) {
            mouse->accept();
            return true;
        }
        return false;
    }
    case QEvent::ContextMenu: {
        auto *request = static_cast<QContextMenuEvent *>(event);
        std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
        if (!menu)
            return true;
        const QPointer<QLineEdit> guarded(field);
        for (QAction *action : menu->actions()) {
            const QString name = standardActionName(action);
            if (name == QLatin1String("edit-copy")) {
                QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this, [this, guarded] { copySelection(guarded); });
            } else if (name == QLatin1String("edit-cut")) {
                QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
                connect(action, &QAction::triggered, this, [this, guarded] { cutSelection(guarded); });
            }
        }
        menu->exec(request->globalPos());
        request->accept();
        return true;
    }
    default:
        return false;
    }
}

} // namespace QuorvelDarireri
