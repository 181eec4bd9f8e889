#include "QuorvelDarireri/AIUsagePage/AIOverviewView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"
#include "QuorvelDarireri/AIUsagePage/AIModelDistribution.h"
#include "QuorvelDarireri/AIUsagePage/AIProviderQuotaCard.h"
#include "QuorvelDarireri/AIUsagePage/AIRecoveryCard.h"
#include "QuorvelDarireri/AIUsagePage/AITokenActivityView.h"
#include "QuorvelDarireri/AIUsagePage/AITokenChart.h"
#include "QuorvelDarireri/AIUsagePage/AITokenTable.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDialogContent.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageDiscardDialog.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageSectionKit.h"
#include "QuorvelDarireri/AIUsagePage/AIWeightedColumns.h"
#include "QuorvelDarireri/DesignKit/AIProviderLogo.h"
#include "QuorvelDarireri/DesignKit/ClaudeTerminalSwitchNotice.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSelectableButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBStatusPill.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchItemModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"

#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDestination;
using ZazovoruVoda::AIUsagePeriod;

AIOverviewView::AIOverviewView(AIUsageModuleView &page, AIUsageModel &model) : m_page(page), m_model(model)
{
    QVBoxLayout *column = AIUsageSectionKit::sectionColumn(this);
    auto *refresh = AIUsageSectionKit::button(m_page.environment().overviewRefreshTitle,
                                              QStringLiteral("arrow.clockwise"), QStringLiteral("qz.ai.refresh"));
    refresh->setEnabled(!m_model.isRefreshing());
    connect(refresh, &WBButton::clicked, this, [this] { m_model.refresh(); });
    auto *sources = AIUsageSectionKit::button(m_page.environment().overviewSourcesTitle,
                                              QStringLiteral("point.3.connected.trianglepath.dotted"),
                                              QStringLiteral("qz.ai.sources"));
    connect(sources, &WBButton::clicked, this, [this] { m_model.navigation().openSources(false); });
    column->addWidget(new WBPageHeader(m_page.environment().overviewTitle, m_page.environment().overviewSubtitle,
                                       std::nullopt, AIUsageSectionKit::trailingRow({refresh, sources})));

    if (QWidget *recovery = makeAIRecoveryCard(m_model)) {
        column->addWidget(recovery);
        column->addSpacing(12);
    }

    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(1, 12, cards);
    columns->addWidget(m_page.makeQuotaCard(AIProvider::codex, true));
    columns->addWidget(m_page.makeQuotaCard(AIProvider::claude, true));
    column->addWidget(cards);
    if (const auto &supplement = m_page.environment().overviewSupplement)
        if (QWidget *made = supplement()) {
            column->addSpacing(20);
            column->addWidget(made);
        }
    // The token activity keeps its own 20 points above its header, supplement or not.
    column->addSpacing(20);
    column->addWidget(new AITokenActivityView(m_page, m_model));
}

} // namespace QuorvelDarireri
