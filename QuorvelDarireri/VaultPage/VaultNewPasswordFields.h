#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class VaultFormLabel;
class VaultPasswordField;

/// The new password and its confirmation, with the live rule message below them (at most one line, 11-point
/// danger colour): the length message while a typed password is shorter than the minimum, otherwise the mismatch
/// message while a typed confirmation differs; nothing while both are empty. Below it, while a password is typed,
/// its strength ("密码强度：…", 11 points) with a plain warning for a weak one in the warning colour; a weak
/// password is still accepted. Both lines keep their place while hidden (the strength line two lines high, as its
/// weak-password warning needs), so typing never changes the column's height. No upper limit here: the model refuses a
/// password that is too long and says so. The rows sit in a column of their own without margins, `spacing` apart, so
/// they line up with the caller's rows.
class VaultNewPasswordFields final : public QWidget
{
    Q_OBJECT

public:
    explicit VaultNewPasswordFields(int spacing = 12, QWidget *parent = nullptr);

    /// The rule message for a password and its confirmation; none when neither rule is broken. Lengths count
    /// user-perceived characters; texts compare as Unicode text (either normal form).
    static std::optional<QString> ruleMessage(const QString &password, const QString &confirmation);

    /// A password long enough with a confirmation equal to it: what the dialogs' confirm buttons ask.
    static bool isAcceptable(const QString &password, const QString &confirmation);

    /// The strength line for a typed password; none for the empty one.
    static std::optional<QString> strengthMessage(const QString &password);
    /// Whether `strengthMessage` warns (a weak password).
    static bool isWeak(const QString &password);

    QString password() const;
    QString confirmation() const;
    void clear();
    VaultPasswordField *passwordField() const { return m_password; }
    VaultPasswordField *confirmationField() const { return m_confirmation; }
    /// Hidden when there is no message.
    VaultFormLabel *messageLabel() const { return m_message; }
    /// Hidden while no password is typed.
    VaultFormLabel *strengthLabel() const { return m_strength; }

Q_SIGNALS:
    void changed();

private:
    void refresh();
    void reserveLines();

    VaultPasswordField *m_password = nullptr;
    VaultPasswordField *m_confirmation = nullptr;
    VaultFormLabel *m_message = nullptr;
    VaultFormLabel *m_strength = nullptr;
};

} // namespace QuorvelDarireri
