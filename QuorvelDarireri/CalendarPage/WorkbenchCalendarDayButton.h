#pragma once

#include "QuorvelDarireri/DesignKit/ClickableButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchCivilDay.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <QFont>
#include <functional>
#include <vector>

namespace QuorvelDarireri {

/// One clickable day of a month grid: the day number in equal-width digits, the civil line, up to three entry dots
/// and the holiday badge in the top-trailing corner, drawn in `WorkbenchCalendarDayStyle`. It fills the frame its
/// grid gives it. A day outside the displayed month is disabled and drawn at 0.5. The caller decides everything
/// about the day; the button only draws it and reports clicks.
class WorkbenchCalendarDayButton final : public ClickableButton
{
    Q_OBJECT

public:
    struct Day
    {
        ZazovoruVoda::Date date;
        bool selected = false;
        bool outside = false;
        bool showsHolidays = true;
        /// One per entry of the day in agenda order: true for an event, false for a reminder.
        std::vector<bool> eventMarkers;
        QString label;
        QString identifier;
    };

    explicit WorkbenchCalendarDayButton(const ZazovoruVoda::Calendar &calendar, QWidget *parent = nullptr);

    /// Shows another day (the grid reuses its buttons from month to month); `now` decides the today look.
    void setDay(const Day &day, const ZazovoruVoda::Calendar &calendar, ZazovoruVoda::Date now);
    const Day &day() const { return m_day; }
    bool isToday() const { return m_today; }
    const WorkbenchCivilDay &civilDay() const { return m_civil; }
    /// "已选择", "今天", "不在当前月份" or "未选择".
    QString accessibilityValue() const;
    QString dayNumberText() const { return m_number; }
    bool hovering() const { return m_hovering; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshAccessibility();
    const QString &elidedLabel(const QFont &font, double width);

    ZazovoruVoda::Calendar m_calendar;
    Day m_day;
    bool m_today = false;
    QString m_number;
    WorkbenchCivilDay m_civil;
    bool m_hovering = false;
    /// The civil line as last fitted to the button.
    struct ElidedLabel
    {
        QString label;
        double width = -1;
        QFont font;
        QString text;
    };
    ElidedLabel m_elided;
};

} // namespace QuorvelDarireri
