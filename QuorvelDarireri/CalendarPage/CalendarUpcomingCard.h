#pragma once

#include "QuorvelDarireri/CalendarPage/CalendarUpcomingList.h"

#include <QWidget>
#include <string>

namespace QuorvelDarireri {

class CalendarEntryList;
class CalendarPageLabel;
class CalendarModel;
class WBButton;
class WBSegmentedChoice;
class WBSelect;

/// The upcoming card: the range choice ("未来七天" or "本月") with its range text and the source selector, then the
/// day groups of the chosen range, or an empty state that says what is known; while the system calendar is not
/// connected it offers to connect it. The page owns the range and the source; the card reports the user's choices.
class CalendarUpcomingCard final : public QWidget
{
    Q_OBJECT

public:
    /// The space above and below a status line of the empty state.
    static constexpr int kStatusLinePadding = 14;

    explicit CalendarUpcomingCard(CalendarModel &model, QWidget *parent = nullptr);

    /// Rebuilds from the model with the page's range and source; `rangeChanged` scrolls the month to today.
    void synchronize(CalendarUpcomingRange range, const std::string &source,
                     const std::vector<CalendarUpcomingList::SourceOption> &options, bool rangeChanged);

    CalendarEntryList *list() const { return m_list; }
    QWidget *emptyState() const { return m_empty; }
    QWidget *banner() const { return m_banner; }
    WBSelect *sourceSelect() const { return m_source; }
    WBSegmentedChoice *rangeChoice() const { return m_range; }
    QString rangeText() const { return m_rangeText; }

Q_SIGNALS:
    void rangeChosen(CalendarUpcomingRange range);
    void sourceChosen(const std::string &source);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class ConnectionPrompt;

    void layoutParts();
    QWidget *makeEmptyState(CalendarUpcomingRange range, const std::string &source,
                            const std::vector<CalendarUpcomingList::StatusLine> &status);
    WBButton *makeConnectButton();

    CalendarModel &m_model;
    WBSegmentedChoice *m_range = nullptr;
    WBSelect *m_source = nullptr;
    QString m_rangeText;
    CalendarPageLabel *m_rangeLabel = nullptr;
    QWidget *m_banner = nullptr;
    CalendarEntryList *m_list = nullptr;
    QWidget *m_empty = nullptr;
    bool m_hasEntries = false;
};

} // namespace QuorvelDarireri
