#pragma once

#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace QuorvelDarireri {

class HomeTextButton;
class ThemePalette;
class WorkbenchOverviewModel;

/// The colour of an entry's marker by the kind of its source, never a calendar's own colour: events a fixed blue,
/// local reminders a fixed amber, system reminders the accent.
QColor homeEntrySourceColor(const ZazovoruVoda::CalendarAgendaEntry &entry, const ThemePalette &palette);

/// One line of the home reminders list: a completion toggle for a reminder (a calendar symbol for an event), the
/// title and the detail line. Completing and opening go through the calendar model.
class HomeCalendarEntryRow : public QWidget
{
    Q_OBJECT

public:
    HomeCalendarEntryRow(ZazovoruVoda::CalendarAgendaEntry entry, WorkbenchOverviewModel &model,
                         QWidget *parent = nullptr);

    const ZazovoruVoda::CalendarAgendaEntry &entry() const { return m_entry; }
    /// The toggle of a reminder; none for an event.
    HomeTextButton *toggle() const { return m_toggle; }
    /// The calendar symbol that leads an event's row (none for a reminder).
    QWidget *marker() const { return m_marker; }
    HomeTextButton *openButton() const { return m_open; }
    /// The second line of the row (the detail line, or the short time of an agenda row).
    QString secondaryText() const;

    QSize sizeHint() const override { return {260, m_height}; }

protected:
    /// The agenda row of the day details: one line, 36 high, the short time at the right.
    HomeCalendarEntryRow(ZazovoruVoda::CalendarAgendaEntry entry, WorkbenchOverviewModel &model, bool agenda,
                         QWidget *parent);
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();

    ZazovoruVoda::CalendarAgendaEntry m_entry;
    WorkbenchOverviewModel &m_model;
    bool m_agenda = false;
    int m_height = 40;
    HomeTextButton *m_toggle = nullptr;
    HomeTextButton *m_open = nullptr;
    QWidget *m_marker = nullptr;
};

/// One line of the home calendar's day details.
class HomeCalendarAgendaRow final : public HomeCalendarEntryRow
{
    Q_OBJECT

public:
    HomeCalendarAgendaRow(ZazovoruVoda::CalendarAgendaEntry entry, WorkbenchOverviewModel &model,
                          QWidget *parent = nullptr)
        : HomeCalendarEntryRow(std::move(entry), model, true, parent)
    {
    }
};

/// Where the keyboard stands in a list of entry rows that is made anew on every calendar change, so that the person
/// keeps it: the row by its place in the list and the control of it (toggle or title). While the toggle wanted is
/// disabled (the model works on the step just taken) the keyboard waits on the row's title, and takes the toggle once
/// it is enabled again, unless the person moved it meanwhile.
class HomeRowPlace
{
public:
    /// Notes where the keyboard stands among `rows` (or waits for a toggle there), before they are made again.
    void note(const std::vector<HomeCalendarEntryRow *> &rows);
    bool holds() const { return m_row >= 0; }
    /// Gives the keyboard to the same control of the row now at the noted place (the last row when the list got
    /// shorter); `empty` when no row is left. Forgets the place once the control wanted has it.
    void restore(const std::vector<HomeCalendarEntryRow *> &rows, QWidget *empty);

private:
    int m_row = -1;
    bool m_toggle = false;
    /// The entry of that row, by its title's name.
    QString m_entry;
    /// The title that holds the keyboard while the toggle wanted is disabled.
    QPointer<QWidget> m_waitingOn;
};

} // namespace QuorvelDarireri
