#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class VaultFormLabel;
class WBTextField;

/// The optional password hint: its label, a one-line field, the note that the hint shows while locked, and the
/// limit message while the trimmed hint is longer than the limit. The field takes any length; the dialogs refuse
/// by the same rule.
class VaultPasswordHintField final : public QWidget
{
    Q_OBJECT

public:
    /// The most user-perceived characters of a trimmed hint (the model's limit).
    static constexpr int kMaximumLength = 60;

    explicit VaultPasswordHintField(QWidget *parent = nullptr);

    /// The limit message, or none when the trimmed hint fits.
    static std::optional<QString> limitMessage(const QString &hint);

    QString text() const;
    void setText(const QString &text);
    WBTextField *field() const { return m_field; }
    /// Hidden while the hint fits.
    VaultFormLabel *limitLabel() const { return m_limit; }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    void refresh();

    WBTextField *m_field = nullptr;
    VaultFormLabel *m_limit = nullptr;
};

} // namespace QuorvelDarireri
