/*
 * Shows the page that fits the model's current screen and dialog, between a header and a footer
 * that follow the same state. A change in the model queues one synchronize, which rebuilds header
 * and footer if their keys changed, picks or builds the page, hides the others, lays everything
 * out and then settles the keyboard focus. Pages are built on first use and kept hidden
 * afterwards, so m_shown, m_wasHome and m_wasHistory record what the previous pass showed and let
 * the next one recognise a transition. The preview dialog runs beside this, through a modal
 * presenter of its own.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningModuleView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchMaterialSurface.h"
#include "QuorvelDarireri/DesignKit/WorkbenchReadableText.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/CleaningPreviewDialog.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningCompletionView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDialogContent.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHeaderContent.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHistoryView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningHomeView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningNote.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningPaint.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningProcessingBody.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningProgressTrack.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningScanView.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSelectionFooter.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

namespace Paint = SpaceCleaningPaint;

namespace {

// Reads the bytes as UTF-8, as QString::fromStdString does.
QString qtext(const std::string &text)
{
    return QString::fromStdString(text);
}

// These four kinds replace the screen's page with the dialog page. The others, such as purpose and
// confirm, leave that page in place, and so does an empty optional.
bool isSubpageDialog(const std::optional<CleaningDialog> &dialog)
{
    return dialog && (dialog->kind == CleaningDialog::Kind::restore || dialog->kind == CleaningDialog::Kind::purge ||
                      dialog->kind == CleaningDialog::Kind::rules || dialog->kind == CleaningDialog::Kind::issues);
}

} // namespace

// The body and both regions must exist before synchronize, which fills and places them. That first
// pass runs directly, so the view already has a page when the constructor returns.
SpaceCleaningModuleView::SpaceCleaningModuleView(SpaceCleaningModel &model, SpaceCleaningPageActions actions,
                                                 QWidget *parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("space-cleaning-page"));
    // The module itself is the page inside the shell's insets: exactly the shared page width, no gutter of its own.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("space-cleaning"));
    m_headerRegion = new QWidget(m_body);
    m_headerRegion->setObjectName(QStringLiteral("space-cleaning-header"));
    m_footer = new QWidget(m_body);
    m_footer->setObjectName(QStringLiteral("space-cleaning-footer"));
    // The pass is queued because many changes start from a click on a header or footer button. A
    // direct synchronize could delete that button while its clicked signal is still being
    // delivered.
    connect(&m_model, &SpaceCleaningModel::changed, this, &SpaceCleaningModuleView::scheduleSynchronize);
    synchronize();
}

SpaceCleaningModuleView::~SpaceCleaningModuleView() = default;

// Only pages that already exist are told here; synchronize hands m_zone to the ones it builds
// later.
void SpaceCleaningModuleView::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    if (m_home)
        m_home->setTimeZone(zone);
    if (m_results)
        m_results->setTimeZone(zone);
    if (m_history)
        m_history->setTimeZone(zone);
    // A computed key holds at least the digits of its flags, so an empty one matches nothing and
    // the footer with its scan date is made again.
    m_footerKey.clear();
    synchronize();
}

// Folds a burst of model changes into one pass: the first queues it and the rest return until it
// runs. With this as the context object, a call still pending when the view is destroyed is
// dropped.
void SpaceCleaningModuleView::scheduleSynchronize()
{
    if (m_synchronizeQueued)
        return;
    m_synchronizeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the pass, so that a change raised during synchronize queues another
            // pass instead of being lost.
            m_synchronizeQueued = false;
            synchronize();
        },
        Qt::QueuedConnection);
}

QString SpaceCleaningModuleView::capacityExplanation() const
{
    return SpaceCleaningHeaderContent::capacityExplanation(m_model);
}

// Makes the header again only when something it displays has changed, which keeps its buttons and
// their focus alive through unrelated model changes such as progress. Whatever new state the
// header comes to depend on must also go into the key, or the old header stays.
void SpaceCleaningModuleView::rebuildHeader()
{
    const std::optional<CleaningDialog> &dialog = m_model.dialog();
    const bool busy = m_model.isBusy();
    const bool subpage = isSubpageDialog(dialog);
    const CleaningScreen screen = m_model.screen();
    const SpaceCleaningHeaderContent content = SpaceCleaningHeaderContent::of(m_model);

    std::optional<WBPageBack> back;
    // No way back takes Escape: the results' one drops a finished scan, the others leave what the person reads, and
    // an Escape meant for something inside (a details pane) must never cost that.
    const auto backTo = [busy](const QString &title, const QString &identifier, std::function<void()> action) {
        return WBPageBack{title, QStringLiteral("chevron.left"), busy, identifier, false, std::move(action)};
    };
    // An open dialog owns the way back before the screen does, so leaving a sub-page opened from
    // the results closes the dialog and does not drop the scan. The purpose dialog is the
    // exception and leaves the screen's own way back in place.
    if (dialog && dialog->kind != CleaningDialog::Kind::purpose)
        back = backTo(qtext(m_model.dialogReturnTitle()), QStringLiteral("space-cleaning-dialog-return"),
                      [this] { m_model.dismissDialog(); });
    else if (screen == CleaningScreen::history && m_actions.closeHistory)
        back = backTo(qtext(m_model.historyReturnTitle()), QStringLiteral("space-cleaning-history-return"),
                      m_actions.closeHistory);
    else if (screen == CleaningScreen::results)
        back = backTo(QStringLiteral("扫描设置"), QStringLiteral("space-cleaning-edit-scope"),
                      [this] { m_model.returnToStart(); });
    const bool rescan = !subpage && screen == CleaningScreen::results;
    const bool history = !subpage && screen != CleaningScreen::history && bool(m_actions.openHistory);
    // The strip about a running history check appears on the other screens only, not on the
    // history itself.
    const bool reconciling = m_model.history().isReconcilingHistory() && screen != CleaningScreen::history;

    // The flags close the key in a fixed order. Idle results with a history action and no check
    // running end in 11000: rescan, history, busy, scope, reconciling. Once the model is busy that
    // becomes 11100 and the buttons are made again, disabled.
    const QString key = content.title + QLatin1Char('\n') + content.subtitle + QLatin1Char('\n') +
                        (back ? back->identifier + back->title + QString::number(back->disabled) : QString()) +
                        QString::number(rescan) + QString::number(history) + QString::number(busy) +
                        QString::number(screen == CleaningScreen::scope) + QString::number(reconciling);
    // Set ahead of the early return because the capacity text is not part of the key and would
    // otherwise go stale.
    m_headerRegion->setToolTip(capacityExplanation());
    if (key == m_headerKey && m_header)
        return;
    m_headerKey = key;
    // Deleting the header takes a focused button with it, which is why synchronize notes the focus
    // before calling here. The strip's pointer is cleared since a new strip is not made in each
    // rebuild, while m_header is assigned again below.
    delete m_header;
    delete m_strip;
    m_strip = nullptr;

    // Stays null when neither button applies.
    QWidget *trailing = nullptr;
    if (rescan || history) {
        trailing = new QWidget;
        auto *row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        if (rescan) {
            auto *button = new WBButton(QStringLiteral("重新扫描"), WBButtonStyle(), trailing);
            button->setLabel({QStringLiteral("重新扫描"), QStringLiteral("arrow.clockwise"), {}, {}});
            button->setObjectName(QStringLiteral("space-cleaning-rescan"));
            button->setAccessibleName(QStringLiteral("重新扫描"));
            button->setEnabled(!busy);
            connect(button, &QAbstractButton::clicked, this, [this] { m_model.scan().startScan(); });
            row->addWidget(button);
        }
        if (history) {
            auto *button = new WBButton(QStringLiteral("清理记录"), WBButtonStyle(), trailing);
            button->setLabel({QStringLiteral("清理记录"), QStringLiteral("clock.arrow.circlepath"), {}, {}});
            button->setAccessibleName(QStringLiteral("清理记录"));
            // On the scope screen the button is visible but disabled, so the key carries a scope
            // flag of its own.
            button->setEnabled(!busy && screen != CleaningScreen::scope);
            connect(button, &QAbstractButton::clicked, this, [this] { m_actions.openHistory(); });
            row->addWidget(button);
        }
    }
    m_header = new WBPageHeader(content.title, content.subtitle, back, trailing, m_headerRegion);
    // Qt leaves a child hidden when it is created under a parent that is already visible, so
    // header and strip are shown explicitly.
    m_header->show();
    if (reconciling) {
        auto *strip = new SpaceCleaningNote(m_headerRegion);
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(10, 0, 10, 0);
        row->setSpacing(8);
        row->addWidget(new WBText(QStringLiteral("正在核对历史项目"), 11, WBText::Role::text, false, strip));
        if (m_actions.cancelHistoryReconciliation) {
            auto *stop = new WBButton(QStringLiteral("停止核对"), WBQuietButtonStyle(), strip);
            stop->setAccessibleName(QStringLiteral("停止核对"));
            connect(stop, &QAbstractButton::clicked, this, [this] { m_actions.cancelHistoryReconciliation(); });
            row->addWidget(stop);
        }
        strip->setFixedHeight(24);
        m_strip = strip;
        strip->show();
    }
}

// Fills the footer with the summary pill, the rules link and, when the model has one, a message
// strip. A sub-page gets the message strip alone. Positions are not set here: layoutRegions finds
// the parts by object name and places them, so the names used in both methods must agree.
void SpaceCleaningModuleView::rebuildFooter()
{
    const bool subpage = isSubpageDialog(m_model.dialog());
    // Any open dialog turns this off, even purpose, and the summary then shows the scan scope
    // instead of the last scan date.
    const bool home =
        !m_model.dialog() && (m_model.screen() == CleaningScreen::start || m_model.screen() == CleaningScreen::scope);
    QString summarySymbol;
    QString summary;
    QString trailing;
    if (home) {
        if (const auto &date = m_model.scan().lastScanDate())
            summary = QStringLiteral("上次扫描 · ") + SpaceCleaningFormat::dateTime(*date, m_zone);
        else {
            summarySymbol = QStringLiteral("checkmark.shield");
            summary = QStringLiteral("开发依赖与发布归档保持保护");
        }
    } else {
        summary = qtext(m_model.scan().scopeSummary());
        if (m_model.screen() == CleaningScreen::results)
            trailing = m_model.results().requiresRescan() ? QStringLiteral("· 需重新扫描") : QStringLiteral("· 已检查");
    }
    const std::optional<std::string> &message = m_model.message();
    // The letter M marks that a message is present, so an empty message still gives a different
    // key from no message.
    const QString key = QString::number(subpage) + summarySymbol + summary + trailing +
                        QString::number(m_model.isBusy()) +
                        (message ? QStringLiteral("M") + qtext(*message) : QString());
    if (key == m_footerKey)
        return;
    m_footerKey = key;
    // findChildren returns a list of its own, so deleting children does not disturb the loop.
    // Direct children only: deeper ones die with their parents, and listing them too would delete
    // them twice.
    for (QWidget *child : m_footer->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    if (!subpage) {
        auto *pill = new SpaceCleaningPill(summarySymbol, summary, trailing, m_footer);
        pill->setObjectName(QStringLiteral("space-cleaning-rules-summary"));
        auto *linkNote = new SpaceCleaningNote(m_footer);
        linkNote->setObjectName(QStringLiteral("space-cleaning-rules-link-note"));
        auto *link = new WBButton(QStringLiteral("覆盖范围与保留规则"), WBTextActionButtonStyle(), linkNote);
        link->setObjectName(QStringLiteral("space-cleaning-rules-link"));
        link->setAccessibleName(QStringLiteral("覆盖范围与保留规则"));
        link->setEnabled(!m_model.isBusy());
        connect(link, &QAbstractButton::clicked, this, [this] { m_model.setDialog(CleaningDialog::rules()); });
    }
    // The footer owns the strip and no pointer is kept. Closing it clears the message in the
    // model, and the next pass rebuilds the footer without it.
    if (message)
        new SpaceCleaningMessageStrip(
            qtext(*message), [this] { m_model.clearMessage(); }, m_footer);
    for (QWidget *child : m_footer->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
}

// Builds the page on the first call and refreshes progress on each call. The stop bar is decided
// at that first build, from whether a cancel action was given.
QWidget *SpaceCleaningModuleView::processingPage()
{
    if (!m_processing) {
        auto *surface = new SpaceCleaningSurface(true, m_body);
        surface->setObjectName(QStringLiteral("space-cleaning-processing"));
        // The track has to end up as a direct child of the processing body: the code below and
        // layoutRegions reach the body by casting the track's parentWidget.
        m_processingTrack = new SpaceCleaningProgressTrack;
        auto *body = new SpaceCleaningProcessingBody(m_model, m_processingTrack, nullptr);
        auto *scroll = new WorkbenchScrollView(body, Qt::Vertical, true, surface);
        // The scroll area does not size the body; layoutRegions passes it the page's width and
        // height through arrange.
        scroll->setWidgetResizable(false);
        placeScrollStop(scroll, QString());
        surface->contentLayout()->addWidget(scroll, 1);
        if (m_actions.cancelProcessing) {
            auto *bar = new QWidget(surface);
            auto *row = new QHBoxLayout(bar);
            row->setContentsMargins(14, 14, 14, 14);
            row->setSpacing(12);
            // A plain small note beside the button, wrapping to a second line rather than losing its middle.
            auto *note = new WBText(QStringLiteral("停止后保留已完成的操作，其余项目不会继续处理。"), 11,
                                    WBText::Role::secondary, true, bar);
            note->setMaximumHeight(2 * note->fontMetrics().lineSpacing());
            row->addWidget(note, 1, Qt::AlignVCenter);
            auto *stop = new WBButton(QStringLiteral("停止后续处理"), WBButtonStyle(), bar);
            stop->setObjectName(QStringLiteral("space-cleaning-cancel-processing"));
            stop->setAccessibleName(QStringLiteral("停止后续处理"));
            connect(stop, &QAbstractButton::clicked, this, [this] { m_actions.cancelProcessing(); });
            row->addWidget(stop);
            surface->contentLayout()->addWidget(bar);
        }
        m_processing = surface;
    }
    const int total = m_model.processing().processingTotal();
    // The cast avoids integer division, so 3 of 12 gives 0.25 and not 0. With a total of 0 there
    // is no fraction to show, and nullopt also avoids dividing by zero.
    m_processingTrack->setFraction(
        total > 0 ? std::optional<double>(double(m_model.processing().processingCompleted()) / total) : std::nullopt);
    // The track is active only while the window is visible and reduced motion is off.
    m_processingTrack->setActive(m_model.windowVisible() && !m_model.reduceMotion());
    static_cast<SpaceCleaningProcessingBody *>(m_processingTrack->parentWidget())->synchronize();
    return m_processing;
}

// Requires an open dialog, since the optional is dereferenced unchecked; synchronize calls this
// only for the sub-page kinds. Surface and scroll area are kept from one dialog to the next, while
// the content is replaced whenever the dialog differs from the one it was built for.
QWidget *SpaceCleaningModuleView::dialogPage()
{
    const CleaningDialog dialog = *m_model.dialog();
    if (!m_dialogPage) {
        auto *surface = new SpaceCleaningSurface(false, m_body);
        surface->setObjectName(QStringLiteral("space-cleaning-dialog-page"));
        m_dialogScroll = new WorkbenchScrollView(nullptr, Qt::Vertical, true, surface);
        m_dialogScroll->setObjectName(QStringLiteral("space-cleaning-dialog-scroll"));
        m_dialogScroll->setWidgetResizable(true);
        surface->contentLayout()->addWidget(m_dialogScroll, 1);
        m_dialogPage = surface;
    }
    if (!m_dialogContent || !(m_dialogContent->dialog() == dialog)) {
        // Each dialog starts from its own view (a restore's choice does not carry over to the next one).
        auto *content = new SpaceCleaningDialogContent(m_model, dialog);
        // takeWidget hands the old content back to the caller, who has to delete it. On the first
        // dialog it returns null, and deleting null does nothing.
        delete m_dialogScroll->takeWidget();
        m_dialogScroll->setWidget(content);
        // The scroll area fills a widget it adopts; the card shows through instead.
        content->setAutoFillBackground(false);
        // The card and the scroll area size the content by its height for its width. Its layout's minimum can lag
        // behind a text that rewrapped at the new width, and the scroll area would stretch the content to it,
        // pushing the action bar below the card; an explicit minimum of its own stands in for the layout's.
        content->setMinimumHeight(1);
        // The content grows after it is built (a restore's conflicting names come from a test on the model's
        // worker): the card follows each new height.
        content->installEventFilter(this);
        m_dialogContent = content;
        placeScrollStop(m_dialogScroll, SpaceCleaningHeaderContent::of(m_model).title);
    } else {
        // The same dialog is still open, so its view is only refreshed and keeps the choices made
        // in it.
        m_dialogContent->synchronize();
    }
    return m_dialogPage;
}

// The fallback of synchronize, reached for example on the history screen when no historySearch was
// supplied.
QWidget *SpaceCleaningModuleView::pendingPage()
{
    if (!m_pending) {
        auto *surface = new SpaceCleaningSurface(true, m_body);
        surface->setObjectName(QStringLiteral("space-cleaning-pending"));
        auto *note = new SpaceCleaningPill(QStringLiteral("info.circle"),
                                           QStringLiteral("此版本尚未包含这一页的内容。"), QString(), surface);
        surface->contentLayout()->setContentsMargins(14, 14, 14, 14);
        surface->contentLayout()->addWidget(note, 0, Qt::AlignLeft | Qt::AlignTop);
        m_pending = surface;
    }
    return m_pending;
}

// Brings the whole view in line with the model and may run at any time, also when nothing changed.
// The order matters: focus is read first, then header, footer and page are made, then the layout
// is set, and the keyboard is moved last, when its new target exists and is visible.
void SpaceCleaningModuleView::synchronize()
{
    // A sub-page takes the place of the page whose control opened it, and that control may go with the header or
    // the list: where the keyboard stood is read before anything is made again.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const bool focusInside = focused && isAncestorOf(focused);
    const QString focusedName = focused ? focused->objectName() : QString();
    // Taken before m_shown is overwritten further down.
    const bool wasSubpage = m_shown && m_shown == m_dialogPage;
    rebuildHeader();
    rebuildFooter();
    const CleaningScreen screen = m_model.screen();
    const bool subpage = isSubpageDialog(m_model.dialog());
    if (!subpage && m_dialogContent) {
        // A closed dialog's view goes with it: reopened for the same batch, a restore starts again from
        // "保留两份" instead of the choice made before it was left.
        delete m_dialogScroll->takeWidget();
        m_dialogContent = nullptr;
    }
    const bool home = !subpage && (screen == CleaningScreen::start || screen == CleaningScreen::scope);
    QWidget *shown = nullptr;
    if (home) {
        if (!m_home) {
            m_home = new SpaceCleaningHomeView(m_model, m_body);
            m_home->setTimeZone(m_zone);
        } else if (!m_wasHome) {
            // Coming back to an existing home page resets its active range; further passes while
            // it stays on show leave the range alone.
            m_home->resetActiveRange();
        }
        m_home->synchronize();
        shown = m_home;
    } else if (!subpage && screen == CleaningScreen::scanning) {
        if (!m_scan)
            m_scan = new SpaceCleaningScanView(m_model, m_body);
        m_scan->synchronize();
        shown = m_scan;
    } else if (!subpage && screen == CleaningScreen::results) {
        if (!m_results) {
            m_results = new SpaceCleaningResultsView(m_model, m_body);
            m_results->setTimeZone(m_zone);
        }
        // Unlike the other pages, the results are synchronized after layoutRegions, when they
        // already have their current size.
        shown = m_results;
    } else if (!subpage && screen == CleaningScreen::processing) {
        shown = processingPage();
    } else if (!subpage && screen == CleaningScreen::completed) {
        if (!m_completionPage) {
            auto *surface = new SpaceCleaningSurface(true, m_body);
            surface->setObjectName(QStringLiteral("space-cleaning-completed"));
            m_completion = new SpaceCleaningCompletionView(m_model, surface);
            surface->contentLayout()->addWidget(m_completion, 1);
            m_completionPage = surface;
        }
        m_completion->synchronize();
        shown = m_completionPage;
    } else if (!subpage && screen == CleaningScreen::history && m_actions.historySearch) {
        if (!m_historyPage) {
            auto *surface = new SpaceCleaningSurface(true, m_body);
            m_history = new SpaceCleaningHistoryView(m_model, *m_actions.historySearch, surface);
            m_history->setTimeZone(m_zone);
            surface->contentLayout()->addWidget(m_history, 1);
            m_historyPage = surface;
        } else if (!m_wasHistory) {
            // A return to an existing history page starts a new visit. A page built just now needs
            // none, and further passes within the same visit must not start one.
            m_history->beginVisit();
        }
        m_history->synchronize();
        shown = m_historyPage;
    } else if (subpage) {
        shown = dialogPage();
    } else {
        shown = pendingPage();
    }
    m_wasHome = home;
    // Pages not built yet are null and skipped. The rest are hidden, not deleted, so they keep
    // their state for the next time.
    for (QWidget *page :
         {static_cast<QWidget *>(m_home), static_cast<QWidget *>(m_scan), static_cast<QWidget *>(m_results),
          m_processing, m_completionPage, m_historyPage, m_pending, m_dialogPage})
        if (page && page != shown)
            page->hide();
    const bool newlyShown = shown != m_shown;
    // Home counts as well as the scan page, because queued passes are merged and a short scan can
    // end before its page was ever shown. The test that m_shown is set matters on the first pass,
    // when m_shown and m_scan can both be null and would compare equal.
    const bool scanEnded = newlyShown && shown == m_results && m_shown && (m_shown == m_scan || m_shown == m_home);
    const bool backFromResults = newlyShown && shown == m_home && m_shown == m_results && focusInside;
    m_shown = shown;
    layoutRegions();
    // Both need the layout first: the results work with their new geometry, and the page appears
    // at its final place instead of jumping there.
    if (shown == m_results)
        m_results->synchronize();
    shown->show();
    // Tab goes through header, page and footer in this order, renewed in each pass because their
    // controls may have been replaced.
    orderTabChain({m_headerRegion, shown, m_footer});
    // A scan or a cleanup takes the control that started it away with its page: its outcome takes the keyboard.
    if (newlyShown && (shown == m_processing || shown == m_scan))
        m_outcomeFocus.runShown(focusInside);
    else if (newlyShown && shown == m_completionPage)
        m_outcomeFocus.outcomeShown(this, focusInside, m_completion->firstAction());
    else if (scanEnded)
        m_outcomeFocus.outcomeShown(this, focusInside, m_results->firstControl());
    else if (newlyShown)
        m_outcomeFocus.reset();
    // Only the step from a page to a sub-page records the opener; going from one sub-page straight
    // to another does not replace it.
    if (focusInside && subpage && !wasSubpage) {
        // A dialog starts on its first control, else on the way back.
        QWidget *first = m_dialogContent ? m_dialogContent->firstControl() : nullptr;
        m_subpageFocus.opened(focused, focusedName,
                              first ? first : findChild<QWidget *>(QStringLiteral("space-cleaning-dialog-return")));
    } else if (!subpage && wasSubpage && (!focused || focusInside)) {
        m_subpageFocus.closed(this, shown);
    } else if (newlyShown && shown == m_historyPage && focusInside) {
        m_historyFocus.opened(focused, focusedName, firstControl(shown));
    } else if (newlyShown && m_wasHistory && focusInside) {
        m_historyFocus.closed(this, m_body);
    }
    // Runs in each pass, whether or not a confirmation is open, so the helper sees it both appear
    // and go. The cleanup button is offered only while the results are on show.
    m_questionFocus.synchronized(this, m_model.dialog() && m_model.dialog()->kind == CleaningDialog::Kind::confirm,
                                 focusInside ? focusedName : QString(),
                                 shown == m_results ? m_results->footer()->cleanupButton() : nullptr);
    if (backFromResults) // the keyboard goes back to 开始扫描, which opened the results
        holdKeyboardOn(this, m_home->findChild<QWidget *>(QStringLiteral("space-cleaning-start")));
    // A visit of the history lasts while it is shown: back from a sub-page in its place, the page starts afresh.
    m_wasHistory = shown == m_historyPage;
}

// Places header, strip, content and footer from top to bottom. With default insets, a view of 1048
// by 800 has an inner area of 1000 by 752; a header of 72 and a footer of 36 leave 752 - 72 - 36 =
// 644 for the page. It relies on the parts made by rebuildHeader and rebuildFooter and runs again
// on resize, on an environment change and after a dialog's content changes.
void SpaceCleaningModuleView::layoutRegions()
{
    const WorkbenchPageLayout page = WorkbenchEnvironment::of(this).page;
    const QMarginsF insets = page.insets.isNull() ? QMarginsF(24, 24, 24, 24) : page.insets;
    const QRectF inner = QRectF(rect()).marginsRemoved(insets);
    const double width = std::max(0.0, inner.width());

    double headerHeight = m_header ? m_header->sizeHint().height() : 72;
    if (m_header)
        m_header->setGeometry(0, 0, int(width), int(headerHeight));
    if (m_strip) {
        // Its layout's hint already holds the 10-point padding of each side.
        m_strip->setGeometry(0, int(headerHeight), int(std::min(width, double(m_strip->sizeHint().width()))), 24);
        // The strip's 24 and a gap of 12 below it come off the page's height.
        headerHeight += 24 + 12;
    }
    // The regions stand in the module's body, which covers the inner rectangle.
    const QPoint origin(int(inner.left()), int(inner.top()));
    m_headerRegion->setGeometry(0, 0, int(width), int(headerHeight));

    double footerHeight = 0;
    // The footer's parts are found by their identifiers: they are local classes without meta objects of their own.
    auto *pill = dynamic_cast<SpaceCleaningPill *>(
        m_footer->findChild<QWidget *>(QStringLiteral("space-cleaning-rules-summary"), Qt::FindDirectChildrenOnly));
    auto *linkNote =
        m_footer->findChild<QWidget *>(QStringLiteral("space-cleaning-rules-link-note"), Qt::FindDirectChildrenOnly);
    // On a sub-page neither part exists, so the footer's height stays 0 and the content reaches
    // further down.
    if (pill && linkNote) {
        auto *link = linkNote->findChild<WBButton *>();
        // The link reads as one in the row's small font, in the accent of the look shown now. The note under it
        // lets the window's picture show through, and thin 11-point strokes read fainter than their colour: where
        // the accent would read too faint there (杏桃云砂), it is deepened towards the ink, with room for both.
        const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
        const QColor ground = WorkbenchReadableText::over(palette.noteFill(), palette.background());
        link->setLabel({link->text(), QString(), Paint::font(11),
                        WorkbenchReadableText::onGround(palette.accent(), ground, palette.ink(), 6.0)});
        // Adds 10 on each side of the link. For a hint of 140 the note is 160 wide; at a width of
        // 1000 it starts at 840, and the pill gets at most 1000 - 160 - 4 = 836, so the two keep a
        // gap of 4.
        const int linkWidth = link->sizeHint().width() + 20;
        linkNote->setGeometry(int(width) - linkWidth, 12, linkWidth, 24);
        link->setGeometry(10, 0, linkWidth - 20, 24);
        const int pillWidth = std::min(pill->sizeHint().width(), std::max(0, int(width) - linkWidth - 4));
        pill->setGeometry(0, 12, pillWidth, 24);
        footerHeight = 12 + 24;
    }
    double noticeHeight = 0;
    if (auto *strip = dynamic_cast<SpaceCleaningMessageStrip *>(
            m_footer->findChild<QWidget *>(QStringLiteral("space-cleaning-message"), Qt::FindDirectChildrenOnly))) {
        // The strip's height depends on the width, as its text may wrap, so it is asked anew at
        // each layout.
        const int height = strip->heightFor(int(width));
        strip->setGeometry(0, int(footerHeight + 10), int(width), height);
        noticeHeight = 10 + height;
        footerHeight += noticeHeight;
    }

    // Clamped at 0 when header and footer alone are taller than the view.
    const double available = std::max(0.0, inner.height() - headerHeight - footerHeight);
    m_contentRect = QRectF(inner.left(), inner.top() + headerHeight, width, available).toAlignedRect();
    // QRect::bottom is the last row inside the rectangle, so the next free row is one further.
    // Subtracting the origin converts from this view's coordinates to those of the body, the
    // footer's parent.
    m_footer->setGeometry(0, m_contentRect.bottom() + 1 - origin.y(), int(width), int(std::ceil(footerHeight)));
    const int footerBottom = m_contentRect.bottom() + 1 + int(std::ceil(footerHeight));
    // Qt clips children to their parent, so the body grows past the inner area when the footer
    // ends below it.
    m_body->setGeometry(origin.x(), origin.y(), int(width),
                        std::max({0, int(inner.height()), footerBottom - origin.y()}));
    if (m_shown) {
        QRect frame = m_contentRect;
        // A sub-page card is as tall as its content, at most the room there is.
        if (m_shown == m_dialogPage && m_dialogContent) {
            int content = m_dialogContent->heightForWidth(frame.width());
            // A negative value means that the content has no height for a given width, and its
            // size hint is used instead.
            if (content < 0)
                content = m_dialogContent->sizeHint().height();
            frame.setHeight(std::min(frame.height(), content));
        }
        // m_contentRect is in this view's coordinates, while the pages are children of the body.
        m_shown->setGeometry(frame.translated(-origin));
        if (m_shown == m_home)
            m_home->setPageSize(width, available, available + noticeHeight);
        else if (m_shown == m_scan)
            m_scan->setPageSize(width, available);
        else if (m_shown == m_processing && m_processingTrack)
            static_cast<SpaceCleaningProcessingBody *>(m_processingTrack->parentWidget())->arrange(width, available);
    }
}

// Opens the preview for a path, or returns false when no modal coordinator is found for this view.
// The request keeps only a pointer to opener, so the caller must keep that object alive for as
// long as the preview may use it.
bool SpaceCleaningModuleView::presentPreview(const QString &path, UrlOpening &opener)
{
    if (!WorkbenchModalEnvironment::coordinatorOf(this))
        return false;
    if (!m_previewPresenter)
        m_previewPresenter = new WorkbenchItemModalPresenter<PreviewRequest>(
            this,
            [this](const PreviewRequest &request) -> QWidget * {
                // The close callback belongs to the dialog and may be called when this view is
                // already gone; the QPointer then reads null and nothing happens.
                QPointer<SpaceCleaningModuleView> self(this);
                auto *dialog = new CleaningPreviewDialog(
                    request.path, *request.opener,
                    [self] {
                        if (self && self->m_previewPresenter)
                            self->m_previewPresenter->setItem(std::nullopt);
                    },
                    nullptr, request.typeLabel);
                m_preview = dialog;
                return dialog;
            },
            CleaningPreviewDialog::kWidth);
    // The preview names the item's kind as the list does when it shows the row the model previewed.
    const auto &previewed = m_model.results().previewURL();
    // The label belongs to the item the model last previewed, so it is used only if the paths
    // match; for another path it stays empty.
    const QString typeLabel = previewed && QString::fromStdString(previewed->path()) == path
                                  ? QString::fromStdString(m_model.results().previewTypeLabel())
                                  : QString();
    // The counter gives each request a number of its own, so asking for the same path twice yields
    // two distinct items.
    m_previewPresenter->setItem(PreviewRequest{++m_previewRequests, path, &opener, typeLabel});
    return true;
}

// Null as soon as the presenter's item is cleared, even if the dialog widget itself still exists
// at that moment.
CleaningPreviewDialog *SpaceCleaningModuleView::previewDialog() const
{
    return m_previewPresenter && m_previewPresenter->item() ? m_preview.data() : nullptr;
}

// Null unless the dialog page is the one on show.
SpaceCleaningDialogContent *SpaceCleaningModuleView::dialogContent() const
{
    return m_dialogPage && m_shown == m_dialogPage ? m_dialogContent.data() : nullptr;
}

void SpaceCleaningModuleView::resizeEvent(QResizeEvent *)
{
    layoutRegions();
}

// Free space may have changed while the page was out of sight, so it is read again each time the
// page appears.
void SpaceCleaningModuleView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_model.refreshDiskCapacity();
}

// A spontaneous hide comes from the window system, for example on minimizing, and keeps the notice
// because the person has not left the page.
void SpaceCleaningModuleView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Another page of the workbench took this one's place: a file manager's refusal of an item here is stale then.
    if (!event->spontaneous())
        m_model.dropRevealNotice();
}

bool SpaceCleaningModuleView::event(QEvent *event)
{
    // Insets and palette both come from the environment and are read in layoutRegions, which also
    // recolours the footer link. The event still goes on to QWidget.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        layoutRegions();
    return QWidget::event(event);
}

// Only watches: the event is passed on and not consumed. Repeated requests within one turn of the
// loop lead to a single layout.
bool SpaceCleaningModuleView::eventFilter(QObject *watched, QEvent *event)
{
    // The sub-page's content asks for a new layout once its rows changed; it is measured after it has laid them
    // out, on the next turn of the loop.
    // The type first: the content hears other events while it is being destroyed, when it is no longer one.
    if (event->type() == QEvent::LayoutRequest && !m_relayoutQueued && watched == m_dialogContent) {
        m_relayoutQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared first, so that a layout request raised by this very layout can queue one
                // more.
                m_relayoutQueued = false;
                layoutRegions();
            },
            Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace QuorvelDarireri
