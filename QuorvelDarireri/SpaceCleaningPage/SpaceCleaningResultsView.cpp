/*
 * Places the results list, the detail pane and the selection footer, and animates the pane's
 * entrance and exit. synchronize passes model state to the three parts and sets a target presence
 * of 0 or 1; the motion gate then calls advanceTransition, which moves the presence towards it.
 * Both end in arrange, as does a resize, so geometry, stacking and opacity are derived in one
 * place from the current presence and size. The footer has to be synchronized before arrange,
 * which reads its ideal height.
 */
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsView.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningDetailPane.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningMotionGate.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsCard.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsLayout.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSelectionFooter.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <cmath>

namespace QuorvelDarireri {

using Layout = SpaceCleaningResultsLayout;

// Both surfaces start as children of the view, the side-by-side arrangement; adoptParents moves
// them later. The motion gate must exist before the first synchronize or resize, since arrange
// asks whether it is running.
SpaceCleaningResultsView::SpaceCleaningResultsView(SpaceCleaningModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("space-cleaning-results"));
    m_listSurface = new SpaceCleaningSurface(true, this);
    m_listSurface->setObjectName(QStringLiteral("space-cleaning-results-surface"));
    m_card = new SpaceCleaningResultsCard(model, m_listSurface);
    m_listSurface->contentLayout()->addWidget(m_card, 1);
    m_detailSurface = new SpaceCleaningSurface(true, this);
    m_detailSurface->setObjectName(QStringLiteral("space-cleaning-detail-surface"));
    m_detail = new SpaceCleaningDetailPane(model, m_detailSurface);
    m_detailSurface->contentLayout()->addWidget(m_detail, 1);
    m_detailSurface->hide();
    m_stackedContent = new QWidget;
    m_stacked = new WorkbenchScrollView(m_stackedContent, Qt::Vertical, true, this);
    m_stacked->setObjectName(QStringLiteral("space-cleaning-results-stack"));
    // Not a stop of its own: Tab goes through the list's and the pane's controls, which it brings into view.
    m_stacked->setFocusPolicy(Qt::NoFocus);
    m_stacked->setWidgetResizable(false);
    m_stacked->hide();
    m_footer = new SpaceCleaningSelectionFooter(model, this);
    // The pane's entrance and exit only; a resting page runs no timer.
    m_motion = new SpaceCleaningMotionGate(
        this, [this] { return m_presence != m_target && !m_model.reduceMotion(); }, [this] { advanceTransition(); },
        60);
}

// The zone reaches the pane and the card only through synchronize, so storing it alone would leave
// their content as it was.
void SpaceCleaningResultsView::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    synchronize();
}

bool SpaceCleaningResultsView::isConfirming() const
{
    return m_model.dialog() && m_model.dialog()->kind == CleaningDialog::Kind::confirm;
}

WorkbenchScrollView *SpaceCleaningResultsView::stackedScroll() const
{
    return m_isStacked ? m_stacked : nullptr;
}

bool SpaceCleaningResultsView::isAnimatingDetail() const
{
    return m_motion->isRunning();
}

void SpaceCleaningResultsView::synchronize()
{
    const bool confirming = isConfirming();
    m_footer->synchronize(m_availableWidth, confirming);
    const CleaningItemDisplay *item = m_model.results().detailItem();
    // Without an item the pane is not synchronized; whether it is still drawn during its exit
    // depends on the item it reports to arrange.
    if (item)
        m_detail->synchronize(*item, m_zone, confirming);
    const double target = item ? 1.0 : 0.0;
    if (target != m_target) {
        m_target = target;
        // Starting from the current presence lets a reversal continue where the pane stands:
        // closing at 0.4 runs from 0.4 to 0 instead of jumping to 1 first.
        m_from = m_presence;
        m_clock.restart();
        m_motion->reevaluate();
        // With reduced motion the gate does not run, so the presence takes its final value at
        // once.
        if (!m_motion->isRunning())
            m_presence = m_target;
    }
    arrange();
    m_card->synchronize(m_zone, confirming);
}

void SpaceCleaningResultsView::advanceTransition()
{
    // Interpolates linearly over the full duration whatever the distance: from 0.4 to 0, half the
    // time gives 0.2. Easing is applied in arrange, so m_from and m_presence stay on the linear
    // scale.
    const double step = double(m_clock.elapsed()) / kDetailTransitionMilliseconds;
    if (step >= 1.0)
        m_presence = m_target;
    else
        m_presence = m_from + (m_target - m_from) * step;
    arrange();
    // Once the presence equals the target the gate's condition is false, so this check lets it
    // stop.
    m_motion->reevaluate();
}

