#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/CalendarEventItem.h"

#include <QStringList>

namespace QuorvelDarireri {

class CalendarModel;
class WBButton;

/// The details of one event of a system calendar: date, time, source and place, its notes, and "在日历中打开",
/// which asks the model to open the user's calendar application. Events are never edited here. Closing clears the
/// model's selected event.
class CalendarEventDetail final : public CalendarDialog
{
    Q_OBJECT

public:
    CalendarEventDetail(CalendarModel &model, ZazovoruVoda::CalendarEventItem event, QWidget *parent = nullptr);

    QStringList factLines() const { return m_facts; }
    WBButton *openButton() const { return m_open; }

    /// "全天", or "HH:mm — HH:mm" in `calendar`.
    static QString timeText(const ZazovoruVoda::CalendarEventItem &event, const ZazovoruVoda::Calendar &calendar);

private:
    CalendarModel &m_model;
    ZazovoruVoda::CalendarEventItem m_event;
    WBButton *m_open = nullptr;
    QStringList m_facts;
};

} // namespace QuorvelDarireri
