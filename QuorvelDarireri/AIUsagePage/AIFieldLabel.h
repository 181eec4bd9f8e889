#pragma once

#include <QString>
#include <QWidget>

namespace QuorvelDarireri {

class WBText;

/// A form field of the AI pages under its title: the 12-point title in the text colour, 6 points above the host's
/// field, across the full width. The field is described by the title for assistive technology.
class AIFieldLabel final : public QWidget
{
    Q_OBJECT

public:
    AIFieldLabel(const QString &title, QWidget *field, QWidget *parent = nullptr);

    WBText *titleLabel() const { return m_title; }
    QWidget *field() const { return m_field; }

private:
    WBText *m_title = nullptr;
    QWidget *m_field = nullptr;
};

} // namespace QuorvelDarireri
