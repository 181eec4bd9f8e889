/*
 * Decides whether a cancel request reaches the model, and lends a private field editor to the
 * focused text field. The setter stores the callbacks and page, fieldEditorFor checks them against
 * the current route or sheet, and focusChanged installs the result as an event filter. Field and
 * editor are remembered as a pair so the next focus change can undo the loan.
 */
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace QuorvelDarireri {

bool WorkbenchWindowController::handleCancel(QWidget *window)
{
    if (!window || window != m_window)
        return false;
    if (!window->isVisible())
        return false;
    // Escape belongs to an attached sheet, or to another window that is modal.
    if (attachedSheet())
        return false;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != window)
        return false;
    return m_model->handleEscape();
}

// A filter already installed stays until the focus next changes.
void WorkbenchWindowController::setPrivateFieldEditor(WorkbenchPrivateFieldEditor editor,
                                                      std::optional<ZazovoruVoda::WorkbenchRoute> page)
{
    m_privateFieldEditor = std::move(editor);
    m_privateFieldPage = page;
}

QObject *WorkbenchWindowController::fieldEditorFor(QWidget *client) const
{
    if (!client || !m_privateFieldEditor.editorFor)
        return nullptr;
    // Either condition is enough: with no page set, only sheetShown can allow the editor.
    const bool privateModuleShown = (m_privateFieldPage && m_model->route() == *m_privateFieldPage) ||
                                    (m_privateFieldEditor.sheetShown && m_privateFieldEditor.sheetShown());
    if (!privateModuleShown)
        return nullptr;
    return m_privateFieldEditor.editorFor(client);
}

void WorkbenchWindowController::focusChanged(QWidget *, QWidget *now)
{
    // The editor serves one field at a time: the field that loses the focus gives it back.
    if (m_privateFieldClient && m_privateFieldEditorObject)
        m_privateFieldClient->removeEventFilter(m_privateFieldEditorObject);
    // Cleared before the early returns, so focus moving to a button or another window leaves no
    // stale pair.
    m_privateFieldClient = nullptr;
    m_privateFieldEditorObject = nullptr;
    if (!now || !m_window || now->window() != m_window)
        return;
    const bool textField =
        qobject_cast<QLineEdit *>(now) || qobject_cast<QTextEdit *>(now) || qobject_cast<QPlainTextEdit *>(now);
    if (!textField)
        return;
    if (QObject *editor = fieldEditorFor(now)) {
        // As an event filter, the editor sees the field's events before the field does.
        now->installEventFilter(editor);
        m_privateFieldClient = now;
        m_privateFieldEditorObject = editor;
    }
}

} // namespace QuorvelDarireri
