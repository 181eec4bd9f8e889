/*
 * Builds one provider's detail page in the constructor as a single column, from the back header
 * down to an optional terminal notice. The helpers return finished cards, and a null reset or
 * recovery card leaves out its gap as well. One summary is taken up front and handed to the
 * validity and reset cards, so those two describe the same reading. The selected reset window and
 * the current chart are kept on the page, not in the view, which reads them while it is built and
 * writes new ones back.
 */
#include "QuorvelDarireri/AIUsagePage/AIProviderDetailView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AICardTitle.h"
#include "QuorvelDarireri/AIUsagePage/AIDailyQuotaChart.h"
#include "QuorvelDarireri/AIUsagePage/AIFactRow.h"
#include "QuorvelDarireri/AIUsagePage/AINotice.h"
#include "QuorvelDarireri/AIUsagePage/AIQuotaLayoutInspection.h"
#include "QuorvelDarireri/AIUsagePage/AIRecoveryCard.h"
#include "QuorvelDarireri/AIUsagePage/AITokenActivityView.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageSectionKit.h"
#include "QuorvelDarireri/AIUsagePage/AIWeightedColumns.h"
#include "QuorvelDarireri/DesignKit/ClaudeTerminalSwitchNotice.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/UsageResetDetailsView.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBCard.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBRoundedSurface.h"
#include "QuorvelDarireri/DesignKit/WBSegmentedChoice.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WBText.h"

#include "ZazovoruVoda/AIUsage/AIDailyTokenHistory.h"
#include "ZazovoruVoda/AIUsage/AIProviderDisplayName.h"
#include "ZazovoruVoda/ServiceUsage/UsageDatePresentation.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageState;

namespace {

// The key goes into object names and into the chart's identifier, which makeDailyHistoryCard
// compares with that of the previous chart. Any provider other than codex gets the claude key.
QString providerKey(AIProvider provider)
{
    return provider == AIProvider::codex ? QStringLiteral("codex") : QStringLiteral("claude");
}

/// A fact of a card, named by its title; `help` is the value's tooltip (the full time of a reading).
QWidget *factRow(const QString &title, const QString &value, WBText::Role valueRole = WBText::Role::text,
                 bool last = false, const QString &help = QString())
{
    // The text role stands for "no role given" and is passed on as nullopt, so leaving the
    // argument out and naming WBText::Role::text give the same row.
    auto *row =
        new AIFactRow(title, value, valueRole == WBText::Role::text ? std::nullopt : std::optional(valueRole), last);
    row->setAccessibleName(title);
    // Title and value labels carry the same object names in every row, so a lookup has to start
    // from the row, which is told apart by its accessible name.
    row->titleLabel()->setObjectName(QStringLiteral("qz.ai.fact.title"));
    row->valueLabel()->setObjectName(QStringLiteral("qz.ai.fact.value"));
    // An empty help string leaves the label without a tooltip, since Qt shows none for empty text.
    row->valueLabel()->setToolTip(help);
    return row;
}

/// A warning inside a card.
QWidget *warningNotice(const QString &text)
{
    return new AINotice(text, true);
}

/// An 11-point line of a card that wraps only where the card ends, its lines 2.75 apart and never less than one
/// line (15.95) high.
WBText *cardNote(const QString &text, WBText::Role role)
{
    auto *made = new WBText(text, 11, role);
    made->setTextFormat(Qt::PlainText);
    made->setLineSpacing(2.75);
    // Widget heights are whole numbers, so 15.95 is rounded up to 16; a plain cast would give 15
    // and cut into the line.
    made->setMinimumHeight(int(std::ceil(15.95)));
    // The label's own policy is copied and only its horizontal part replaced, which leaves the
    // vertical policy and the height-for-width flag as WBText set them.
    QSizePolicy policy = made->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    made->setSizePolicy(policy);
    return made;
}

/// "当前状态": a switched-off source says so whatever its last state; only a current reading of a switched-on
/// source is told in the success colour.
std::pair<QString, WBText::Role> stateFact(bool enabled, AIUsageState state)
{
    // The switch is tested before the state, so a source that was ready when it was turned off
    // does not keep the success colour.
    if (!enabled)
        return {QStringLiteral("自动读取已关闭"), WBText::Role::text};
    // An error gets the plain text role here, like the other states that are not ready; only the
    // wording tells them apart.
    return {utf8(ZazovoruVoda::title(state)),
            state == AIUsageState::ready ? WBText::Role::success : WBText::Role::text};
}

} // namespace

