#include "QuorvelDarireri/AIUsagePage/AISourcesView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AIDialogFields.h"
#include "QuorvelDarireri/AIUsagePage/AIModelDistribution.h"
#include "QuorvelDarireri/AIUsagePage/AIProviderQuotaCard.h"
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

AISourcesView::AISourcesView(AIUsageModuleView &page, AIUsageModel &model) : m_page(page), m_model(model)
{
    QVBoxLayout *column = AIUsageSectionKit::sectionColumn(this);
    auto *manual = AIUsageSectionKit::button(QStringLiteral("手动记录"), QStringLiteral("square.and.pencil"),
                                             QStringLiteral("qz.ai.manual"));
    connect(manual, &WBButton::clicked, this, [this] { m_model.presentDialog(ZazovoruVoda::AIUsageDialog::manual()); });
    auto *alert =
        AIUsageSectionKit::button(QStringLiteral("提醒规则"), QStringLiteral("bell"), QStringLiteral("qz.ai.alert"));
    connect(alert, &WBButton::clicked, this, [this] { m_model.presentDialog(ZazovoruVoda::AIUsageDialog::alert()); });
    column->addWidget(m_page.backHeader(QStringLiteral("AI 数据来源"), QStringLiteral("本机会话、官方客户端与导入读数"),
                                        AIUsageSectionKit::trailingRow({manual, alert})));
    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(1, 12, cards);
    for (AIProvider provider : {AIProvider::codex, AIProvider::claude}) {
        const auto &configuration = m_model.sources().configuration(provider);
        const QString raw = utf8(ZazovoruVoda::rawValue(provider));
        auto *card = new WBCard(std::nullopt, std::nullopt, 10);
        card->setObjectName(QStringLiteral("qz.ai.source.") + raw);
        auto *head = new QWidget;
        auto *headRow = new QHBoxLayout(head);
        headRow->setContentsMargins(0, 0, 0, 0);
        headRow->setSpacing(10);
        headRow->addWidget(new AIProviderLogo(provider, 28));
        auto *name = new WBText(utf8(ZazovoruVoda::displayName(provider)), 13, WBText::Role::ink, false);
        name->setMedium(true);
        headRow->addWidget(name);
        headRow->addStretch(1);
        headRow->addWidget(new WBStatusPill(configuration.enabled ? QStringLiteral("已开启") : QStringLiteral("已关闭"),
                                            configuration.enabled));
        card->addContent(head);
        const auto summary = AIUsagePageNavigation::providerSummary(m_model, provider);
        auto *detail = new WBText(QString::fromStdString(summary.detail), 11, WBText::Role::text);
        detail->setTextFormat(Qt::PlainText);
        card->addContent(detail);
        const bool enabled = configuration.enabled;
        auto *toggle = new WBButton(enabled ? QStringLiteral("停止读取") : QStringLiteral("开启读取"),
                                    WBButtonStyle(false, false, true));
        toggle->setObjectName(QStringLiteral("qz.ai.source.%1.toggle").arg(raw));
        connect(toggle, &WBButton::clicked, this,
                [this, provider, enabled] { m_model.setSourceEnabled(provider, !enabled); });
        card->addContent(toggle);
        columns->addWidget(card);
    }
    column->addWidget(cards);
}

} // namespace QuorvelDarireri
