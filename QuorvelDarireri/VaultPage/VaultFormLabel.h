#pragma once

#include <QLabel>
#include <optional>

namespace QuorvelDarireri {

/// A label of the private-space forms in one colour role of the look, at a pixel size; it follows look changes.
class VaultFormLabel final : public QLabel
{
    Q_OBJECT

public:
    enum class Role { text, secondaryText, danger, warning, ink, success };

    VaultFormLabel(const QString &text, Role role, double size, QWidget *parent = nullptr);

    Role role() const { return m_role; }
    void setRole(Role role);
    /// The colour the role has under the current look.
    QColor roleColor() const;
    /// Shows `text` (line breaks kept) with `spacing` more pixels between its lines than the font gives; assistive
    /// technology hears the plain text.
    void setLineSpacedText(const QString &text, int spacing);
    /// Shows `text` on one line (its line breaks read as spaces), elided at the right to the width the label gets;
    /// it asks for the whole line's width but can be narrowed to nothing. The whole text is its accessible name.
    void setElidedLine(const QString &text);
    /// Shows `text` wrapped onto at most `lines` lines at the width the label gets, the last one elided at the right
    /// when the text needs more; the whole text is its accessible name and tooltip.
    void setLineLimitedText(const QString &text, int lines);
    /// The text an elided line or a line-limited text stands for, or the shown text.
    QString fullText() const
    {
        if (m_elidedLine)
            return *m_elidedLine;
        return m_limited ? m_limited->text : text();
    }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    void applyColor();
    void elide();
    void limitLines();

    struct LimitedText
    {
        QString text;
        int lines = 0;
    };

    Role m_role;
    std::optional<QString> m_elidedLine;
    std::optional<LimitedText> m_limited;
};

} // namespace QuorvelDarireri