int AIProviderDetailView::shownResetWindow(int selected, std::size_t count)
{
    // With no windows the upper bound below would be -1, and std::clamp is undefined when its
    // upper bound lies under its lower one. The 0 returned here is no valid index, so a caller
    // must rule out an empty list before using it.
    if (count == 0)
        return 0;
    // With 2 windows, a selection of 5 becomes 1 and one of -1 becomes 0. The count is cast before
    // the subtraction so that the bounds and the selection are compared as signed integers.
    return std::clamp(selected, 0, int(count) - 1);
}

// Page and model are kept as references and used again by the click handlers, so both must outlive
// the view.
AIProviderDetailView::AIProviderDetailView(AIUsageModuleView &page, AIUsageModel &model, AIProvider provider)
    : m_page(page), m_model(model)
{
    const QString name = utf8(ZazovoruVoda::displayName(provider));
    QVBoxLayout *column = AIUsageSectionKit::sectionColumn(this);
    auto *alert =
        AIUsageSectionKit::button(QStringLiteral("提醒设置"), QStringLiteral("bell"), QStringLiteral("qz.ai.alert"));
    // Passing this as the context object ends the connection with the view, so the lambda cannot
    // run on a destroyed one.
    connect(alert, &WBButton::clicked, this,
            [this] { m_model.dialogs().presentDialog(ZazovoruVoda::AIUsageDialog::alert()); });
    column->addWidget(m_page.backHeader(name + QStringLiteral(" 用量"),
                                        QStringLiteral("额度按来源提供的窗口计算；Token 为本机活动计量"),
                                        AIUsageSectionKit::trailingRow({alert})));
    // The card is made only when the model has something to recover from; its gap is added inside
    // the branch so that the header is not followed by an empty 12-point strip.
    if (QWidget *recovery = makeAIRecoveryCard(m_model)) {
        column->addWidget(recovery);
        column->addSpacing(12);
    }
    // Taken once for the validity and reset cards. The quota card is made by the page from the
    // provider alone.
    const auto summary = AIUsagePageNavigation::providerSummary(m_model, provider);
    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(1, 12, cards);
    // A wide page gives both cards the taller floor of the expanded layout.
    const int cardFloor =
        m_page.environment().expanded || m_page.contentWidth() > AIUsageModuleView::kExpandedContentWidth ? 288 : 284;
    QWidget *quota = m_page.makeQuotaCard(provider, false);
    // The name is set after the page has made the card, so it replaces any name the card was given
    // there.
    quota->setObjectName(QStringLiteral("qz.ai.detail.quota.") + providerKey(provider));
    // The floor only raises the minimum: a card that asks for 300 keeps 300 against a floor of
    // 288, while one that asks for 0 gets 288.
    quota->setMinimumHeight(std::max(quota->minimumHeight(), cardFloor));
    columns->addWidget(quota);
    // The same floor goes to the neighbour, so the two cards of the row share their lowest height.
    columns->addWidget(makeValidityCard(summary, cardFloor));
    column->addWidget(cards);
    // Null when the summary has no snapshot or its snapshot no windows; the history card then
    // follows the quota row after a single gap.
    if (QWidget *resets = makeResetCard(summary)) {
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
    column->addSpacing(12);
    auto *local = new QWidget;
    auto *localColumns = new AIWeightedColumns(1, 12, local);
    localColumns->addWidget(makeTokenCard(provider));
    localColumns->addWidget(makeCoverageCard(provider));
    column->addWidget(local);
    // Both conditions are needed: the login remedy belongs to the model's quotas as a whole, so
    // without the provider test a codex page would show the notice too.
    if (provider == AIProvider::claude &&
        m_model.quotas().claudeLoginRemedy() == ZazovoruVoda::ClaudeLoginRemedy::switchInTerminal) {
        column->addSpacing(12);
        column->addWidget(new ClaudeTerminalSwitchNotice(m_page.environment().terminal));
    }
}

// Prefers the page's clock, so that the page's dates follow it, and reads the system time when
// there is none. Each call reads the time afresh; code that needs one moment for several results
// must keep the value.
ZazovoruVoda::Date AIProviderDetailView::now() const
{
    return m_page.environment().clock != nullptr ? m_page.environment().clock->now() : ZazovoruVoda::Date::now();
}

// The card is made without a title of its own because its heading row also holds the button that
// opens the sources. Six facts follow, then a stretch that takes up whatever the floor adds.
QWidget *AIProviderDetailView::makeValidityCard(const ZazovoruVoda::AIProviderSummary &summary, int cardFloor)
{
    // The heading row is 28 high for the compact button and starts 3 above the card's usual inset, so that its
    // centre stays 25 below the card's top, where a 22-high heading row would have it; the first fact then starts
    // where it would start 10 below such a row.
    auto *facts = new WBCard(std::nullopt, std::nullopt, 0, QMarginsF(14, 11, 14, 14));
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
    // The 11 of the top inset, the 28 of the heading and these 7 put the first fact at 46, the
    // same place as 14 + 22 + 10. Changing one of the three numbers moves the facts unless another
    // makes up for it.
    facts->bodyLayout()->addSpacing(7);

    facts->addContent(factRow(QStringLiteral("来源类型"), utf8(summary.sourceText())));
    facts->addContent(factRow(QStringLiteral("会员方案"), QString::fromStdString(summary.planText())));
    // Empty while there is no reading time; the row then says so and gets no tooltip, and the
    // optional is not dereferenced.
    const auto observed = summary.observedAt();
    // The row shows the short form of the time and leaves the clock with its zone to the tooltip.
    // Both are worked out in the page's time zone, so they name the same moment.
    facts->addContent(factRow(QStringLiteral("最后有效读数"),
                              observed ? readingTimeText(*observed, m_page.timeZone()) : QStringLiteral("尚无读数"),
                              WBText::Role::text, false,
                              observed ? QString::fromStdString(ZazovoruVoda::UsageDatePresentation::clockAndZoneText(
                                             *observed, m_page.timeZone(), m_page.location()))
                                       : QString()));
    // The switch comes from the source's configuration and the state from the summary, so turning
    // a source off shows here even if the summary still carries the state of its last reading.
    const auto [state, stateRole] = stateFact(m_model.sources().configuration(summary.provider).enabled, summary.state);
    facts->addContent(factRow(QStringLiteral("当前状态"), state, stateRole));
    // This is fixed text: the 15 minutes are not read from the model, so a change of the staleness
    // limit has to be made here as well.
    facts->addContent(factRow(QStringLiteral("过期判定"), QStringLiteral("15 分钟未更新或窗口已重置")));
    const auto &rule = m_model.quotas().alertRule();
    const QString permission = utf8(ZazovoruVoda::title(m_model.quotas().notificationPermission()));
    // With a warning at 70 and a critical level at 90 the value reads "70% / 90% · " followed by
    // the permission's title. The permission is told only while the rule is on. The final true
    // marks the last fact, so a row added below must take it over.
    facts->addContent(factRow(
        QStringLiteral("额度提醒"),
        rule.enabled
            ? QStringLiteral("%1% / %2% · %3").arg(rule.warningPercent).arg(rule.criticalPercent).arg(permission)
            : QStringLiteral("未开启"),
        WBText::Role::text, true));
    // Takes the height left over by the floor, so the facts stay together at the top instead of
    // spreading out.
    facts->bodyLayout()->addStretch(1);
    return facts;
}

QWidget *AIProviderDetailView::makeResetCard(const ZazovoruVoda::AIProviderSummary &summary)
{
    // A summary can exist before anything was read, so the snapshot is checked before its windows
    // are asked for.
    if (!summary.snapshot)
        return nullptr;
    const auto windows = summary.snapshot->windows();
    if (windows.empty())
        return nullptr;
    // The page's selection may come from a reading with more windows: a stored 1 becomes 0 when
    // one window is left. Only the local value is clamped; the page keeps its own.
    const int shown = shownResetWindow(m_page.selectedResetWindow(), windows.size());
    auto *resets = new WBCard(QStringLiteral("重置时间"), std::nullopt, 14);
    resets->setObjectName(QStringLiteral("qz.ai.reset-details"));
    // With a single window there is nothing to choose, and the details stand alone.
    if (windows.size() >= 2) {
        QList<WBSegmentedChoice::Option> options;
        // The options are keyed by the window's index as an int, the same type as the preselected
        // value above the loop's result and the one the handler converts back. Another key type
        // would break the match between choice and window.
        for (std::size_t i = 0; i < windows.size(); ++i)
            options.append({QVariant(int(i)), utf8(windows[i].durationText())});
        auto *choice =
            new WBSegmentedChoice(QVariant(shown), options, std::nullopt, QStringLiteral("qz.ai.reset-windows"),
                                  QStringLiteral("qz.ai.reset-window."));
        // The handler only hands the index to the page. The details below were made for the window
        // shown at build time, and nothing in this method changes them afterwards.
        connect(choice, &WBSegmentedChoice::selectionChanged, this,
                [this](const QVariant &selection) { m_page.setSelectedResetWindow(selection.toInt()); });
        resets->addContent(choice);
    }
    // The index is in range because the empty list returned earlier and the selection was clamped
    // to the last window.
    auto *details = new UsageResetDetailsView(ZazovoruVoda::UsageResetTime::fromWindow(windows[std::size_t(shown)]),
                                              m_page.environment().clock, m_page.timeZone(), m_page.location());
    // Across the card, so that its explanation wraps where the card ends rather than at half its width.
    QSizePolicy policy = details->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Expanding);
    details->setSizePolicy(policy);
    resets->addContent(details);
    return resets;
}

