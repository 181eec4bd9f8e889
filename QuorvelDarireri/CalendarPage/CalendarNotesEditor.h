#pragma once

#include <QTextEdit>
#include <optional>

namespace QuorvelDarireri {

class WorkbenchOverlayScrollbars;

/// The multi-line notes field of the entry editor: plain text at 12 points on 16-point lines, inset 10 by 8 points,
/// no background of its own (the form draws the field). It wants two lines (48 points) at least and six (112
/// points) at most, scrolling beyond, and announces the height it wants on the next turn of the event loop, once per
/// distinct value. Every change of the text is reported at once. While an input method is composing, a text handed
/// in from outside does not replace what is being composed. Identifier "qz.calendar.editor.notes".
class CalendarNotesEditor final : public QTextEdit
{
    Q_OBJECT

public:
    static constexpr double kLineHeight = 16;
    static constexpr double kMinimumHeight = 48;
    static constexpr double kMaximumHeight = 112;

    explicit CalendarNotesEditor(const QString &text, QWidget *parent = nullptr);

    QString notesText() const { return toPlainText(); }
    /// The form's value: replaces the text unless it is equal or an input method is composing.
    void setNotesText(const QString &text);
    /// Editable when enabled; always selectable. Disabled text reads at 45 % opacity.
    void setEditingEnabled(bool enabled);
    bool isEditingEnabled() const { return m_enabled; }
    bool isComposing() const { return m_composing; }
    /// The space between the field's edge and its text: 10 points across, 8 points down.
    QMargins textInsets() const { return viewportMargins(); }
    /// The overlay scroller along the right edge.
    WorkbenchOverlayScrollbars *scroller() const { return m_scroller; }

    /// The height the text wants now: lines × 16 + 16, kept within 48 and 112.
    double wantedHeight();
    /// The height last announced (the form frames the field at it).
    double publishedHeight() const { return m_height; }

Q_SIGNALS:
    void notesEdited(const QString &text);
    void heightWanted(double height);

protected:
    void inputMethodEvent(QInputMethodEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyFormat();
    void applyColours();
    void updateHeight();

    WorkbenchOverlayScrollbars *m_scroller = nullptr;
    bool m_enabled = true;
    bool m_composing = false;
    bool m_settingText = false;
    double m_height = kMinimumHeight;
    std::optional<double> m_pendingHeight;
};

} // namespace QuorvelDarireri
