#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarDialog.h"

#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"

#include <QStringList>
#include <vector>

class QLineEdit;
class QVBoxLayout;

namespace QuorvelDarireri {

class CalendarModel;
class WBText;
class WBButton;
class WBSegmentedChoice;
class WBSelect;

/// "全部待办": every to-do of the calendar, narrowed by state, source and a search text that all live in the model,
/// one agenda row per to-do in its two-line form (clicking opens its details, the circle completes or restores it), an
/// undo bar for the last change and "新建待办". The rows are rebuilt on each model change; the choices and the search
/// field stay, so typing is never interrupted.
class CalendarReminderList final : public CalendarDialog
{
    Q_OBJECT

public:
    explicit CalendarReminderList(CalendarModel &model, QWidget *parent = nullptr);

    /// The rows' titles in order.
    QStringList rowTitles() const;
    QLineEdit *searchField() const { return m_search; }
    WBSegmentedChoice *stateChoice() const { return m_state; }
    WBSelect *sourceSelect() const { return m_source; }
    WBText *emptyText() const { return m_empty; }
    QWidget *undoBar() const { return m_undoBar; }
    WBButton *undoButton() const { return m_undo; }
    WBButton *newButton() const { return m_new; }

private:
    void sync();
    void rebuildRows();

    CalendarModel &m_model;
    WBSegmentedChoice *m_state = nullptr;
    WBSelect *m_source = nullptr;
    QLineEdit *m_search = nullptr;
    WBText *m_empty = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_undoBar = nullptr;
    WBText *m_undoText = nullptr;
    WBButton *m_undo = nullptr;
    WBButton *m_new = nullptr;
    std::vector<ZazovoruVoda::CalendarAgendaEntry> m_rowEntries;
    QStringList m_rowTitles;
};

} // namespace QuorvelDarireri
