#pragma once

#include <QWidget>

namespace QuorvelDarireri {

/// The private-space forms' input look for a row that holds a field (the locked page's password row): the kit's
/// field surface behind the row, 32 high with 10 points inside on either side, and every line edit inside drawn
/// plain (no frame or background of its own) in the kit field's text and placeholder colours of the current look;
/// the row fades to 0.4 while disabled.
class VaultInputStyle final : public QWidget
{
    Q_OBJECT

public:
    explicit VaultInputStyle(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void childEvent(QChildEvent *event) override;

private:
    void plainFields();

    QWidget *m_content = nullptr;
};

} // namespace QuorvelDarireri
