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

protected:
    bool event(QEvent *event) override;

private:
    void applyColor();

    Role m_role;
};

} // namespace QuorvelDarireri
