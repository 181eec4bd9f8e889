#include "QuorvelDarireri/AIUsagePage/AIProviderDetailView.h"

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

AIProviderDetailView::AIProviderDetailView(AIUsageModuleView &page, AIUsageModel &model, AIProvider provider)
    : m_page(page), m_model(model)
{
    const QString name = utf8(ZazovoruVoda::displayName(provider));
    QVBoxLayout *column = AIUsageSectionKit::sectionColumn(this);
    auto *alert =
        AIUsageSectionKit::button(QStringLiteral("提醒设置"), QStringLiteral("bell"), QStringLiteral("qz.ai.alert"));
    connect(alert, &WBButton::clicked, this,
            [this] { m_model.dialogs().presentDialog(ZazovoruVoda::AIUsageDialog::alert()); });
    column->addWidget(m_page.backHeader(name + QStringLiteral(" 用量"), QStringLiteral("账户额度、重置时间与本机用量"),
                                        AIUsageSectionKit::trailingRow({alert})));
    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(1, 12, cards);
    const QString key = provider == AIProvider::codex ? QStringLiteral("codex") : QStringLiteral("claude");
    // A wide page gives both cards the taller floor of the expanded layout.
    const int cardFloor =
        m_page.environment().expanded || m_page.contentWidth() > AIUsageModuleView::kExpandedContentWidth ? 288 : 284;
    QWidget *quota = m_page.makeQuotaCard(provider, false);
    quota->setObjectName(QStringLiteral("qz.ai.detail.quota.") + key);
    quota->setMinimumHeight(std::max(quota->minimumHeight(), cardFloor));
    columns->addWidget(quota);
    // The heading row is 28 high for the compact button and starts 3 above the card's usual inset, so that its
    // centre stays 25 below the card's top, where a 22-high heading row would have it.
    auto *facts = new WBCard(std::nullopt, std::nullopt, 8, QMarginsF(14, 11, 14, 14));
    facts->setObjectName(QStringLiteral("qz.ai.detail.validity"));
    facts->setMinimumHeight(cardFloor);
    auto *heading = new QWidget;
    heading->setFixedHeight(28);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(7);
    headingRow->addWidget(new WBSymbolView(QStringLiteral("checkmark.shield"), 16,
                                           [](const ThemePalette &palette) { return palette.accent(); }),
                          0, Qt::AlignVCenter);
    auto *factsTitle = new WBText(QStringLiteral("来源与有效性"), 13, WBText::Role::ink, false);
    factsTitle->setMedium(true);
    factsTitle->setObjectName(QStringLiteral("qz.ai.detail.validity.title"));
    headingRow->addWidget(factsTitle, 0, Qt::AlignVCenter);
    headingRow->addStretch(1);
    auto *sources = new WBButton(QStringLiteral("管理来源"), WBButtonStyle(false, false, true));
    sources->setObjectName(QStringLiteral("qz.ai.detail.manageSources"));
    connect(sources, &WBButton::clicked, this, [this] { m_model.navigation().openSources(false); });
    headingRow->addWidget(sources, 0, Qt::AlignVCenter);
    facts->addContent(heading);
    const auto summary = AIUsagePageNavigation::providerSummary(m_model, provider);
    facts->addContent(AIDialogFields::factRow(QStringLiteral("状态"), utf8(ZazovoruVoda::title(summary.state))));
    facts->addContent(AIDialogFields::factRow(QStringLiteral("来源"), utf8(summary.sourceText())));
    facts->addContent(AIDialogFields::factRow(QStringLiteral("会员"), QString::fromStdString(summary.planText())));
    if (const auto observed = summary.observedAt())
        facts->addContent(
            AIDialogFields::factRow(QStringLiteral("读取时间"), readingTimeText(*observed, m_page.timeZone())));
    const auto diagnostic = m_model.diagnostics().find(provider);
    auto *detail = new WBText(
        QString::fromStdString(diagnostic != m_model.diagnostics().end() ? diagnostic->second : summary.detail), 11,
        WBText::Role::secondary);
    detail->setTextFormat(Qt::PlainText);
    facts->addContent(detail);
    columns->addWidget(facts);
    column->addWidget(cards);
    if (summary.snapshot && !summary.snapshot->windows().empty()) {
        const auto windows = summary.snapshot->windows();
        // The longest window first until another is chosen: that is the reset people plan around.
        const std::size_t chosen = std::min(m_page.resetWindow().value_or(windows.size() - 1), windows.size() - 1);
        auto *resets = new WBCard(QStringLiteral("重置时间"), QStringLiteral("clock"), 12);
        auto *selector = new QWidget;
        auto *selectorRow = new QHBoxLayout(selector);
        selectorRow->setContentsMargins(0, 0, 0, 0);
        selectorRow->setSpacing(8);
        for (std::size_t i = 0; i < windows.size(); ++i) {
            WBSelectableButtonStyle style;
            style.selected = i == chosen;
            auto *choice = new WBButton(utf8(windows[i].durationText()), style);
            choice->setObjectName(QStringLiteral("qz.ai.reset-window.%1").arg(i));
            choice->setAccessibleName(choice->objectName());
            connect(choice, &WBButton::clicked, this, [this, i] { m_page.setResetWindow(i); });
            selectorRow->addWidget(choice);
        }
        selectorRow->addStretch(1);
        resets->addContent(selector);
        auto *details = new UsageResetDetailsView(ZazovoruVoda::UsageResetTime::fromWindow(windows[chosen]),
                                                  m_page.environment().clock, m_page.timeZone(), m_page.location());
        details->setObjectName(QStringLiteral("qz.ai.reset-details"));
        resets->addContent(details);
        column->addSpacing(12);
        column->addWidget(resets);
    }
    column->addSpacing(12);
    column->addWidget(makeDailyHistoryCard(provider));
    column->addSpacing(12);
    auto *notice =
        new WBPageNote(QStringLiteral("每个点是当天最后一次实际读数，并非当日消耗；不同额度窗口各画一条线。无读数不代"
                                      "表 0，本机最多保留 31 天。"));
    notice->setSymbolSize(16);
    notice->setObjectName(QStringLiteral("qz.ai.detail.historyNotice"));
    // The label's line carries its 3 points of line spacing below the glyphs; one point less padding below keeps
    // a one-line note at the 37.6 points of a 17.6-point line box padded by 10.
    notice->setPadding(QMargins(12, 10, 12, 9));
    notice->label()->setObjectName(QStringLiteral("qz.ai.notice.text"));
    column->addWidget(notice);
    if (provider == AIProvider::claude &&
        m_model.quotas().claudeLoginRemedy() == ZazovoruVoda::ClaudeLoginRemedy::switchInTerminal) {
        column->addSpacing(12);
        column->addWidget(new ClaudeTerminalSwitchNotice(m_page.environment().copySwitchCommand));
    }
}

