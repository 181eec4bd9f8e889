#pragma once

#include "QuorvelDarireri/DesignKit/WBRecycledList.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryRow.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <optional>
#include <vector>

namespace QuorvelDarireri {

class CleaningHistorySearchModel;

/// The scrolling batch list of the history page over the search model's matches, which it reads in place. Each
/// batch becomes entries (header; while expanded its table entries; a separator) with tops by prefix sum; only the
/// entries in and near the viewport are bound to row widgets, and rows that leave the view are handed to entries
/// that come into it, so a batch of ten thousand items builds a screenful of rows. After the entries comes the
/// updating row or the empty state.
class SpaceCleaningHistoryList final : public WorkbenchScrollView
{
    Q_OBJECT

public:
    struct Entry
    {
        SpaceCleaningHistoryRow::Kind kind;
        std::size_t match;
        std::size_t item;
        int top;
        int height;
        /// Table entries stand 12 in from the batch's edges.
        bool inTable;
    };
    struct State
    {
        bool wide = true;
        bool activeQuery = false;
        bool busy = false;
        /// The history store could not be read: no list of records stands for the history.
        bool unreadable = false;
        QTimeZone zone;
        std::function<bool(const ZazovoruVoda::Uuid &)> expanded;
    };

    SpaceCleaningHistoryList(CleaningHistorySearchModel &search, SpaceCleaningHistoryRow::Actions actions,
                             std::function<void()> clearSearch, QWidget *parent = nullptr);

    void synchronize(const State &state);

    const std::vector<Entry> &entries() const { return m_entries; }
    const WBRecycledList<SpaceCleaningHistoryRow>::LiveRows &liveRows() const { return m_rows.live(); }
    int contentHeight() const;
    QWidget *trailing() const { return m_trailing; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Trailing;
    void layoutEntries();
    SpaceCleaningHistoryRow *bindRow(SpaceCleaningHistoryRow *row, std::size_t index);
    void materialize();
    void keepReadingOrder();
    /// The name of the row control holding the keyboard; empty when the keyboard is elsewhere.
    QString focusedControl() const;
    void refocusControl(const QString &name);
    SpaceCleaningHistoryRow::Binding bindingFor(const Entry &entry) const;
    QRect frameFor(const Entry &entry) const;
    /// One clear, mouse-transparent marker behind each expanded batch's table entries, carrying the batch's table
    /// identifier, so the open details of a batch are one element however many rows are bound.
    void placeTables();

    CleaningHistorySearchModel &m_search;
    SpaceCleaningHistoryRow::Actions m_actions;
    std::function<void()> m_clearSearch;
    QWidget *m_canvas;
    State m_state;
    std::vector<Entry> m_entries;
    int m_entriesHeight = 0;
    WBRecycledList<SpaceCleaningHistoryRow> m_rows;
    std::vector<QWidget *> m_tables;
    QPointer<QWidget> m_trailing;
    QString m_trailingKey;
};

} // namespace QuorvelDarireri
