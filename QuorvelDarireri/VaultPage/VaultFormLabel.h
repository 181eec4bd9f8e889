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
    /// The text an elided line stands for, or the shown text.
    QString fullText() const { return m_elidedLine.value_or(text()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;

private:
    void applyColor();
    void elide();

    Role m_role;
    std::optional<QString> m_elidedLine;
};

} // namespace QuorvelDarireri
