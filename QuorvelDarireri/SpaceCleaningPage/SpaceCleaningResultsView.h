#pragma once

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include <QElapsedTimer>
#include <QTimeZone>
#include <QWidget>
#include <optional>

namespace QuorvelDarireri {

class SpaceCleaningDetailPane;
class SpaceCleaningModel;
class SpaceCleaningMotionGate;
class SpaceCleaningResultsCard;
class SpaceCleaningSelectionFooter;
class SpaceCleaningSurface;
class WorkbenchScrollView;

/// The results page: the main area (the list card, and the detail pane of the model's detail item beside it, or
/// under it in a scroll view below 700) over the selection footer (spacing 12). It keeps only its measured width
/// (`availableWidth`, 864 until first measured), which the footer's steps read, and the progress of the pane's
/// 0.24 s entrance or exit, which moves only while the motion gate lets it (shown, application active, no reduce
/// motion); otherwise the pane comes and goes at once. `isConfirming` holds while the cleanup confirmation is open
/// and disables the list's, the pane's and the footer's controls.
class SpaceCleaningResultsView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kDetailTransitionMilliseconds = 240;
    static constexpr int kStackedListHeight = 320;
    static constexpr int kStackedDetailHeight = 400;

    explicit SpaceCleaningResultsView(SpaceCleaningModel &model, QWidget *parent = nullptr);

    void setTimeZone(const QTimeZone &zone);
    void synchronize();
    bool isConfirming() const;
    double availableWidth() const { return m_availableWidth; }

    SpaceCleaningSurface *listSurface() const { return m_listSurface; }
    SpaceCleaningResultsCard *card() const { return m_card; }
    SpaceCleaningSelectionFooter *footer() const { return m_footer; }
    SpaceCleaningSurface *detailSurface() const { return m_detailSurface; }
    SpaceCleaningDetailPane *detailPane() const { return m_detail; }
    /// The scroll view of the stacked layout; none while the pane stands beside the list or is closed.
    WorkbenchScrollView *stackedScroll() const;
    /// 0 closed, 1 open; between while the pane comes or goes.
    double detailPresence() const { return m_presence; }
    bool isAnimatingDetail() const;
    /// The first control of the results in Tab order, where the keyboard starts when a scan's results show.
    QWidget *firstControl() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void advanceTransition();
    /// Moves the list and pane into the stacked scroll view or back into the page.
    void adoptParents(bool stacked);

    SpaceCleaningModel &m_model;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    double m_availableWidth = 864;
    SpaceCleaningSurface *m_listSurface = nullptr;
    SpaceCleaningResultsCard *m_card = nullptr;
    SpaceCleaningSelectionFooter *m_footer = nullptr;
    SpaceCleaningSurface *m_detailSurface = nullptr;
    SpaceCleaningDetailPane *m_detail = nullptr;
    WorkbenchScrollView *m_stacked = nullptr;
    QWidget *m_stackedContent = nullptr;
    bool m_isStacked = false;
    SpaceCleaningMotionGate *m_motion = nullptr;
    double m_presence = 0;
    double m_target = 0;
    double m_from = 0;
    QElapsedTimer m_clock;
};

} // namespace QuorvelDarireri
