#include "QuorvelDarireri/AIUsagePage/AIHistoryView.h"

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

AIHistoryView::AIHistoryView(AIUsageModuleView &page, AIUsageModel &model) : m_page(page), m_model(model)
{
    QVBoxLayout *column = AIUsageSectionKit::sectionColumn(this);
    column->addWidget(m_page.backHeader(QStringLiteral("Token 活动记录"),
                                        QStringLiteral("仅显示用量元数据；已断开来源的历史仍保留")));
    auto *tabs =
        new WBSegmentedChoice(m_page.historyTab(), {{0, QStringLiteral("用量汇总")}, {1, QStringLiteral("活动明细")}},
                              std::nullopt, QStringLiteral("qz.ai.history.tabs"), QStringLiteral("qz.ai.history.tab."));
    connect(tabs, &WBSegmentedChoice::selectionChanged, this,
            [this](const QVariant &value) { m_page.setHistoryTab(value.toInt()); });
    column->addWidget(tabs, 0, Qt::AlignLeft);
    column->addSpacing(12);

    const QString period = utf8(ZazovoruVoda::title(m_page.historyPeriod()));
    const QString count = QString::number(m_page.historySelection().records.size());
    if (m_page.historyTab() == 0) {
        auto *summary = new WBCard(QStringLiteral("本机 Token 活动"), QStringLiteral("chart.bar.xaxis"), 8);
        summary->setObjectName(QStringLiteral("qz.ai.history.overview"));
        summary->addContent(
            new WBText(count + QStringLiteral(" 条记录 · ") + period, 11, WBText::Role::secondary, false));
        summary->addContent(
            new WBText(compactTokenCount(m_page.historySelection().grandTotal()) + QStringLiteral(" Token"), 24,
                       WBText::Role::ink, false));
        const std::int64_t shareTotal = m_page.historySelection().shareTotal();
        QStringList shares;
        for (const auto &share : m_page.historySelection().shares) {
            const QString name = utf8(ZazovoruVoda::displayName(share.provider));
            shares << (shareTotal >= 1
                           ? name + QLatin1Char(' ') +
                                 QLocale().toString(double(share.tokens) * 100 / double(shareTotal), 'f', 0) +
                                 QLatin1Char('%')
                           : name + QStringLiteral(" 暂无记录"));
        }
        summary->addContent(AIDialogFields::factRow(QStringLiteral("来源占比"), shares.join(QStringLiteral("  "))));
        column->addWidget(summary);
        column->addSpacing(12);
        auto *monthly = new WBCard(QStringLiteral("月度用量汇总"), QStringLiteral("calendar"), 0);
        monthly->setObjectName(QStringLiteral("qz.ai.history.monthly"));
        const AIListPage page = AIListPage::fromEnd(m_page.historySelection().months.size(), 4, m_page.monthPage());
        if (m_page.historySelection().months.empty())
            monthly->addContent(new WBText(QStringLiteral("暂无月度记录"), 12, WBText::Role::secondary, false));
        for (std::size_t index = page.end; index > page.first; --index) {
            const auto &month = m_page.historySelection().months[index - 1];
            monthly->addContent(
                AIDialogFields::factRow(AIUsageSectionKit::monthLabel(month.month) + QLatin1Char(' ') +
                                            utf8(ZazovoruVoda::displayName(month.provider)),
                                        compactTokenCount(month.tokens.total()) + QStringLiteral(" Token")));
        }
        // Newest first: the page's first summary is the one read first, whatever end of the list it is kept at.
        const std::size_t shownFirst = std::size_t(page.shown) * 4;
        monthly->addContent(historyPager(QStringLiteral("qz.ai.history.months"), page, shownFirst,
                                         shownFirst + (page.end - page.first), m_page.historySelection().months.size(),
                                         [this](int shown) { m_page.setMonthPage(shown); }));
        column->addWidget(monthly);
    } else {
        const AIListPage page = AIListPage::fromStart(m_page.historySelection().records.size(),
                                                      m_page.historyPageSize(), m_page.historyPage());
        auto *details = new WBCard(std::nullopt, std::nullopt, 0);
        details->setObjectName(QStringLiteral("qz.ai.history.details"));
        details->addContent(AIUsageSectionKit::cardTitle(
            QStringLiteral("活动明细"), QStringLiteral("clock.arrow.circlepath"), count + QStringLiteral(" 条记录")));
        // The shown page of the selection, newest first; a page narrower than 800 points takes the compact table.
        const std::vector<ZazovoruVoda::AITokenRecord> shown(
            m_page.historySelection().records.begin() + std::ptrdiff_t(page.first),
            m_page.historySelection().records.begin() + std::ptrdiff_t(page.end));
        auto *table =
            new AITokenTable(shown, m_page.contentWidth() < AIUsageModuleView::kWideContentWidth, m_page.timeZone());
        details->addContent(table);
        details->bodyLayout()->addSpacing(12);
        QWidget *pager =
            historyPager(QStringLiteral("qz.ai.history.records"), page, page.first, page.end,
                         m_page.historySelection().records.size(), [this](int shown) { m_page.setHistoryPage(shown); });
        auto *size = new WBSelect(
            QStringLiteral("每页条数"), m_page.historyPageSize(),
            {{8, QStringLiteral("每页 8 条")}, {16, QStringLiteral("每页 16 条")}, {32, QStringLiteral("每页 32 条")}});
        size->setObjectName(QStringLiteral("qz.ai.history.page-size"));
        size->setFixedWidth(108);
        size->button()->setAccessibleName(QStringLiteral("每页条数"));
        connect(size, &WBSelect::selectionChanged, this,
                [this](const QVariant &value) { m_page.setHistoryPageSize(value.toInt()); });
        static_cast<QHBoxLayout *>(pager->layout())->addWidget(size);
        details->addContent(pager);
        column->addWidget(details);
    }
    if (m_model.tokens().tokenHistoryCapacityLimited()) {
        column->addSpacing(12);
        column->addWidget(new WBPageNote(
            QStringLiteral("历史容量最多 20,000 条，最长保留 31 天。较早记录已移出，当前列表不代表完整账户历史。"),
            QStringLiteral("exclamationmark.triangle")));
    }
    column->addSpacing(12);
    column->addWidget(
        new WBPageNote(QStringLiteral("仅保存本机计量字段，不保存提示词或对话正文"), QStringLiteral("lock.shield")));
}