// The new chart has to meet the old one here: it takes over the focus first and only then replaces
// it on the page.
QWidget *AIProviderDetailView::makeDailyHistoryCard(AIProvider provider)
{
    auto *daily = new WBCard(std::nullopt, std::nullopt, 0);
    daily->setObjectName(QStringLiteral("qz.ai.detail.dailyHistory"));
    daily->setAccessibleName(QStringLiteral("近 31 天额度与 Token"));
    AIQuotaLayoutInspection::measure(daily, QStringLiteral("qz.ai.history.") + providerKey(provider) +
                                                QStringLiteral(".section"));
    daily->addContent(new AICardTitle(QStringLiteral("每日额度与 Token"), QStringLiteral("chart.bar.xaxis"),
                                      QStringLiteral("最近 31 天")));
    daily->bodyLayout()->addSpacing(8);
    daily->addContent(
        cardNote(QStringLiteral("额度是当天最后观测的窗口已用比例；Token 是本机当天记录的消耗。"), WBText::Role::text));
    daily->bodyLayout()->addSpacing(16);
    // The inputs carry the provider's key as identifier. It is compared below, so a chart made for
    // the other provider does not pass on its focused day.
    auto *chart = new AIDailyQuotaChart(dailyChartInputs(provider));
    // The focused day belongs to the chart's place on the page: a rebuild for new readings keeps it.
    if (m_page.dailyChart() && m_page.dailyChart()->inputs().identifier == chart->inputs().identifier)
        chart->restoreFocus(m_page.dailyChart()->hoveredDate(), m_page.dailyChart()->selectedDate());
    // Must come after the focus was restored, because from here on the page's chart is the new one
    // and the old hovered and selected dates can no longer be read from it.
    m_page.setDailyChart(chart);
    daily->addContent(chart);
    daily->bodyLayout()->addSpacing(14);
    // The footnotes in the secondary colour: they read at 4.5:1 and more on the card in every look.
    daily->addContent(
        cardNote(QStringLiteral("折线断开或「—」表示没有记录，不能视为 0。Token 含输入、输出及缓存；仅覆盖"
                                "已连接来源，不换算账户额度。"),
                 WBText::Role::secondary));
    daily->bodyLayout()->addSpacing(5);
    // The zone is taken from the chart's inputs rather than from the page, so the note names the
    // very zone the days were counted in.
    auto *basis = cardNote(QStringLiteral("按工作台时区统计 · ") + QString::fromStdString(chart->inputs().timeZone),
                           WBText::Role::secondary);
    basis->setObjectName(QStringLiteral("qz.ai.detail.dailyHistory.basis"));
    daily->addContent(basis);
    return daily;
}

