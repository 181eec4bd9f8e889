#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsView.h"

#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningResultsCard.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSelectionFooter.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningSurface.h"

#include <QVBoxLayout>

namespace QuorvelDarireri {

SpaceCleaningResultsView::SpaceCleaningResultsView(SpaceCleaningModel &model, QWidget *parent)
    : QWidget(parent), m_model(model)
{
    setObjectName(QStringLiteral("space-cleaning-results"));
    m_listSurface = new SpaceCleaningSurface(true, this);
    m_listSurface->setObjectName(QStringLiteral("space-cleaning-results-surface"));
    m_card = new SpaceCleaningResultsCard(model, m_listSurface);
    m_listSurface->contentLayout()->addWidget(m_card, 1);
    m_footer = new SpaceCleaningSelectionFooter(model, this);
}

void SpaceCleaningResultsView::setTimeZone(const QTimeZone &zone)
{
    m_zone = zone;
    synchronize();
}

bool SpaceCleaningResultsView::isConfirming() const
{
    return m_model.dialog() && m_model.dialog()->kind == CleaningDialog::Kind::confirm;
}

void SpaceCleaningResultsView::synchronize()
{
    const bool confirming = isConfirming();
    m_footer->synchronize(m_availableWidth, confirming);
    arrange();
    m_card->synchronize(m_zone, confirming);
}

void SpaceCleaningResultsView::arrange()
{
    const int footerHeight = m_footer->idealHeight();
    const int listHeight = std::max(0, height() - 12 - footerHeight);
    m_listSurface->setGeometry(0, 0, width(), listHeight);
    m_footer->setGeometry(0, listHeight + 12, width(), footerHeight);
}

void SpaceCleaningResultsView::resizeEvent(QResizeEvent *)
{
    if (m_availableWidth != width()) {
        m_availableWidth = width();
        m_footer->synchronize(m_availableWidth, isConfirming());
    }
    arrange();
}

} // namespace QuorvelDarireri