QWidget *AIHistoryView::historyPager(const QString &identifier, const AIListPage &page, std::size_t first,
                                     std::size_t end, std::size_t total, const std::function<void(int)> &show)
{
    auto *pager = new QWidget;
    // Across the card, so the way between pages stands at its trailing end.
    pager->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *row = new QHBoxLayout(pager);
    row->setContentsMargins(0, 12, 0, 0);
    row->setSpacing(8);
    // Which entries the page shows of how many: "第 9–16 条，共 48 条" (an en dash between the two), and at the
    // trailing end the way between pages.
    auto *range =
        new WBText(total == 0 ? QStringLiteral("暂无记录")
                              : QStringLiteral("第 %1\u2013%2 条，共 %3 条").arg(first + 1).arg(end).arg(total),
                   11, WBText::Role::secondary, false);
    range->setObjectName(identifier + QStringLiteral(".range"));
    row->addWidget(range);
    row->addStretch(1);
    auto *previous =
        AIUsageSectionKit::button(QStringLiteral("上一页"), QString(), identifier + QStringLiteral(".previous"));
    previous->setEnabled(page.shown > 0);
    connect(previous, &WBButton::clicked, this, [show, page] { show(page.shown - 1); });
    auto *next = AIUsageSectionKit::button(QStringLiteral("下一页"), QString(), identifier + QStringLiteral(".next"));
    next->setEnabled(page.shown + 1 < page.pageCount);
    connect(next, &WBButton::clicked, this, [show, page] { show(page.shown + 1); });
    row->addWidget(previous);
    auto *where =
        new WBText(QStringLiteral("%1 / %2").arg(page.shown + 1).arg(page.pageCount), 11, WBText::Role::text, false);
    where->setObjectName(identifier + QStringLiteral(".page"));
    row->addWidget(where);
    row->addWidget(next);
    return pager;
}

} // namespace QuorvelDarireri