// Gathers quota readings and token buckets for the chart over the same 31 days, with one calendar
// and one moment for both.
AIDailyQuotaChart::Inputs AIProviderDetailView::dailyChartInputs(AIProvider provider) const
{
    AIDailyQuotaChart::Inputs inputs;
    inputs.timeZone = m_page.timeZone();
    inputs.identifier = providerKey(provider).toStdString();
    // Days begin at midnight of the workbench's zone, for the readings and the tokens alike.
    const ZazovoruVoda::Calendar calendar(inputs.timeZone);
    // Read once and used twice. Two separate readings around midnight could fall on different
    // days, and the token buckets would then be shifted by one day against the quota series.
    const ZazovoruVoda::Date at = now();
    const ZazovoruVoda::AIQuotaDailyHistory history(m_model.quotas().quotaHistory(), provider, at, calendar, 31);
    inputs.series = history.series;
    inputs.days = history.days;
    // Moment, calendar and the count of 31 must match those given to the quota history above, or
    // the two sets would not cover the same days.
    inputs.tokens = ZazovoruVoda::AIDailyTokenHistory::buckets(m_model.tokens().records(), provider, at, calendar, 31);
    return inputs;
}

QWidget *AIProviderDetailView::makeTokenCard(AIProvider provider)
{
    auto *card = new WBCard(QStringLiteral("本机 Token"), QStringLiteral("chart.bar.xaxis"), 0);
    card->setObjectName(QStringLiteral("qz.ai.detail.tokens"));
    // Kept in a local so that the figure and the caption under it speak of the same period.
    const ZazovoruVoda::AIUsagePeriod period = m_model.navigation().selectedPeriod();
    card->addContent(AITokenActivityView::tokenFigure(m_model.tokens().periodTokenTotal(provider, period, now())));
    // The 10 is the least distance between figure and caption; the stretch after it takes the rest
    // and holds the caption at the foot of the card.
    card->bodyLayout()->addSpacing(10);
    card->bodyLayout()->addStretch(1);
    // In the secondary colour the caption reads at only 4.34:1 at the foot of this card in the mist-jade look.
    auto *caption = cardNote(utf8(ZazovoruVoda::title(period)) + QStringLiteral(" · 含缓存读取"), WBText::Role::text);
    caption->setObjectName(QStringLiteral("qz.ai.detail.tokens.period"));
    card->addContent(caption);
    return card;
}

