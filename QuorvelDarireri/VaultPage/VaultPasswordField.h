#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class VaultFormLabel;
class WBTextField;

/// A labelled password entry: the title in 12-point text colour above a masked field on the kit's field surface,
/// 6 points apart. Return is left to the dialog's default button.
class VaultPasswordField final : public QWidget
{
    Q_OBJECT

public:
    VaultPasswordField(const QString &title, const QString &placeholder, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    WBTextField *field() const { return m_field; }
    VaultFormLabel *titleLabel() const { return m_title; }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    VaultFormLabel *m_title = nullptr;
    WBTextField *m_field = nullptr;
};

} // namespace QuorvelDarireri
