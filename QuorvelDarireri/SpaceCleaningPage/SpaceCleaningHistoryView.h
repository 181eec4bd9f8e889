#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QTimeZone>
#include <QWidget>
#include <optional>
#include <set>

class QLineEdit;

namespace QuorvelDarireri {

class CleaningHistorySearchModel;
class SpaceCleaningHistoryList;
class SpaceCleaningModel;
class WBButton;
class WorkbenchAccessibleMarker;

/// The cleaning history page: the header bar (search bar and match summary), the column header, the batch list and
/// the footer note. It filters nothing itself: the module's search model, which follows the model's batches, builds
/// and filters on a worker, and the page shows what it publishes. One batch is expanded at a time while no query is
/// active (the newest at first); during a search every matching batch is, unless the user collapsed it.
class SpaceCleaningHistoryView final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningHistoryView(SpaceCleaningModel &model, CleaningHistorySearchModel &search, QWidget *parent = nullptr);

    void setTimeZone(const QTimeZone &zone);
    /// A new visit of the history screen: the query empties and the newest batch is expanded again.
    void beginVisit();
    void synchronize();

    /// 780 or more lays the page out wide.
    static bool isWide(double width) { return width >= 780; }
    bool isExpanded(const ZazovoruVoda::Uuid &batch) const;
    void toggle(const ZazovoruVoda::Uuid &batch);

    QLineEdit *searchField() const { return m_field; }
    SpaceCleaningHistoryList *list() const { return m_list; }
    QString summaryText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class ColumnHeader;
    void layoutParts();
    void clearQuery();

    SpaceCleaningModel &m_model;
    CleaningHistorySearchModel &m_search;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    std::optional<ZazovoruVoda::Uuid> m_expandedBatch;
    std::set<ZazovoruVoda::Uuid> m_collapsedMatches;
    bool m_initializedExpansion = false;

    QWidget *m_searchBar;
    QLineEdit *m_field;
    WBButton *m_clear;
    WorkbenchAccessibleMarker *m_summary;
    WorkbenchAccessibleMarker *m_restorable;
    WorkbenchAccessibleMarker *m_footer;
    WBButton *m_stop;
    QWidget *m_columns;
    SpaceCleaningHistoryList *m_list;
    QRectF m_summaryRect;
    QRectF m_footerRect;
    bool m_stacked = false;
};

} // namespace QuorvelDarireri
