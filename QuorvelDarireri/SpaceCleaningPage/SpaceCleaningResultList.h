#pragma once

#include "QuorvelDarireri/DesignKit/WBRecycledList.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QPointer>
#include <QTimeZone>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class SpaceCleaningModel;
class SpaceCleaningResultRow;
struct CleaningItemDisplay;

/// The scrolling list of result rows over the model's shared projection (`visibleItems`), which it reads in place
/// and never copies. Only the rows in and near the viewport exist as widgets; rows that leave the view, or whose
/// items left a new projection, are handed the items that come into view. Every row is 52 high with a 1-point line
/// under it, so a row's top is its index times 53; after the rows comes the updating row or the empty panel.
///
/// It also keeps the scroll bookkeeping of the results page: a new reset identifier scrolls to the requested row
/// (or the top), and a request made while the projection is pending waits until the new rows exist.
class SpaceCleaningResultList final : public WorkbenchScrollView
{
    Q_OBJECT

public:
    explicit SpaceCleaningResultList(SpaceCleaningModel &model, QWidget *parent = nullptr);

    /// Reads the model again: the projection, the rows' states, the scroll requests and the state after the rows.
    void synchronize(bool wide, const QTimeZone &zone, bool confirming);

    /// The control that stands right above the list, after which Tab takes the rows.
    void setTabAnchor(QWidget *control) { m_tabAnchor = control; }

    /// The row widgets bound now, by index in `visibleItems`.
    const WBRecycledList<SpaceCleaningResultRow>::LiveRows &liveRows() const { return m_rows.live(); }
    /// The bound row of an item, if it has one now.
    SpaceCleaningResultRow *rowFor(const ZazovoruVoda::Uuid &id) const;
    int rowTop(std::size_t index) const;
    int contentHeight() const;
    /// The widget after the rows (updating row or empty panel); none while the list has rows and is current.
    QWidget *trailing() const { return m_trailing; }
    /// The row the scroll view keeps at its top (the last one it was asked for); none for the top of the list.
    const std::optional<ZazovoruVoda::Uuid> &scrollID() const { return m_scrollID; }
    const std::optional<ZazovoruVoda::Uuid> &pendingID() const { return m_pendingID; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class Canvas;
    class EmptyPanel;
    void applyScrollRequests();
    void scrollToRow(const std::optional<ZazovoruVoda::Uuid> &id);
    void rebuildTrailing();
    SpaceCleaningResultRow *bindRow(SpaceCleaningResultRow *row, std::size_t index);
    void materialize();
    /// Lays the rows' controls, in the order the rows stand, and then those after the rows into the Tab chain
    /// right after the control above the list.
    void orderTabs();
    int trailingHeight() const;

    SpaceCleaningModel &m_model;
    Canvas *m_canvas = nullptr;
    bool m_wide = true;
    bool m_confirming = false;
    QTimeZone m_zone;
    /// The projection the rows are bound to, by identity (a new projection is a new array).
    const std::uint32_t *m_boundData = nullptr;
    std::size_t m_boundSize = 0;
    WBRecycledList<SpaceCleaningResultRow> m_rows;
    QPointer<QWidget> m_trailing;
    QPointer<QWidget> m_tabAnchor;
    QString m_trailingKey;
    bool m_first = true;
    ZazovoruVoda::Uuid m_resetID;
    bool m_updating = false;
    std::optional<ZazovoruVoda::Uuid> m_scrollID;
    std::optional<ZazovoruVoda::Uuid> m_pendingID;
};

} // namespace QuorvelDarireri