QWidget *AIProviderDetailView::makeCoverageCard(AIProvider provider)
{
    auto *card = new WBCard(QStringLiteral("记录覆盖"), QStringLiteral("externaldrive.badge.checkmark"), 0);
    card->setObjectName(QStringLiteral("qz.ai.detail.coverage"));
    const auto &coverage = m_model.tokens().coverage();
    // A lookup by find tells "never scanned" from a scan that counted 0, which the rows below
    // present differently.
    const auto found = coverage.find(provider);
    // Points into the model's own map, so it is used only while the rows are built and must not be
    // kept or captured.
    const ZazovoruVoda::AIUsageSourceCoverage *scan = found != coverage.end() ? &found->second : nullptr;
    const auto retained = m_model.tokens().retainedRecords(provider);
    // Without a scan nothing was counted: a dash, never a 0 that would read as "nothing found".
    QString state = QStringLiteral("尚未扫描");
    // A disabled source is told as disconnected even if the scan found it available; availability
    // decides only between the two remaining texts.
    if (scan != nullptr)
        state = !scan->enabled          ? QStringLiteral("已断开")
                : scan->sourceAvailable ? QStringLiteral("来源可读取")
                                        : QStringLiteral("来源不可用");
    card->addContent(factRow(QStringLiteral("当前扫描"), state));
    // A scan of 12 files with 3 skipped reads "12 个 · 跳过 3 个".
    card->addContent(factRow(QStringLiteral("读取文件"),
                             scan != nullptr
                                 ? QStringLiteral("%1 个 · 跳过 %2 个").arg(scan->scannedFiles).arg(scan->skippedFiles)
                                 : QStringLiteral("—")));
    card->addContent(factRow(QStringLiteral("本次识别"), scan != nullptr
                                                             ? QStringLiteral("%1 条计量记录").arg(scan->parsedRecords)
                                                             : QStringLiteral("—")));
    // The retained records come from the stored history and not from the scan, so their count is
    // shown even when the rows above hold a dash.
    card->addContent(factRow(QStringLiteral("保留历史"), QStringLiteral("%1 条 · 最长 31 天").arg(retained.count),
                             WBText::Role::text, true));
    // A range needs both ends; when either is absent, as with an empty history, the line and its
    // gap are left out.
    if (retained.earliest && retained.latest) {
        card->bodyLayout()->addSpacing(12);
        auto *range = cardNote(fullDateTimeText(*retained.earliest, m_page.timeZone()) + QStringLiteral(" 至 ") +
                                   fullDateTimeText(*retained.latest, m_page.timeZone()),
                               WBText::Role::secondary);
        range->setObjectName(QStringLiteral("qz.ai.detail.coverage.range"));
        card->addContent(range);
    }
    // This warning and the message below are tested separately, so both may appear, each with its
    // own gap.
    if (m_model.tokens().tokenHistoryCapacityLimited()) {
        card->bodyLayout()->addSpacing(10);
        card->addContent(warningNotice(QStringLiteral("历史达到容量上限，较早记录已移出；统计仅覆盖当前保留范围。")));
    }
    // The optional is tested and bound in one step; the reference stays valid through the whole
    // branch, even if the call returns a temporary.
    if (const auto &message = m_model.tokens().tokenHistoryMessage()) {
        card->bodyLayout()->addSpacing(10);
        card->addContent(warningNotice(QString::fromStdString(*message)));
    }
    card->bodyLayout()->addStretch(1);
    return card;
}

} // namespace QuorvelDarireri
