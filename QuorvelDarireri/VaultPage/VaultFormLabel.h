#pragma once

#include <QLabel>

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

protected:
    bool event(QEvent *event) override;

private:
    void applyColor();

    Role m_role;
};

} // namespace QuorvelDarireri
