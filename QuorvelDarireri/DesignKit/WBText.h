#pragma once

#include <QLabel>

namespace QuorvelDarireri {

/// A line of text in a dialog of the workbench (the calendar's, the binding views'): a pixel size, a weight and one
/// colour role of the workbench palette, which it follows when the appearance changes. Wrapping texts take as many
/// lines as they need at the width they are given.
class WBText : public QLabel
{
    Q_OBJECT

public:
    enum class Role { ink, text, secondary, danger, warning, accent, success };

    WBText(const QString &text, int pixelSize, Role role, bool wraps = true, QWidget *parent = nullptr);

    Role role() const { return m_role; }
    void setRole(Role role);
    void setMedium(bool medium);
    /// Text can be selected with the mouse and copied.
    void setSelectable(bool selectable);
    /// Replaces the text and the accessible name together.
    void setContent(const QString &text);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyColour();

    Role m_role;
    /// Made to wrap: its minimum height follows the lines its width needs.
    bool m_fitsWrappedHeight;
};

} // namespace QuorvelDarireri
