#include "QuorvelDarireri/Vault/VaultFieldEditor.h"

#include "QuorvelDarireri/Vault/VaultModel.h"

#include <QAction>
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
            const QString name = action->objectName();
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
