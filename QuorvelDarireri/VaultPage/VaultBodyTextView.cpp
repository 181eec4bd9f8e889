#include "QuorvelDarireri/VaultPage/VaultBodyTextView.h"

#include "QuorvelDarireri/VaultPage/VaultEditorClipboard.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace QuorvelDarireri {

VaultBodyTextView::VaultBodyTextView(VaultEditorClipboard *clipboard, QWidget *parent)
    : QTextEdit(parent), m_clipboard(clipboard)
{
    setObjectName(QStringLiteral("qz.vault.editor.text"));
    setAccessibleName(QStringLiteral("正文"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAcceptRichText(false);
    setUndoRedoEnabled(true);
    setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhMultiLine);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Tab leaves the text, as in every text field of the desktop; Ctrl+Tab types a tab character.
    setTabChangesFocus(true);
    // No side inset; 8 points above and below the text.
    document()->setDocumentMargin(0);
    setViewportMargins(0, 8, 0, 8);
    m_scroller = new WorkbenchOverlayScrollbars(Qt::Vertical, verticalScrollBar(), this);
}

bool VaultBodyTextView::copySelectionToClipboard()
{
    const QTextCursor cursor = textCursor();
    if (!m_clipboard || !cursor.hasSelection())
        return false;
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // The two representations a text view copies, plain and rich, both through the private clipboard: the rich one
    // keeps the styles for a paste into another editor.
    return m_clipboard->copy(text, cursor.selection().toHtml());
}

bool VaultBodyTextView::cutSelectionToClipboard()
{
    if (!copySelectionToClipboard())
        return false;
    if (!isReadOnly())
        textCursor().removeSelectedText();
    return true;
}

void VaultBodyTextView::wipe()
{
    // An input method that is composing hands its text over when it is reset; the view takes nothing while it is
    // read-only, so the composition ends before the text goes and cannot come back into it.
    const bool readOnly = isReadOnly();
    setReadOnly(true);
    if (hasFocus())
        QGuiApplication::inputMethod()->reset();
    QTextDocument *text = document();
    const bool undo = text->isUndoRedoEnabled();
    // Turning the history off empties it.
    text->setUndoRedoEnabled(false);
    text->clear();
    text->setUndoRedoEnabled(undo);
    setTextCursor(QTextCursor(text));
    setReadOnly(readOnly);
}

QMimeData *VaultBodyTextView::createMimeDataFromSelection() const
{
    // The text control asks for this for the selection clipboard and for drags: neither gets any text. Copies go
    // through the private clipboard alone.
    return new QMimeData;
}

bool VaultBodyTextView::canInsertFromMimeData(const QMimeData *source) const
{
    return source && source->hasText();
}

void VaultBodyTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || isReadOnly())
        return;
    QString text = source->text();
    // A carriage return would start a block of its own and come back as a second line break.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

std::optional<VaultBodyTextView::StyleKey> VaultBodyTextView::styleKeyOf(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Bold))
        return StyleKey::bold;
    if (event->matches(QKeySequence::Italic))
        return StyleKey::italic;
    if (event->matches(QKeySequence::Underline))
        return StyleKey::underline;
    return std::nullopt;
}

bool VaultBodyTextView::typesTab(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier;
}

bool VaultBodyTextView::event(QEvent *event)
{
    // The text takes its style keys before any window or application shortcut bound to the same keys.
    if (event->type() == QEvent::ShortcutOverride &&
        (styleKeyOf(static_cast<QKeyEvent *>(event)) || typesTab(static_cast<QKeyEvent *>(event)))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void VaultBodyTextView::keyPressEvent(QKeyEvent *event)
{
    if (const auto key = styleKeyOf(event)) {
        if (!isReadOnly())
            Q_EMIT styleKeyPressed(*key);
        event->accept();
        return;
    }
    if (typesTab(event)) {
        if (!isReadOnly()) {
            QTextCursor cursor = textCursor();
            cursor.insertText(QStringLiteral("\t"));
            setTextCursor(cursor);
        }
        event->accept();
        return;
    }
    if (event == QKeySequence::Copy) {
        copySelectionToClipboard();
        event->accept();
        return;
    }
    if (event == QKeySequence::Cut) {
        cutSelectionToClipboard();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void VaultBodyTextView::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        const QString name = action->objectName();
        if (name == QLatin1String("edit-copy")) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { copySelectionToClipboard(); });
        } else if (name == QLatin1String("edit-cut")) {
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { cutSelectionToClipboard(); });
        }
    }
    menu->exec(event->globalPos());
}

void VaultBodyTextView::inputMethodEvent(QInputMethodEvent *event)
{
    // A read-only text view still takes a composition handed to it.
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    m_composingOnly = event->commitString().isEmpty() && event->replacementLength() == 0;
    QTextEdit::inputMethodEvent(event);
    m_composingOnly = false;
}

void VaultBodyTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    m_scroller->setGeometry(width() - WorkbenchOverlayScrollbars::kThickness, 0, WorkbenchOverlayScrollbars::kThickness,
                            height());
    m_scroller->raise();
}

} // namespace QuorvelDarireri
