#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"

#include <QWidget>

namespace QuorvelDarireri {

/// The selected day's festival or holiday name on its tint at 0.08 (the accent wash without a holiday kind); hidden
/// on a day without a name.
class CalendarNamedDayLabel final : public QWidget
{
public:
    explicit CalendarNamedDayLabel(QWidget *parent = nullptr);

    void setDay(const WorkbenchCivilDay &day);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    WorkbenchCivilDay m_day;
};

} // namespace QuorvelDarireri