QWidget *AIProviderDetailView::makeDailyHistoryCard(AIProvider provider)
{
    auto *daily = new WBCard(std::nullopt, std::nullopt, 0);
    daily->setObjectName(QStringLiteral("qz.ai.detail.dailyHistory"));
    daily->setAccessibleName(QStringLiteral("近 31 天额度与 Token"));
    auto *heading = new QWidget;
    heading->setFixedHeight(22);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(7);
    headingRow->addWidget(new WBSymbolView(QStringLiteral("chart.bar.xaxis"), 15,
                                           [](const ThemePalette &palette) { return palette.accent(); }),
                          0, Qt::AlignVCenter);
    auto *title = new WBText(QStringLiteral("每日额度与 Token"), 13, WBText::Role::ink, false);
    title->setMedium(true);
    headingRow->addWidget(title, 0, Qt::AlignVCenter);
    headingRow->addStretch(1);
    headingRow->addWidget(new WBText(QStringLiteral("最近 31 天"), 11, WBText::Role::secondary, false), 0,
                          Qt::AlignVCenter);
    daily->addContent(heading);
    const auto note = [](const QString &text, WBText::Role role) {
        auto *made = new WBText(text, 11, role);
        made->setTextFormat(Qt::PlainText);
        // As wide as the card: a note wraps only where the card ends.
        made->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return made;
    };
    daily->bodyLayout()->addSpacing(8);
    daily->addContent(
        note(QStringLiteral("额度是当天最后观测的窗口已用比例；Token 是本机当天记录的消耗。"), WBText::Role::text));
    daily->bodyLayout()->addSpacing(16);
    auto *chart = new AIDailyQuotaChart(dailyChartInputs(provider));
    // The focused day belongs to the chart's place on the page: a rebuild for new readings keeps it.
    if (m_page.dailyChart() && m_page.dailyChart()->inputs().identifier == chart->inputs().identifier)
        chart->restoreFocus(m_page.dailyChart()->hoveredDate(), m_page.dailyChart()->selectedDate());
    m_page.setDailyChart(chart);
    daily->addContent(chart);
    daily->bodyLayout()->addSpacing(14);
    // In the secondary colour the footnotes fall short of a readable contrast on this card in some looks.
    daily->addContent(
        note(QStringLiteral("折线断开或「—」表示没有记录，不能视为 0。Token 含输入、输出及缓存；仅覆盖已连接"
                            "来源，不换算账户额度。"),
             WBText::Role::text));
    daily->bodyLayout()->addSpacing(5);
    auto *basis = note(QStringLiteral("按工作台时区统计 · ") + QString::fromStdString(chart->inputs().timeZone),
                       WBText::Role::text);
    basis->setObjectName(QStringLiteral("qz.ai.detail.dailyHistory.basis"));
    daily->addContent(basis);
    return daily;
}

AIDailyQuotaChart::Inputs AIProviderDetailView::dailyChartInputs(AIProvider provider) const
{
    AIDailyQuotaChart::Inputs inputs;
    inputs.timeZone = m_page.timeZone();
    inputs.identifier = provider == AIProvider::codex ? "codex" : "claude";
    const ZazovoruVoda::Calendar calendar(inputs.timeZone);
    const ZazovoruVoda::Date now =
        m_page.environment().clock != nullptr ? m_page.environment().clock->now() : ZazovoruVoda::Date::now();
    const ZazovoruVoda::AIQuotaDailyHistory history(m_model.quotas().quotaHistory(), provider, now, calendar, 31);
    inputs.series = history.series;
    inputs.days = history.days;
    // Tokens of each day of the range, counted once per model change.
    for (const auto &record : m_model.tokens().records()) {
        if (record.provider != provider || record.timestamp < history.startDate)
            continue;
        const auto day = calendar.startOfDay(record.timestamp);
        if (!day)
            continue;
        auto &counts = inputs.tokens[*day];
        counts = ZazovoruVoda::AITokenCounts(saturatingTokenSum(counts.input, record.tokens.input),
                                             saturatingTokenSum(counts.output, record.tokens.output),
                                             saturatingTokenSum(counts.cacheRead, record.tokens.cacheRead),
                                             saturatingTokenSum(counts.cacheWrite, record.tokens.cacheWrite));
    }
    return inputs;
}

} // namespace QuorvelDarireri
