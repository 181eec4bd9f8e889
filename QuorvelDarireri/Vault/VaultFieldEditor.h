#pragma once

#include <QObject>
#include <QPointer>
#include <QUuid>

class QLineEdit;
class QWidget;

namespace QuorvelDarireri {

class VaultModel;

/// The one field editor of the private space's text fields: while the private space is on screen, the workbench
/// window installs it on the plain text field that has the focus. Copy and cut then go through the private
/// clipboard (marked as a secret, taken off again later and at a lock) instead of the desktop's clipboard, a
/// selection, by the pointer or the keyboard, never reaches the selection clipboard (PRIMARY), the field is marked as
/// sensitive for the input method, and a lock ends a composition and empties the field. Password fields keep their own
/// editing: they copy nothing. Main thread only.
class VaultFieldEditor final : public QObject
{
    Q_OBJECT

public:
    explicit VaultFieldEditor(VaultModel &model, QObject *parent = nullptr);
    ~VaultFieldEditor() override;

    /// This editor for a line edit that shows its text (marking it sensitive); null for a password field and for
    /// any other client, which keep the window's default editing.
    QObject *editorFor(QWidget *client);
    /// The field the editor serves now; null when none.
    QLineEdit *client() const { return m_client; }

    /// Copies the client's selection to the private clipboard; false without a selection or when the write failed.
    bool copySelection(QLineEdit *field);
    /// The copy, then the selection removed from an editable field (as typing would remove it).
    bool cutSelection(QLineEdit *field);
    /// At a lock: the input method's composition ends and the focused field is emptied, its undo history with it.
    void wipeFocusedField();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VaultModel &m_model;
    QPointer<QLineEdit> m_client;
    const QUuid m_clearerID = QUuid::createUuid();
};

} // namespace QuorvelDarireri
