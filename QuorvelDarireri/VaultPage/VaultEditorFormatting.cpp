#include "QuorvelDarireri/VaultPage/VaultEditorFormatting.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <utility>

namespace QuorvelDarireri {

namespace {

/// One stretch of a selection with the format it carries now.
struct Stretch
{
    int start;
    int end;
    QTextCharFormat format;
};

/// The stretches of [start, end), following the document's fragments; a line break is a stretch of its own, whose
/// format the block after it reports.
std::vector<Stretch> stretchesOf(const QTextDocument &document, int start, int end)
{
    std::vector<Stretch> stretches;
    for (QTextBlock block = document.findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from < to)
                stretches.push_back({from, to, fragment.charFormat()});
        }
        const QTextBlock next = block.next();
        const int separator = block.position() + block.length() - 1;
        if (next.isValid() && separator >= start && separator < end)
            stretches.push_back({separator, separator + 1, next.charFormat()});
    }
    return stretches;
}

} // namespace

VaultEditorFormatting::VaultEditorFormatting(QObject *parent) : QObject(parent), m_automaticTextColor(Qt::black) {}

void VaultEditorFormatting::attach(QTextEdit *editor)
{
    m_editor = editor;
    refreshFromSelection();
}

void VaultEditorFormatting::refreshFromSelection()
{
    QTextEdit *editor = m_editor.data();
    if (!editor)
        return;
    const QTextCursor cursor = editor->textCursor();
    QTextCharFormat format;
    const int length = editor->document()->characterCount() - 1;
    if (cursor.hasSelection() && length > 0 && cursor.selectionStart() < length) {
        // The format a cursor reports is that of the character before it.
        QTextCursor first(editor->document());
        first.setPosition(cursor.selectionStart() + 1);
        format = first.charFormat();
    } else {
        format = editor->currentCharFormat();
    }
    const VaultCharacterStyle style = styleOf(format);
    // Most refreshes (every keystroke, every caret move) read the same style again; the bar redraws only on a change.
    if (style == m_style)
        return;
    m_style = style;
    Q_EMIT styleChanged();
}

void VaultEditorFormatting::reset()
{
    m_editor = nullptr;
    if (m_style == VaultCharacterStyle())
        return;
    m_style = VaultCharacterStyle();
    Q_EMIT styleChanged();
}

void VaultEditorFormatting::applyToSelection(const Transform &transform)
{
    QTextEdit *editor = m_editor.data();
    if (!editor || editor->isReadOnly() || !editor->document())
        return;
    QTextCursor cursor = editor->textCursor();
    if (cursor.hasSelection()) {
        QTextDocument &document = *editor->document();
        // Every new format is worked out before anything changes, then written in one edit block: one undo step,
        // one layout pass and one change notice for the whole change.
        std::vector<Stretch> stretches = stretchesOf(document, cursor.selectionStart(), cursor.selectionEnd());
        for (Stretch &stretch : stretches)
            transform(stretch.format);
        QTextCursor edit(&document);
        edit.beginEditBlock();
        for (const Stretch &stretch : stretches) {
            edit.setPosition(stretch.start);
            edit.setPosition(stretch.end, QTextCursor::KeepAnchor);
            edit.setCharFormat(stretch.format);
        }
        edit.endEditBlock();
        editor->setFocus(Qt::OtherFocusReason);
        editor->setTextCursor(cursor);
    } else {
        QTextCharFormat typing = editor->currentCharFormat();
        transform(typing);
        editor->setFocus(Qt::OtherFocusReason);
        editor->setTextCursor(cursor);
        editor->setCurrentCharFormat(typing);
    }
    refreshFromSelection();
}

void VaultEditorFormatting::applyFontChange(const std::function<void(VaultCharacterStyle &)> &change)
{
    applyToSelection([&change](QTextCharFormat &format) {
        VaultCharacterStyle style = styleOf(format);
        change(style);
        applyFont(style.family, style.bold, style.italic, style.size, format);
    });
}

void VaultEditorFormatting::setFamily(ZazovoruVoda::VaultFontFamily family)
{
    const std::vector<ZazovoruVoda::VaultFontFamily> available = availableFamilies();
    if (std::find(available.begin(), available.end(), family) == available.end())
        return;
    applyFontChange([family](VaultCharacterStyle &style) { style.family = family; });
}

void VaultEditorFormatting::setSize(double size)
{
    if (!(size >= kMinimumSize && size <= kMaximumSize))
        return;
    applyFontChange([size](VaultCharacterStyle &style) { style.size = size; });
}

void VaultEditorFormatting::toggleFontTrait(int trait)
{
    if (trait == 2) {
        const bool bold = !m_style.bold;
        applyFontChange([bold](VaultCharacterStyle &style) { style.bold = bold; });
    } else if (trait == 1) {
        const bool italic = !m_style.italic;
        applyFontChange([italic](VaultCharacterStyle &style) { style.italic = italic; });
    }
}

void VaultEditorFormatting::toggleUnderline()
{
    const bool underline = !m_style.underline;
    applyToSelection([underline](QTextCharFormat &format) { format.setFontUnderline(underline); });
}

void VaultEditorFormatting::toggleStrikethrough()
{
    const bool strikethrough = !m_style.strikethrough;
    applyToSelection([strikethrough](QTextCharFormat &format) { format.setFontStrikeOut(strikethrough); });
}

void VaultEditorFormatting::setTextColor(ZazovoruVoda::VaultTextColor color)
{
    applyToSelection([color](QTextCharFormat &format) {
        format.setProperty(textColorKey, rawText(color));
        if (color == ZazovoruVoda::VaultTextColor::automatic)
            format.clearForeground();
        else
            format.setForeground(foregroundColor(color, {}));
    });
}

void VaultEditorFormatting::setHighlightColor(ZazovoruVoda::VaultHighlightColor color)
{
    applyToSelection([color](QTextCharFormat &format) {
        format.setProperty(highlightColorKey, rawText(color));
        if (const std::optional<QColor> background = backgroundColor(color))
            format.setBackground(*background);
        else
            format.clearBackground();
    });
}

void VaultEditorFormatting::clearFormatting()
{
    applyToSelection([](QTextCharFormat &format) { format = plainAttributes(); });
}

} // namespace QuorvelDarireri
