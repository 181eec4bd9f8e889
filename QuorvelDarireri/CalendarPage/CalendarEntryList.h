#pragma once

#include "QuorvelDarireri/DesignKit/WBRecycledList.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Calendar/CalendarAgendaEntry.h"

#include <QColor>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class CalendarAgendaRow;
class CalendarModel;
class WorkbenchAccessibleMarker;

/// The scrolling list of the page's cards: day headings, agenda rows of fixed heights and status lines as high as
/// their wrapped text, built lazily: only the rows in and near the viewport exist as widgets, so a month with
/// thousands of entries costs no more to show than the rows one can see.
class CalendarEntryList final : public WorkbenchScrollView
{
    Q_OBJECT

public:
    struct Item
    {
        enum class Kind { heading, status, row };
        Kind kind = Kind::row;
        /// The heading's or status line's text.
        QString text;
        bool warning = false;
        std::optional<ZazovoruVoda::CalendarAgendaEntry> entry;
        bool showTime = true;
        bool last = false;
    };

    static constexpr int kHeadingHeight = 26;
    static constexpr int kStatusHeight = 44;

    CalendarEntryList(CalendarModel &model, QWidget *parent = nullptr);

    void setItems(std::vector<Item> items);
    const std::vector<Item> &items() const { return m_items; }
    /// The top of an item in the list's content.
    int itemTop(std::size_t index) const;
    int contentHeight() const;
    /// Puts the item at the top of the viewport (as far as the content allows).
    void scrollToItem(std::size_t index);
    /// The elements that read the headings and status lines near the view, top to bottom (hidden ones unused).
    const std::vector<WorkbenchAccessibleMarker *> &textMarkers() const { return m_textMarkers; }
    /// The row widgets that exist now, by item index.
    const WBRecycledList<CalendarAgendaRow>::LiveRows &liveRows() const { return m_rows.live(); }

    /// Whether the rows half a screen beyond the view are built too: from the list's first paint on. Until then only
    /// the rows one sees exist, so the first frame waits for no row it does not show.
    bool buildsBeyondView() const { return m_painted; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    class Canvas;
    /// The height of an item at the list's width.
    int heightOf(const Item &item, int width) const;
    /// Places every item from the top at the viewport's width.
    void layItems();
    CalendarAgendaRow *bindRow(CalendarAgendaRow *row, std::size_t index);
    void materialize();
    void placeTextMarkers(int from, int to);
    void orderForReading();

    CalendarModel &m_model;
    Canvas *m_canvas = nullptr;
    std::vector<Item> m_items;
    std::vector<int> m_tops;
    std::vector<int> m_heights;
    int m_laidOutWidth = -1;
    WBRecycledList<CalendarAgendaRow> m_rows;
    std::vector<WorkbenchAccessibleMarker *> m_textMarkers;
    bool m_painted = false;
};

} // namespace QuorvelDarireri