void SpaceCleaningResultsView::adoptParents(bool stacked)
{
    // Reparenting hides widgets and disturbs focus, so it happens only when the arrangement really
    // changes, not on each animation step.
    if (stacked == m_isStacked)
        return;
    m_isStacked = stacked;
    QWidget *home = stacked ? m_stackedContent : static_cast<QWidget *>(this);
    m_listSurface->setParent(home);
    m_detailSurface->setParent(home);
    // setParent hides a widget, so the list must be shown again; arrange shows or hides the detail
    // surface itself.
    m_listSurface->show();
    m_stacked->setVisible(stacked);
    // Surfaces that return to the view land on top of their siblings, so the footer is raised
    // above them again.
    m_footer->raise();
}

void SpaceCleaningResultsView::arrange()
{
    // A transition that may not move has ended.
    if (!m_motion->isRunning())
        m_presence = m_target;
    const double eased = QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(m_presence);
    // Stays true through the exit until the presence reaches 0, so a narrow page also remains
    // stacked until the fade has ended.
    const bool showsDetail = m_presence > 0 && m_detail->item();
    const int footerHeight = m_footer->idealHeight();
    const int mainHeight = std::max(0, height() - 12 - footerHeight);
    const double w = width();
    const bool stacked = Layout::stacksDetail(w, showsDetail);
    adoptParents(stacked);
    if (stacked) {
        m_stacked->setGeometry(0, 0, width(), mainHeight);
        // The content has a fixed height independent of the page's, so a short page scrolls
        // instead of squeezing list or pane.
        m_stackedContent->setFixedSize(width(), kStackedListHeight + 12 + kStackedDetailHeight);
        m_listSurface->setGeometry(0, 0, width(), kStackedListHeight);
        m_detailSurface->setGeometry(0, kStackedListHeight + 12, width(), kStackedDetailHeight);
    } else {
        // The list gives way gradually while the pane keeps its full width and slides in from the
        // right. At width 900 and presence 0.25 the easing gives 0.125, a slot of 37.25, a list of
        // 863 and a pane starting at 875; at rest they are 602 and 614.
        const double slot = showsDetail ? (Layout::kDetailWidth + Layout::kDetailSpacing) * eased : 0.0;
        const int listWidth = int(std::round(std::max(0.0, w - slot)));
        m_listSurface->setGeometry(0, 0, listWidth, mainHeight);
        m_detailSurface->setGeometry(listWidth + int(Layout::kDetailSpacing), 0, int(Layout::kDetailWidth), mainHeight);
    }
    if (showsDetail) {
        // Fades in and out with the transition; at rest it draws without an effect.
        if (m_presence < 1.0) {
            // Reuses the effect already installed, so a transition does not create a new one on
            // each step.
            auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_detailSurface->graphicsEffect());
            if (!fade) {
                fade = new QGraphicsOpacityEffect(m_detailSurface);
                m_detailSurface->setGraphicsEffect(fade);
            }
            fade->setOpacity(eased);
        } else if (m_detailSurface->graphicsEffect()) {
            // The widget owns its effect, and setting null deletes it; no pointer to it may be
            // kept.
            m_detailSurface->setGraphicsEffect(nullptr);
        }
        m_detailSurface->show();
    } else {
        m_detailSurface->hide();
        if (m_detailSurface->graphicsEffect())
            m_detailSurface->setGraphicsEffect(nullptr);
    }
    m_footer->setGeometry(0, mainHeight + 12, width(), footerHeight);
}

void SpaceCleaningResultsView::resizeEvent(QResizeEvent *)
{
    // The footer depends on the width, so a change in height alone skips it. It comes before
    // arrange because its height may change with the width.
    if (m_availableWidth != width()) {
        m_availableWidth = width();
        m_footer->synchronize(m_availableWidth, isConfirming());
    }
    arrange();
}

QWidget *SpaceCleaningResultsView::firstControl() const
{
    // The focus chain is a ring through the whole window, so the walk starts and ends at this view
    // and skips widgets outside it. Visibility is tested relative to the view, so a control can be
    // found while the view itself is still hidden; null means none qualifies.
    auto *self = const_cast<SpaceCleaningResultsView *>(this);
    for (QWidget *next = self->nextInFocusChain(); next != self; next = next->nextInFocusChain())
        if (isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) && next->isVisibleTo(self) && next->isEnabled())
            return next;
    return nullptr;
}

} // namespace QuorvelDarireri
