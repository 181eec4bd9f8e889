#pragma once

#include "ZazovoruVoda/Calendar/ReminderDeadlineMode.h"

#include <QList>
#include <QWidget>

namespace QuorvelDarireri {

class WBButton;

/// The three-segment choice of how a task is due: "无期限", "指定日期", "指定天数". Pressing a segment writes its mode
/// (also when it is already chosen) and emits `selectionChanged`; the chosen segment alone carries the selected
/// state and reads in ink. Identifiers "qz.calendar.editor.mode." followed by none, date or days; the whole
/// control is "qz.calendar.editor.deadline-mode".
class CalendarDeadlineModes final : public QWidget
{
    Q_OBJECT

public:
    explicit CalendarDeadlineModes(ZazovoruVoda::ReminderDeadlineMode selection, QWidget *parent = nullptr);

    ZazovoruVoda::ReminderDeadlineMode selection() const { return m_selection; }
    void setSelection(ZazovoruVoda::ReminderDeadlineMode selection);
    const QList<WBButton *> &segments() const { return m_segments; }

    static QString title(ZazovoruVoda::ReminderDeadlineMode mode);
    static QString identifierSuffix(ZazovoruVoda::ReminderDeadlineMode mode);

Q_SIGNALS:
    void selectionChanged(ZazovoruVoda::ReminderDeadlineMode selection);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void refresh();

    ZazovoruVoda::ReminderDeadlineMode m_selection;
    QList<WBButton *> m_segments;
};

} // namespace QuorvelDarireri
