#pragma once

#include <QWidget>

namespace QuorvelDarireri {

class WBText;

/// One fact of a detail dialog: the title in the secondary colour, a flexible space and the value right-aligned,
/// selectable for copying; both 12 points, tops aligned, the row at least 20 points tall.
class CalendarFact final : public QWidget
{
    Q_OBJECT

public:
    CalendarFact(const QString &title, const QString &value, QWidget *parent = nullptr);

    QString title() const;
    QString value() const;
    void setValue(const QString &value);

private:
    WBText *m_title = nullptr;
    WBText *m_value = nullptr;
};

} // namespace QuorvelDarireri
