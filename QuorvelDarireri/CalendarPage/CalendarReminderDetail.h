#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include "ZazovoruVoda/Calendar/Calendar.h"
#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include <QStringList>

namespace QuorvelDarireri {

class CalendarModel;
class WBButton;
class WorkbenchModalPresenter;

/// The details of one to-do: its date, time, source, state and notification facts, its notes, and the actions
/// delete (with a confirmation), edit and complete or restore. Everything it changes goes through the model; it
/// closes when the model's selected to-do is cleared. It follows the model's copy of the to-do while the selection
/// keeps its id.
class CalendarReminderDetail final : public CalendarDialog
{
    Q_OBJECT

public:
    CalendarReminderDetail(CalendarModel &model, ZazovoruVoda::ReminderItem item, QWidget *parent = nullptr);
    ~CalendarReminderDetail() override;

    /// The facts in order, each "title=value", for checks and tests.
    QStringList factLines() const;
    const ZazovoruVoda::ReminderItem &item() const { return m_item; }
    WBButton *deleteButton() const { return m_delete; }
    WBButton *editButton() const { return m_edit; }
    WBButton *completeButton() const { return m_complete; }
    bool isConfirmingDelete() const;

    /// The values of the facts of a to-do, read in `calendar`.
    static QString dateText(const ZazovoruVoda::ReminderItem &item, const ZazovoruVoda::Calendar &calendar);
    static QString timeText(const ZazovoruVoda::ReminderItem &item, const ZazovoruVoda::Calendar &calendar);
    static QString notificationText(const ZazovoruVoda::ReminderItem &item);

private:
    void rebuild();
    void syncButtons();
    void completeItem();

    CalendarModel &m_model;
    ZazovoruVoda::ReminderItem m_item;
    WBButton *m_delete = nullptr;
    WBButton *m_edit = nullptr;
    WBButton *m_complete = nullptr;
    WorkbenchModalPresenter *m_confirmDelete = nullptr;
    QStringList m_facts;
    QStringList m_shown;
    bool m_builtOnce = false;
};

} // namespace QuorvelDarireri
