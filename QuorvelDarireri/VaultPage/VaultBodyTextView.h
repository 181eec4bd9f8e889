#pragma once

#include <QTextEdit>
#include <optional>

class QKeyEvent;
class QMimeData;

namespace QuorvelDarireri {

class VaultEditorClipboard;
class WorkbenchOverlayScrollbars;

/// The text view of a private text. Its document, and with it the undo history, is its own. What leaves it goes only
/// through the private clipboard: copy and cut (keys and context menu) write there and nowhere else, and the
/// selection clipboard, drags and every other way out get no text at all. A copy carries the selection as plain and
/// as rich text (its styles kept), both marked as a secret. What comes in (paste, drop, the selection
/// clipboard's middle click) arrives as plain text in the style being typed. Input methods are told the text is
/// sensitive, so they keep no history of it. Identifier "qz.vault.editor.text".
class VaultBodyTextView final : public QTextEdit
{
    Q_OBJECT

public:
    /// The style keys of rich-text editors: Ctrl+B, Ctrl+I and Ctrl+U (the platform's Bold, Italic, Underline).
    enum class StyleKey { bold, italic, underline };

    /// Without a clipboard, copy and cut do nothing.
    explicit VaultBodyTextView(VaultEditorClipboard *clipboard, QWidget *parent = nullptr);

    /// Copies the selection through the private clipboard; false without a selection, a clipboard or a write.
    bool copySelectionToClipboard();
    /// Copies, then removes the selection when the view is editable and the copy was written.
    bool cutSelectionToClipboard();

    /// True while an input method event only changes what is being composed: the document reports a change, but no
    /// character of the text changed.
    bool isComposingOnly() const { return m_composingOnly; }
    /// Empties the text and its undo history, ending any composition first. No change is reported as an edit.
    void wipe();

    WorkbenchOverlayScrollbars *scroller() const { return m_scroller; }

    /// The style key of a key event, none for every other key.
    static std::optional<StyleKey> styleKeyOf(QKeyEvent *event);
    /// Ctrl+Tab, the key that types a tab character; Tab itself moves the focus on.
    static bool typesTab(const QKeyEvent *event);

Q_SIGNALS:
    /// A style key was pressed in the text; whoever formats the text applies it (the view holds no formatting).
    void styleKeyPressed(QuorvelDarireri::VaultBodyTextView::StyleKey key);

protected:
    bool event(QEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    VaultEditorClipboard *m_clipboard = nullptr;
    WorkbenchOverlayScrollbars *m_scroller = nullptr;
    bool m_composingOnly = false;
};

} // namespace QuorvelDarireri
