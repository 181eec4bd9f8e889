#pragma once

#include <QPointer>
#include <QTimeZone>
#include <QWidget>
#include <map>

class QLineEdit;

namespace QuorvelDarireri {

class SpaceCleaningModel;
class SpaceCleaningResultList;
class SpaceCleaningSelectionControl;
class WBButton;
class WBSelect;
class WorkbenchAccessibleMarker;
enum class CleaningResultTab;
enum class CleaningSortKey;

/// The results list card: the summary row (tabs and search field), the column header row (select-visible
/// control, sort headers or the compact sort selector), the lazy list and the status bar. It holds no state: every
/// figure is the model's, every control calls the model; `synchronize` reads the model again.
class SpaceCleaningResultsCard final : public QWidget
{
    Q_OBJECT

public:
    explicit SpaceCleaningResultsCard(SpaceCleaningModel &model, QWidget *parent = nullptr);

    void synchronize(const QTimeZone &zone, bool confirming);

    SpaceCleaningResultList *list() const { return m_list; }
    QLineEdit *searchField() const { return m_searchField; }
    /// The width steps of the moment.
    bool summarySideBySide() const;
    bool wideColumns() const;
    int summaryHeight() const;
    /// The figure a result tab draws beside its title (the count, and the size where one is shown).
    QString tabFigure(CleaningResultTab tab) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class TabButton;
    class SortHeader;
    void arrange();
    void placeStatusTexts();

    SpaceCleaningModel &m_model;
    QTimeZone m_zone;
    bool m_confirming = false;
    std::map<CleaningResultTab, TabButton *> m_tabs;
    QWidget *m_tabGroup = nullptr;
    QWidget *m_search = nullptr;
    QLineEdit *m_searchField = nullptr;
    WBButton *m_clearSearch = nullptr;
    SpaceCleaningSelectionControl *m_selectVisible = nullptr;
    std::map<CleaningSortKey, SortHeader *> m_headers;
    WBSelect *m_sortSelector = nullptr;
    WBButton *m_sortDirection = nullptr;
    SpaceCleaningResultList *m_list = nullptr;
    WBButton *m_summarized = nullptr;
    WBButton *m_coverage = nullptr;
    QString m_status;
    QString m_count;
    WorkbenchAccessibleMarker *m_statusText = nullptr;
    WorkbenchAccessibleMarker *m_countText = nullptr;
};

} // namespace QuorvelDarireri
