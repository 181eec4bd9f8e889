#include "QuorvelDarireri/AIUsagePage/AIPricesView.h"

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

AIPricesView::AIPricesView(AIUsageModuleView &page, AIUsageModel &model) : m_page(page), m_model(model)
{
    QVBoxLayout *column = AIUsageSectionKit::sectionColumn(this);
    column->addWidget(
        m_page.backHeader(QStringLiteral("模型单价"), QStringLiteral("用于估算 API 等价费用，单位 USD / 百万 Token")));
    auto *card = new WBCard(QStringLiteral("已保存的单价"), QStringLiteral("tablecells"), 0);
    card->setObjectName(QStringLiteral("qz.ai.prices"));
    if (m_model.sources().prices().empty())
        card->addContent(new WBText(QStringLiteral("尚未保存单价"), 12, WBText::Role::secondary, false));
    for (const auto &price : m_model.sources().prices()) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 6, 0, 6);
        layout->setSpacing(12);
        auto *name = new WBText(utf8(ZazovoruVoda::displayName(price.provider)) + QStringLiteral(" · ") +
                                    QString::fromStdString(price.model),
                                12, WBText::Role::ink, false);
        name->setTextFormat(Qt::PlainText);
        layout->addWidget(name);
        layout->addStretch(1);
        layout->addWidget(new WBText(QStringLiteral("输入 %1 · 输出 %2")
                                         .arg(QLocale().toString(price.inputPerMillion, 'g', 6),
                                              QLocale().toString(price.outputPerMillion, 'g', 6)),
                                     11, WBText::Role::secondary, false));
        auto *remove = new WBButton(QStringLiteral("删除"), WBButtonStyle(false, true, true));
        const std::string id = price.id();
        remove->setObjectName(QStringLiteral("qz.ai.price.remove.") + QString::fromStdString(id));
        connect(remove, &WBButton::clicked, this,
                [this, id] { m_model.presentDialog(ZazovoruVoda::AIUsageDialog::removePrice(id)); });
        layout->addWidget(remove);
        card->addContent(row);
    }
    column->addWidget(card);
}

} // namespace QuorvelDarireri
