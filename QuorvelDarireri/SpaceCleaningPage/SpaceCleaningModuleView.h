#pragma once

#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSubpageFocus.h"

#include <QPointer>
#include <QTimeZone>
#include <QWidget>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

class CleaningHistorySearchModel;
class SpaceCleaningCompletionView;
class SpaceCleaningDialogContent;
class SpaceCleaningHistoryView;
class SpaceCleaningHomeView;
class SpaceCleaningModel;
class SpaceCleaningProgressTrack;
class SpaceCleaningResultsView;
class SpaceCleaningScanView;
class CleaningPreviewDialog;
class UrlOpening;
class WBButton;
class WBPageHeader;
template <typename Item> class WorkbenchItemModalPresenter;
class WorkbenchScrollView;

/// Model operations the page offers only where the build has them (the history and the processing run); an absent
/// one leaves its control out.
struct SpaceCleaningPageActions
{
    std::function<void()> openHistory;
    std::function<void()> closeHistory;
    std::function<void()> cancelProcessing;
    std::function<void()> cancelHistoryReconciliation;
    /// The module's search over the history; without one the history screen shows no list.
    CleaningHistorySearchModel *historySearch = nullptr;
};

/// The whole space-cleaning page: the header (title, subtitle, back button, rescan and history buttons, the
/// history check strip), the page of the model's screen or the open sub-page dialog, and the footer (scope or
/// last-scan summary with the rules link, and the message line). It owns no cleaning logic: every region follows the
/// model's published state and every control calls one of its operations. The header and footer take their natural
/// heights inside the page insets; the content gets exactly the rest (never below 0).
class SpaceCleaningModuleView final : public QWidget
{
    Q_OBJECT

public:
    SpaceCleaningModuleView(SpaceCleaningModel &model, SpaceCleaningPageActions actions = {},
                            QWidget *parent = nullptr);
    ~SpaceCleaningModuleView() override;

    /// The zone of every date the pages show (the workbench's chosen one).
    void setTimeZone(const QTimeZone &zone);
    /// Reads the model again now (changes are otherwise applied once per turn of the event loop).
    void synchronize();

    WBPageHeader *header() const { return m_header; }
    QWidget *content() const { return m_shown; }
    SpaceCleaningHomeView *homeView() const { return m_home; }
    SpaceCleaningScanView *scanView() const { return m_scan; }
    SpaceCleaningResultsView *resultsView() const { return m_results; }
    SpaceCleaningCompletionView *completionView() const { return m_completion; }
    SpaceCleaningHistoryView *historyView() const { return m_history; }
    /// The body of the open dialog sub-page; none while no sub-page is shown.
    SpaceCleaningDialogContent *dialogContent() const;
    QWidget *footer() const { return m_footer; }
    /// The content region's rectangle.
    QRect contentRect() const { return m_contentRect; }
    /// Shows the preview of `path` among the window's in-window dialogs (a newer preview replaces an open one);
    /// false when the page sits in no dialog layer, so the caller shows it another way.
    bool presentPreview(const QString &path, UrlOpening &opener);
    /// The preview shown now; none while closed.
    CleaningPreviewDialog *previewDialog() const;
    /// The help text of the header: the capacity explanation.
    QString capacityExplanation() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleSynchronize();
    void rebuildHeader();
    void rebuildFooter();
    QWidget *processingPage();
    QWidget *pendingPage();
    QWidget *dialogPage();
    void layoutRegions();

    SpaceCleaningModel &m_model;
    SpaceCleaningPageActions m_actions;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    bool m_synchronizeQueued = false;
    QString m_headerKey;
    QString m_footerKey;
    bool m_wasHome = true;

    /// The page inside the insets, carrying the module's identifier; every region stands in it.
    QWidget *m_body = nullptr;
    QWidget *m_headerRegion = nullptr;
    WBPageHeader *m_header = nullptr;
    QWidget *m_strip = nullptr;
    QWidget *m_footer = nullptr;
    SpaceCleaningHomeView *m_home = nullptr;
    SpaceCleaningScanView *m_scan = nullptr;
    SpaceCleaningResultsView *m_results = nullptr;
    QWidget *m_processing = nullptr;
    QWidget *m_completionPage = nullptr;
    SpaceCleaningCompletionView *m_completion = nullptr;
    QWidget *m_historyPage = nullptr;
    SpaceCleaningHistoryView *m_history = nullptr;
    bool m_wasHistory = false;
    SpaceCleaningProgressTrack *m_processingTrack = nullptr;
    QWidget *m_pending = nullptr;
    QWidget *m_dialogPage = nullptr;
    WorkbenchScrollView *m_dialogScroll = nullptr;
    QPointer<SpaceCleaningDialogContent> m_dialogContent;
    bool m_relayoutQueued = false;
    QPointer<QWidget> m_shown;
    /// Where the keyboard goes when a run's outcome shows.
    SpaceCleaningOutcomeFocus m_outcomeFocus;
    /// The control whose press opened the shown sub-page, where the keyboard goes back when it closes.
    SpaceCleaningQuestionFocus m_questionFocus;
    SpaceCleaningSubpageFocus m_subpageFocus;
    /// The control whose press opened the history, where the keyboard goes back when the history closes.
    SpaceCleaningSubpageFocus m_historyFocus;
    struct PreviewRequest
    {
        int id = 0;
        QString path;
        UrlOpening *opener = nullptr;
        /// The results list's type text of the item, when the preview is of the row the model last previewed.
        QString typeLabel;
    };
    WorkbenchItemModalPresenter<PreviewRequest> *m_previewPresenter = nullptr;
    QPointer<CleaningPreviewDialog> m_preview;
    int m_previewRequests = 0;
    QRect m_contentRect;
};

} // namespace QuorvelDarireri
