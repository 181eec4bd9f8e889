#include "QuorvelDarireri/CalendarPage/CalendarNotesEditor.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchOverlayScrollbars.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

CalendarNotesEditor::CalendarNotesEditor(const QString &text, QWidget *parent) : QTextEdit(parent)
{
    setObjectName(QStringLiteral("qz.calendar.editor.notes"));
    setAccessibleName(QStringLiteral("备注"));
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The workbench's overlay scroller lies over the edge and reserves no track; the native bar only holds the range.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller = new WorkbenchOverlayScrollbars(Qt::Vertical, verticalScrollBar(), this);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setUndoRedoEnabled(true);
    // Tab leaves the notes for the next control of the editor, as in the program's other multi-line fields: a
    // keyboard user would otherwise never reach the controls after them.
    setTabChangesFocus(true);
    // The scroll view and the text view it shows are one widget here: the text view's identifier is its viewport's.
    viewport()->setObjectName(QStringLiteral("qz.calendar.editor.notes.text"));
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    QFont font = this->font();
    font.setPixelSize(12);
    setFont(font);
    document()->setDocumentMargin(0);
    setViewportMargins(10, 8, 10, 8);
    setPlainText(text);
    applyFormat();
    applyColours();
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_settingText)
            return;
        Q_EMIT notesEdited(toPlainText());
        updateHeight();
    });
    updateHeight();
}

void CalendarNotesEditor::setNotesText(const QString &text)
{
    if (m_composing || toPlainText() == text)
        return;
    m_settingText = true;
    setPlainText(text);
    applyFormat();
    m_settingText = false;
    updateHeight();
}

void CalendarNotesEditor::setEditingEnabled(bool enabled)
{
    m_enabled = enabled;
    setReadOnly(!enabled);
    setTextInteractionFlags(enabled ? Qt::TextEditorInteraction
                                    : Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    applyColours();
}

void CalendarNotesEditor::applyFormat()
{
    const bool wasSetting = m_settingText;
    m_settingText = true;
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setLineHeight(kLineHeight, QTextBlockFormat::FixedHeight);
    cursor.mergeBlockFormat(block);
    QTextCharFormat characters;
    characters.setFont(font());
    cursor.mergeCharFormat(characters);
    QTextCursor typing = textCursor();
    typing.setBlockFormat(block);
    setCurrentCharFormat(characters);
    m_settingText = wasSetting;
}

void CalendarNotesEditor::applyColours()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    QColor ink = palette.ink();
    QPalette own = this->palette();
    QColor text = ink;
    text.setAlphaF(m_enabled ? 1.0 : 0.45);
    own.setColor(QPalette::Text, text);
    own.setColor(QPalette::Base, Qt::transparent);
    setPalette(own);
    viewport()->setPalette(own);
}

double CalendarNotesEditor::wantedHeight()
{
    // Lines are fixed at 16 points, so counting lines is measuring: the last empty line after a line break is a
    // block of its own and counts. Blocks are laid out here so that a count taken during a relayout is complete.
    int lines = 0;
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);
        const QTextLayout *blockLayout = block.layout();
        lines += std::max(1, blockLayout ? blockLayout->lineCount() : 1);
    }
    const double content = std::max(kLineHeight, lines * kLineHeight);
    const double wanted = std::ceil(content / kLineHeight) * kLineHeight + 16;
    return std::clamp(wanted, kMinimumHeight, kMaximumHeight);
}

void CalendarNotesEditor::updateHeight()
{
    const double wanted = wantedHeight();
    if (std::abs(wanted - m_height) <= 0.5) {
        // A height queued during a passing state (the text is emptied before new text is set) is stale now.
        m_pendingHeight.reset();
        return;
    }
    if (m_pendingHeight == wanted)
        return;
    m_pendingHeight = wanted;
    QPointer<CalendarNotesEditor> self(this);
    QTimer::singleShot(0, this, [self, wanted] {
        if (!self || self->m_pendingHeight != wanted)
            return;
        self->m_pendingHeight.reset();
        self->m_height = wanted;
        Q_EMIT self->heightWanted(wanted);
    });
}

void CalendarNotesEditor::inputMethodEvent(QInputMethodEvent *event)
{
    m_composing = !event->preeditString().isEmpty();
    QTextEdit::inputMethodEvent(event);
}

void CalendarNotesEditor::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    m_scroller->setGeometry(width() - WorkbenchOverlayScrollbars::kThickness, 0, WorkbenchOverlayScrollbars::kThickness,
                            height());
    m_scroller->raise();
    updateHeight();
}

bool CalendarNotesEditor::event(QEvent *event)
{
    if (event->type() == WorkbenchEnvironment::changeEventType())
        applyColours();
    return QTextEdit::event(event);
}

} // namespace QuorvelDarireri
