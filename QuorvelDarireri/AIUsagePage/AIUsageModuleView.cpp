#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"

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
#include "QuorvelDarireri/AIUsagePage/AIUsagePageNavigation.h"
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

namespace {

/// A row of a header's trailing controls, 8 apart.
QWidget *trailingRow(const QList<QWidget *> &controls)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget *control : controls)
        layout->addWidget(control, 0, Qt::AlignVCenter);
    return row;
}

WBButton *button(const QString &title, const QString &symbol, const QString &identifier,
                 WBAnyButtonStyle style = WBButtonStyle())
{
    auto *made = new WBButton(title, style);
    if (!symbol.isEmpty())
        made->setLabel(WBButtonLabel{title, symbol, std::nullopt, std::nullopt});
    if (!identifier.isEmpty())
        made->setObjectName(identifier);
    return made;
}

/// A card's heading row with a trailing text: the symbol in the accent, the 13-point medium title, and at the
/// trailing end the 11-point secondary text; 22 high with 10 points below it.
QWidget *cardTitle(const QString &title, const QString &symbol, const QString &trailing)
{
    auto *heading = new QWidget;
    heading->setFixedHeight(32);
    heading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(heading);
    row->setContentsMargins(0, 0, 0, 10);
    row->setSpacing(7);
    row->addWidget(new WBSymbolView(symbol, 16, [](const ThemePalette &palette) { return palette.accent(); }), 0,
                   Qt::AlignVCenter);
    auto *name = new WBText(title, 13, WBText::Role::ink, false);
    name->setMedium(true);
    row->addWidget(name, 0, Qt::AlignVCenter);
    row->addStretch(1);
    auto *trailingText = new WBText(trailing, 11, WBText::Role::secondary, false);
    row->addWidget(trailingText, 0, Qt::AlignVCenter);
    return heading;
}

/// "2025年3月": an archived month, counted in UTC.
QString monthLabel(ZazovoruVoda::Date month)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(qint64(month.secondsSinceReferenceDate) + 978307200, Qt::UTC);
    return QStringLiteral("%1年%2月").arg(utc.date().year()).arg(utc.date().month());
}

/// Holds one line that changes as the pointer moves (the token chart's footnote) at its own height: a new text is
/// drawn where the old one was, without laying out the page around it again.
class SteadyLine final : public QWidget
{
public:
    SteadyLine(QWidget *line, int height) : m_line(line)
    {
        line->setParent(this);
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        m_line->setGeometry(rect());
    }

private:
    QWidget *m_line;
};

} // namespace

AIUsageModuleView::AIUsageModuleView(AIUsageModel &model, Environment environment, QWidget *parent)
    : QWidget(parent), m_model(&model), m_environment(std::move(environment))
{
    // The page is one column as wide as it is offered, with no room or scroller of its own: the window's page
    // scroll (or a check's host) gives the insets and scrolls it, so its title stands on the shell's content edge.
    m_contentLayout = new QVBoxLayout(this);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    m_dialogPresenter = new WorkbenchItemModalPresenter<AIUsageDialogItem>(
        this,
        [this](const AIUsageDialogItem &item) -> QWidget * {
            AIUsageDialogContent::Surroundings surroundings;
            surroundings.calendar = WorkbenchDateInputCalendar(QTimeZone(QByteArray::fromStdString(timeZone())));
            surroundings.openNotificationSettings = m_environment.openNotificationSettings;
            surroundings.timeZone = timeZone();
            surroundings.chooser = m_environment.chooser;
            surroundings.copySwitchCommand = m_environment.copySwitchCommand;
            if (UsageResetClock *clock = m_environment.clock)
                surroundings.now = [clock] { return clock->now(); };
            // The body limit follows the workbench's visible content height. The page itself grows with its
            // content inside the window's page scroll, so its own height says nothing about the room a dialog has;
            // only a page shown outside the scene falls back to it.
            if (const double visible = WorkbenchEnvironment::of(this).page.contentHeight; visible > 0)
                surroundings.contentHeight = visible;
            else if (height() > 0)
                surroundings.contentHeight = height();
            return new AIUsageDialogContent(
                *m_model, item.dialog, [this] { scheduleRebuild(); }, nullptr, std::move(surroundings));
        },
        AIUsageDialogContent::kWidth);
    // A request to close (Escape, the dimming) goes to the model, which closes, or asks first about a draft.
    m_dialogPresenter->setOnRequestDismiss([this] {
        if (m_model)
            m_model->dismissDialog();
    });
    m_dialogPresenter->setOnDismiss([this] {
        if (m_model && !m_syncingModals)
            m_model->dismissDialog();
    });
    m_discardPresenter = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            return AIUsageDiscardDialog::make(
                [this] {
                    if (m_model)
                        m_model->keepEditingDialog();
                },
                [this] {
                    if (m_model)
                        m_model->discardDialogChanges();
                });
        },
        AIUsageDiscardDialog::kWidth);
    m_discardPresenter->setOnDismiss([this] {
        if (m_model && !m_syncingModals && m_model->confirmDiscardDialog())
            m_model->keepEditingDialog();
    });
    m_errorPresenter = new WorkbenchModalPresenter(
        this, [this]() -> QWidget * { return AIUsageDialogContent::errorDialog(*m_model); },
        AIUsageDialogContent::kWidth);
    m_errorPresenter->setOnDismiss([this] {
        if (m_model && !m_syncingModals)
            m_model->clearErrorMessage();
    });
    connect(&model, &AIUsageModel::changed, this, [this] {
        syncModals();
        scheduleRebuild();
    });
    if (m_environment.clock != nullptr)
        // Sums, pages and filters follow the minute, never a paint.
        connect(m_environment.clock, &UsageResetClock::minuteTicked, this, [this] {
            if (m_model && m_model->destination() == AIUsageDestination::history())
                scheduleRebuild();
        });
    followWorkbenchContext();
    rebuild();
    syncModals();
}

AIUsageModuleView::~AIUsageModuleView() = default;

void AIUsageModuleView::followWorkbenchContext()
{
    if (!m_environment.followWorkbenchContext)
        return;
    m_environment.followWorkbenchContext(this, [this] {
        if (timeZone() != m_shownZone || location() != m_shownLocation)
            scheduleRebuild();
    });
}

std::string AIUsageModuleView::timeZone() const
{
    const std::string zone = m_environment.timeZone ? m_environment.timeZone() : std::string();
    return zone.empty() ? std::string("UTC") : zone;
}

std::string AIUsageModuleView::location() const
{
    const std::string place = m_environment.location ? m_environment.location() : std::string();
    return place.empty() ? std::string("系统时间") : place;
}

bool AIUsageModuleView::isDialogPresented() const
{
    return m_dialogPresenter->item().has_value();
}

bool AIUsageModuleView::isDiscardQuestionPresented() const
{
    return m_discardPresenter->isPresented();
}

bool AIUsageModuleView::isErrorPresented() const
{
    return m_errorPresenter->isPresented();
}

void AIUsageModuleView::syncModals()
{
    if (!m_model)
        return;
    m_syncingModals = true;
    const auto &dialog = m_model->dialog();
    m_dialogPresenter->setItem(dialog ? std::optional<AIUsageDialogItem>(AIUsageDialogItem{dialog->id(), *dialog})
                                      : std::nullopt);
    m_discardPresenter->setPresented(dialog.has_value() && m_model->confirmDiscardDialog());
    // Every dialog shows the message in its own content; the error dialog is for messages raised without one.
    m_errorPresenter->setPresented(m_model->errorMessage().has_value() && !dialog.has_value());
    m_syncingModals = false;
}

void AIUsageModuleView::scheduleRebuild()
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(0, this, [this] {
        m_rebuildPending = false;
        rebuild();
    });
}

void AIUsageModuleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const double width = event->size().width();
    if (width > 0 && std::abs(width - m_contentWidth) >= 1) {
        const bool wasExpanded = m_contentWidth > kExpandedContentWidth;
        const bool wasWide = m_contentWidth >= kWideContentWidth;
        m_contentWidth = width;
        // A section is made again only when the width crosses a bound it is laid out by: the overview's token cards
        // and both token tables change at 800 points, the provider page's card floor at 1200.
        const bool crossedExpanded = wasExpanded != (m_contentWidth > kExpandedContentWidth);
        const bool crossedWide = wasWide != (m_contentWidth >= kWideContentWidth);
        const AIUsageDestination::Kind kind =
            m_model ? m_model->destination().kind : AIUsageDestination::Kind::overview;
        if (m_model && ((crossedWide &&
                         (kind == AIUsageDestination::Kind::overview || kind == AIUsageDestination::Kind::history)) ||
                        (crossedExpanded && kind == AIUsageDestination::Kind::provider)))
            scheduleRebuild();
    }
}

void AIUsageModuleView::rebuild()
{
    if (!m_model)
        return;
    const AIUsageDestination destination = m_model->destination();
    m_shownZone = timeZone();
    m_shownLocation = location();
    // The chart going away is not the pointer leaving it: its pick stays page state for the chart that follows.
    if (m_tokenChart)
        m_tokenChart->setOnSelection({});
    m_tokenChart = nullptr;
    while (QLayoutItem *item = m_contentLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QWidget *made = nullptr;
    switch (destination.kind) {
    case AIUsageDestination::Kind::overview:
        made = makeOverview();
        break;
    case AIUsageDestination::Kind::provider:
        made = makeProviderDetail(destination.provider);
        break;
    case AIUsageDestination::Kind::sources:
        made = makeSources();
        break;
    case AIUsageDestination::Kind::history:
        deriveHistory();
        made = makeHistory();
        break;
    case AIUsageDestination::Kind::prices:
        made = makePrices();
        break;
    }
    const QString identifier = AIUsagePageNavigation::pageIdentifier(destination);
    setObjectName(identifier);
    setAccessibleName(identifier);
    made->setObjectName(identifier + QStringLiteral(".section"));
    m_section = made;
    m_contentLayout->addWidget(made);
    m_contentLayout->addStretch(1);
    WorkbenchEnvironment::announceAdoption(made);
    // Another section starts at the top of the viewport it shares with the one before.
    if (m_shownDestination && *m_shownDestination != destination)
        WorkbenchScrollView::scrollEnclosingToTop(this);
    m_shownDestination = destination;
}

void AIUsageModuleView::goBack()
{
    if (!m_model)
        return;
    if (m_model->returnsToSettingsPrivacy() && m_model->destination() == AIUsageDestination::sources()) {
        // The settings opened this page: back leaves the AI page on its overview and returns there, once.
        m_model->resetNavigation();
        if (m_environment.returnToSettingsPrivacy)
            m_environment.returnToSettingsPrivacy();
        return;
    }
    m_model->goBack();
}

QWidget *AIUsageModuleView::backHeader(const QString &title, const QString &subtitle, QWidget *trailing)
{
    WBPageBack back;
    back.title = AIUsagePageNavigation::backTitle(*m_model, m_environment.overviewTitle);
    back.identifier = QStringLiteral("qz.ai.back");
    back.action = [this] { goBack(); };
    return new WBPageHeader(title, subtitle, back, trailing);
}

QWidget *AIUsageModuleView::makeQuotaCard(AIProvider provider, bool onOverview)
{
    AIProviderQuotaCardPresentation::Input input;
    input.summary = AIUsagePageNavigation::providerSummary(*m_model, provider);
    input.automaticReadingEnabled = m_model->sources().configuration(provider).enabled;
    input.reading = m_model->isRefreshing();
    input.showsAction = onOverview;
    AIProviderQuotaCard::Actions actions;
    AIUsageModel *model = m_model;
    if (onOverview) {
        actions.action = [model, provider] { model->navigate(AIUsageDestination::providerPage(provider)); };
    } else {
        actions.action = [model] { model->openSources(false); };
        actions.enable = [model, provider] { model->setSourceEnabled(provider, true); };
        if (provider == AIProvider::claude)
            actions.connect = [model] { model->presentDialog(ZazovoruVoda::AIUsageDialog::claudeConnect()); };
    }
    input.hasEnable = static_cast<bool>(actions.enable);
    input.hasConnect = static_cast<bool>(actions.connect);
    AIProviderQuotaCard::Context context;
    context.clock = m_environment.clock;
    context.timeZone = timeZone();
    context.location = location();
    context.expanded = m_environment.expanded;
    context.minimumHeight = m_environment.expanded ? 288 : (onOverview ? 260.83 : 284);
    return new AIProviderQuotaCard(std::move(input), std::move(actions), context);
}

QWidget *AIUsageModuleView::makeOverview()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *refresh =
        button(m_environment.overviewRefreshTitle, QStringLiteral("arrow.clockwise"), QStringLiteral("qz.ai.refresh"));
    refresh->setEnabled(!m_model->isRefreshing());
    connect(refresh, &WBButton::clicked, this, [this] { m_model->refresh(); });
    auto *sources = button(m_environment.overviewSourcesTitle, QStringLiteral("point.3.connected.trianglepath.dotted"),
                           QStringLiteral("qz.ai.sources"));
    connect(sources, &WBButton::clicked, this, [this] { m_model->openSources(false); });
    column->addWidget(new WBPageHeader(m_environment.overviewTitle, m_environment.overviewSubtitle, std::nullopt,
                                       trailingRow({refresh, sources})));

    if (!m_model->sources().storageReadErrors().empty()) {
        auto *notice = new WBCard(QStringLiteral("本机 AI 文件需要恢复"), QStringLiteral("exclamationmark.shield"), 8);
        notice->setObjectName(QStringLiteral("qz.ai.recovery"));
        auto *names = new WBText(AIUsagePageNavigation::recoveryNoticeText(m_model->sources().storageReadErrors()), 11,
                                 WBText::Role::warning);
        names->setTextFormat(Qt::PlainText);
        notice->addContent(names);
        auto *guidance = new WBText(QString::fromStdString(m_model->sources().storageRecoveryInstructions()), 11,
                                    WBText::Role::text);
        notice->addContent(guidance);
        auto *open = new WBButton(QStringLiteral("打开 AI 数据目录"));
        connect(open, &WBButton::clicked, this, [this] { m_model->sources().openDataDirectory(); });
        notice->addContent(open);
        column->addWidget(notice);
        column->addSpacing(12);
    }

    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(1, 12, cards);
    columns->addWidget(makeQuotaCard(AIProvider::codex, true));
    columns->addWidget(makeQuotaCard(AIProvider::claude, true));
    column->addWidget(cards);
    column->addSpacing(20);
    column->addWidget(makeTokenActivity());
    return section;
}

QWidget *AIUsageModuleView::makeTokenActivity()
{
    const ZazovoruVoda::Date now =
        m_environment.clock != nullptr ? m_environment.clock->now() : ZazovoruVoda::Date::now();
    const AIUsagePeriod period = m_model->selectedPeriod();
    const auto records = m_model->tokens().periodRecords(m_model->selectedProvider(), period, now, false);
    const AITokenHistorySelection selection = AITokenHistorySelection::make(records, {}, m_model->selectedProvider());
    const bool wide = m_contentWidth >= kWideContentWidth;

    auto *block = new QWidget;
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header row: what the records are, and the two filters the whole section follows.
    auto *header = new QWidget;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(5);
    auto *title = new WBText(QStringLiteral("本机 Token 活动"), 13, WBText::Role::ink, false);
    title->setMedium(true);
    heading->addWidget(title);
    heading->addWidget(
        new WBText(QStringLiteral("当前筛选下的本机记录，不计入订阅额度"), 11, WBText::Role::secondary, false));
    headerRow->addLayout(heading);
    headerRow->addStretch(1);
    headerRow->addSpacing(8);
    const int providerValue = m_model->selectedProvider() ? int(*m_model->selectedProvider()) : -1;
    auto *source =
        new WBSelect(QStringLiteral("AI 来源"), providerValue,
                     {{-1, QStringLiteral("全部来源")}, {0, QStringLiteral("Codex")}, {1, QStringLiteral("Claude")}});
    source->setObjectName(QStringLiteral("qz.ai.filter.source"));
    source->setFixedWidth(112);
    connect(source, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        const int chosen = value.toInt();
        m_model->setSelectedProvider(chosen < 0 ? std::nullopt : std::optional<AIProvider>(AIProvider(chosen)));
    });
    auto *periodChoice = new WBSelect(QStringLiteral("记录范围"), int(period),
                                      {{0, utf8(ZazovoruVoda::title(AIUsagePeriod::today))},
                                       {1, utf8(ZazovoruVoda::title(AIUsagePeriod::week))},
                                       {2, utf8(ZazovoruVoda::title(AIUsagePeriod::month))}});
    periodChoice->setObjectName(QStringLiteral("qz.ai.filter.period"));
    periodChoice->setFixedWidth(112);
    connect(periodChoice, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { m_model->setSelectedPeriod(AIUsagePeriod(value.toInt())); });
    headerRow->addWidget(source, 0, Qt::AlignVCenter);
    headerRow->addWidget(periodChoice, 0, Qt::AlignVCenter);
    column->addWidget(header);
    column->addSpacing(12);

    // The token card: the total, its four parts, the bars of the period and what the pointer picks on them.
    auto *card = new WBCard(QStringLiteral("Token 总量"), QStringLiteral("chart.bar.xaxis"), 0);
    card->setObjectName(QStringLiteral("qz.ai.overview.tokens"));
    auto *summary = new QWidget;
    if (wide)
        summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QBoxLayout *summaryRow = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(summary))
                                  : static_cast<QBoxLayout *>(new QVBoxLayout(summary));
    summaryRow->setContentsMargins(0, 2, 0, 0);
    summaryRow->setSpacing(wide ? 14 : 10);
    summaryRow->addWidget(tokenFigure(selection.grandTotal()), 0, wide ? Qt::AlignVCenter : Qt::AlignLeft);
    if (wide)
        summaryRow->addStretch(1);
    summaryRow->addWidget(tokenPartsGrid(selection.totals, wide), 0, wide ? Qt::AlignVCenter : Qt::AlignLeft);
    card->addContent(summary);

    AITokenChart::Inputs chartInputs;
    chartInputs.buckets =
        ZazovoruVoda::AIUsageAggregation::buckets(records, period, now, ZazovoruVoda::Calendar::current());
    chartInputs.period = period;
    chartInputs.timeZone = ZazovoruVoda::Calendar::current().timeZoneIdentifier();
    const bool hasRecords = !records.empty();
    auto *chart = new AITokenChart(chartInputs, m_selectedBucket, m_environment.expanded ? 170 : 110);
    auto *chartRoom = new QWidget;
    chartRoom->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *chartColumn = new QVBoxLayout(chartRoom);
    chartColumn->setContentsMargins(0, 16, 0, 0);
    chartColumn->setSpacing(8);
    chartColumn->addWidget(chart);
    auto *footnote = new WBText(
        AITokenChart::footnote(chartInputs.buckets, hasRecords, m_selectedBucket, period, chartInputs.timeZone), 11,
        WBText::Role::secondary, false);
    footnote->setObjectName(QStringLiteral("qz.ai.tokens.footnote"));
    chartColumn->addWidget(new SteadyLine(footnote, std::max(16, footnote->sizeHint().height())));
    card->addContent(chartRoom);
    // The pointer's pick is page state: the footnote follows it at once, the section is not rebuilt.
    chart->setOnSelection([this, footnote, buckets = chartInputs.buckets, hasRecords, period,
                           zone = chartInputs.timeZone](std::optional<ZazovoruVoda::Date> picked) {
        m_selectedBucket = picked;
        footnote->setText(AITokenChart::footnote(buckets, hasRecords, picked, period, zone));
    });
    m_tokenChart = chart;
    auto *open = button(QStringLiteral("查看 Token 记录"), QStringLiteral("clock.arrow.circlepath"),
                        QStringLiteral("qz.ai.open.history"), WBQuietButtonStyle());
    connect(open, &WBButton::clicked, this, [this] { m_model->navigate(AIUsageDestination::history()); });
    card->addContent(open);

    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(wide ? 1.55 : 1.25, 12, cards);
    columns->addWidget(card);
    columns->addWidget(makeModelDistribution(AIModelDistribution::make(records, m_model->sources().prices())));
    column->addWidget(cards);
    column->addSpacing(12);

    // The three newest records of the filter.
    auto *recent = new WBCard(QStringLiteral("最近活动"), QStringLiteral("clock.arrow.circlepath"), 0);
    recent->setObjectName(QStringLiteral("qz.ai.overview.recent"));
    std::vector<ZazovoruVoda::AITokenRecord> newest = records;
    std::sort(newest.begin(), newest.end(), [](const auto &a, const auto &b) { return b.timestamp < a.timestamp; });
    if (newest.size() > 3)
        newest.resize(3);
    recent->addContent(new AITokenTable(newest, !wide, timeZone()));
    auto *all =
        button(QStringLiteral("全部活动记录"), QString(), QStringLiteral("qz.ai.open.activity"), WBQuietButtonStyle());
    connect(all, &WBButton::clicked, this, [this] { m_model->navigate(AIUsageDestination::history()); });
    recent->addContent(all);
    column->addWidget(recent);
    column->addSpacing(12);

    auto *note = new QWidget;
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(8);
    noteRow->addWidget(new WBText(QStringLiteral("仅保存本机计量字段，不保存提示词或对话正文"), 11, WBText::Role::text),
                       1);
    auto *basis = button(QStringLiteral("口径说明"), QString(), QStringLiteral("qz.ai.help"), WBQuietButtonStyle());
    connect(basis, &WBButton::clicked, this, [this] { m_model->presentDialog(ZazovoruVoda::AIUsageDialog::help()); });
    noteRow->addWidget(basis, 0, Qt::AlignVCenter);
    column->addWidget(new WBPageNote(note, QStringLiteral("lock.shield")));
    return block;
}

QWidget *AIUsageModuleView::tokenFigure(std::int64_t total)
{
    auto *figure = new QWidget;
    auto *row = new QHBoxLayout(figure);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const TokenFigure parts = tokenFigureParts(total);
    auto *number = new WBText(parts.number, 24, WBText::Role::ink, false);
    row->addWidget(number, 0, Qt::AlignBottom);
    row->addWidget(new WBText(parts.unit, 11, WBText::Role::secondary, false), 0, Qt::AlignBottom);
    figure->setObjectName(QStringLiteral("qz.ai.tokens.total"));
    figure->setAccessibleName(parts.number + QLatin1Char(' ') + parts.unit);
    return figure;
}

QWidget *AIUsageModuleView::tokenPartsGrid(const ZazovoruVoda::AITokenCounts &counts, bool wide)
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(wide ? 12 : 8);
    layout->setVerticalSpacing(6);
    const std::pair<const char *, std::int64_t> cells[] = {{"输入", counts.input},
                                                           {"输出", counts.output},
                                                           {"缓存读取", counts.cacheRead},
                                                           {"缓存写入", counts.cacheWrite}};
    for (int i = 0; i < 4; ++i) {
        auto *cell = new QWidget;
        auto *cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(0, 0, 0, 0);
        cellRow->setSpacing(6);
        cellRow->addWidget(new WBText(QString::fromUtf8(cells[i].first), 11, WBText::Role::secondary, false));
        cellRow->addWidget(new WBText(compactTokenCount(cells[i].second), 11, WBText::Role::text, false));
        cellRow->addStretch(1);
        layout->addWidget(cell, i / 2, i % 2, Qt::AlignLeft);
    }
    grid->setObjectName(QStringLiteral("qz.ai.tokens.parts"));
    return grid;
}

QWidget *AIUsageModuleView::makeModelDistribution(const AIModelDistribution &distribution)
{
    auto *card = new WBCard(QStringLiteral("模型分布"), QStringLiteral("square.stack.3d.up"), 8);
    card->setObjectName(QStringLiteral("qz.ai.overview.models"));
    if (distribution.rows.empty()) {
        auto *empty = new WBText(QStringLiteral("读取到有效计量记录后显示模型组成。"), 11, WBText::Role::secondary);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(112);
        card->addContent(empty);
    }
    for (std::size_t i = 0; i < std::min(distribution.rows.size(), AIModelDistribution::kShownRows); ++i) {
        const auto &row = distribution.rows[i];
        auto *share = new QWidget;
        auto *shareColumn = new QVBoxLayout(share);
        shareColumn->setContentsMargins(0, 0, 0, 12);
        shareColumn->setSpacing(7);
        auto *line = new QHBoxLayout;
        line->setSpacing(5);
        auto *name = new WBText(QString::fromStdString(row.name), 11, WBText::Role::text, false);
        name->setTextFormat(Qt::PlainText);
        name->setToolTip(name->text());
        line->addWidget(name, 1);
        line->addWidget(new WBText(QLocale().toString(distribution.share(row) * 100, 'f', 0) + QLatin1Char('%'), 11,
                                   WBText::Role::secondary, false));
        shareColumn->addLayout(line);
        shareColumn->addWidget(new WBProgress(distribution.share(row)));
        share->setObjectName(QStringLiteral("qz.ai.overview.models.") + QString::fromStdString(row.name));
        card->addContent(share);
    }
    if (distribution.rows.size() > AIModelDistribution::kShownRows) {
        auto *more = new WBButton(QStringLiteral("另有 %1 个模型，查看全部记录")
                                      .arg(distribution.rows.size() - AIModelDistribution::kShownRows),
                                  WBQuietButtonStyle());
        more->setObjectName(QStringLiteral("qz.ai.overview.models.more"));
        connect(more, &WBButton::clicked, this, [this] { m_model->navigate(AIUsageDestination::history()); });
        card->addContent(more);
    }
    const bool priced = distribution.pricedRecords > 0;
    card->addContent(
        AIDialogFields::factRow(QStringLiteral("API 等价估算"),
                                priced ? QLocale().toCurrencyString(distribution.estimatedCost, QStringLiteral("USD "))
                                       : QStringLiteral("未配置单价")));
    card->addContent(new WBText(priced ? QStringLiteral("单价覆盖 %1/%2 条；估算不代表账户账单。")
                                             .arg(distribution.pricedRecords)
                                             .arg(distribution.recordCount)
                                       : QStringLiteral("尚未配置单价，不代表账户账单。"),
                                11, WBText::Role::secondary));
    auto *manage = button(QStringLiteral("管理模型单价"), QStringLiteral("tablecells"),
                          QStringLiteral("qz.ai.overview.models.prices"));
    connect(manage, &WBButton::clicked, this, [this] { m_model->navigate(AIUsageDestination::prices()); });
    card->addContent(manage);
    return card;
}

QWidget *AIUsageModuleView::makeProviderDetail(AIProvider provider)
{
    const QString name = utf8(ZazovoruVoda::displayName(provider));
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *alert = button(QStringLiteral("提醒设置"), QStringLiteral("bell"), QStringLiteral("qz.ai.alert"));
    connect(alert, &WBButton::clicked, this, [this] { m_model->presentDialog(ZazovoruVoda::AIUsageDialog::alert()); });
    column->addWidget(backHeader(name + QStringLiteral(" 用量"), QStringLiteral("账户额度、重置时间与本机用量"),
                                 trailingRow({alert})));
    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(1, 12, cards);
    const QString key = provider == AIProvider::codex ? QStringLiteral("codex") : QStringLiteral("claude");
    // A wide page gives both cards the taller floor of the expanded layout.
    const int cardFloor = m_environment.expanded || m_contentWidth > kExpandedContentWidth ? 288 : 284;
    QWidget *quota = makeQuotaCard(provider, false);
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
    connect(sources, &WBButton::clicked, this, [this] { m_model->openSources(false); });
    headingRow->addWidget(sources, 0, Qt::AlignVCenter);
    facts->addContent(heading);
    const auto summary = AIUsagePageNavigation::providerSummary(*m_model, provider);
    facts->addContent(AIDialogFields::factRow(QStringLiteral("状态"), utf8(ZazovoruVoda::title(summary.state))));
    facts->addContent(AIDialogFields::factRow(QStringLiteral("来源"), utf8(summary.sourceText())));
    facts->addContent(AIDialogFields::factRow(QStringLiteral("会员"), QString::fromStdString(summary.planText())));
    if (const auto observed = summary.observedAt())
        facts->addContent(AIDialogFields::factRow(QStringLiteral("读取时间"), readingTimeText(*observed, timeZone())));
    const auto diagnostic = m_model->diagnostics().find(provider);
    auto *detail = new WBText(
        QString::fromStdString(diagnostic != m_model->diagnostics().end() ? diagnostic->second : summary.detail), 11,
        WBText::Role::secondary);
    detail->setTextFormat(Qt::PlainText);
    facts->addContent(detail);
    columns->addWidget(facts);
    column->addWidget(cards);
    if (summary.snapshot && !summary.snapshot->windows().empty()) {
        const auto windows = summary.snapshot->windows();
        // The longest window first until another is chosen: that is the reset people plan around.
        const std::size_t chosen = std::min(m_resetWindow.value_or(windows.size() - 1), windows.size() - 1);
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
            connect(choice, &WBButton::clicked, this, [this, i] {
                m_resetWindow = i;
                scheduleRebuild();
            });
            selectorRow->addWidget(choice);
        }
        selectorRow->addStretch(1);
        resets->addContent(selector);
        auto *details = new UsageResetDetailsView(ZazovoruVoda::UsageResetTime::fromWindow(windows[chosen]),
                                                  m_environment.clock, timeZone(), location());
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
        m_model->claudeLoginRemedy() == ZazovoruVoda::ClaudeLoginRemedy::switchInTerminal) {
        column->addSpacing(12);
        column->addWidget(new ClaudeTerminalSwitchNotice(m_environment.copySwitchCommand));
    }
    return section;
}

QWidget *AIUsageModuleView::makeDailyHistoryCard(AIProvider provider)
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
    if (m_dailyChart && m_dailyChart->inputs().identifier == chart->inputs().identifier)
        chart->restoreFocus(m_dailyChart->hoveredDate(), m_dailyChart->selectedDate());
    m_dailyChart = chart;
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

AIDailyQuotaChart::Inputs AIUsageModuleView::dailyChartInputs(AIProvider provider) const
{
    AIDailyQuotaChart::Inputs inputs;
    inputs.timeZone = timeZone();
    inputs.identifier = provider == AIProvider::codex ? "codex" : "claude";
    const ZazovoruVoda::Calendar calendar(inputs.timeZone);
    const ZazovoruVoda::Date now =
        m_environment.clock != nullptr ? m_environment.clock->now() : ZazovoruVoda::Date::now();
    const ZazovoruVoda::AIQuotaDailyHistory history(m_model->quotaHistory(), provider, now, calendar, 31);
    inputs.series = history.series;
    inputs.days = history.days;
    // Tokens of each day of the range, counted once per model change.
    for (const auto &record : m_model->tokens().records()) {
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

QWidget *AIUsageModuleView::makeSources()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *manual =
        button(QStringLiteral("手动记录"), QStringLiteral("square.and.pencil"), QStringLiteral("qz.ai.manual"));
    connect(manual, &WBButton::clicked, this,
            [this] { m_model->presentDialog(ZazovoruVoda::AIUsageDialog::manual()); });
    auto *alert = button(QStringLiteral("提醒规则"), QStringLiteral("bell"), QStringLiteral("qz.ai.alert"));
    connect(alert, &WBButton::clicked, this, [this] { m_model->presentDialog(ZazovoruVoda::AIUsageDialog::alert()); });
    column->addWidget(backHeader(QStringLiteral("AI 数据来源"), QStringLiteral("本机会话、官方客户端与导入读数"),
                                 trailingRow({manual, alert})));
    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(1, 12, cards);
    for (AIProvider provider : {AIProvider::codex, AIProvider::claude}) {
        const auto &configuration = m_model->sources().configuration(provider);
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
        const auto summary = AIUsagePageNavigation::providerSummary(*m_model, provider);
        auto *detail = new WBText(QString::fromStdString(summary.detail), 11, WBText::Role::text);
        detail->setTextFormat(Qt::PlainText);
        card->addContent(detail);
        const bool enabled = configuration.enabled;
        auto *toggle = new WBButton(enabled ? QStringLiteral("停止读取") : QStringLiteral("开启读取"),
                                    WBButtonStyle(false, false, true));
        toggle->setObjectName(QStringLiteral("qz.ai.source.%1.toggle").arg(raw));
        connect(toggle, &WBButton::clicked, this,
                [this, provider, enabled] { m_model->setSourceEnabled(provider, !enabled); });
        card->addContent(toggle);
        columns->addWidget(card);
    }
    column->addWidget(cards);
    return section;
}

void AIUsageModuleView::deriveHistory()
{
    const ZazovoruVoda::Date now =
        m_environment.clock != nullptr ? m_environment.clock->now() : ZazovoruVoda::Date::now();
    // A new source resets both pages, a new period only the record page.
    if (m_model->selectedProvider() != m_historyProvider) {
        m_historyPage = 0;
        m_monthPage = 0;
    } else if (m_model->selectedPeriod() != m_historyPeriod) {
        m_historyPage = 0;
    }
    m_historyProvider = m_model->selectedProvider();
    m_historyPeriod = m_model->selectedPeriod();
    m_history =
        AITokenHistorySelection::make(m_model->tokens().periodRecords(m_historyProvider, m_historyPeriod, now, true),
                                      m_model->tokens().monthlyTokenHistory(), m_historyProvider);
}

void AIUsageModuleView::setHistoryTab(int tab)
{
    m_historyTab = tab;
    scheduleRebuild();
}

void AIUsageModuleView::setHistoryPage(int page)
{
    m_historyPage = page;
    scheduleRebuild();
}

void AIUsageModuleView::setHistoryPageSize(int size)
{
    m_historyPageSize = size == 16 || size == 32 ? size : 8;
    m_historyPage = 0;
    scheduleRebuild();
}

void AIUsageModuleView::setMonthPage(int page)
{
    m_monthPage = page;
    scheduleRebuild();
}

QWidget *AIUsageModuleView::historyPager(const QString &identifier, const AIListPage &page, std::size_t first,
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
    auto *previous = button(QStringLiteral("上一页"), QString(), identifier + QStringLiteral(".previous"));
    previous->setEnabled(page.shown > 0);
    connect(previous, &WBButton::clicked, this, [show, page] { show(page.shown - 1); });
    auto *next = button(QStringLiteral("下一页"), QString(), identifier + QStringLiteral(".next"));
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

QWidget *AIUsageModuleView::makeHistory()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        backHeader(QStringLiteral("Token 活动记录"), QStringLiteral("仅显示用量元数据；已断开来源的历史仍保留")));
    auto *tabs =
        new WBSegmentedChoice(m_historyTab, {{0, QStringLiteral("用量汇总")}, {1, QStringLiteral("活动明细")}},
                              std::nullopt, QStringLiteral("qz.ai.history.tabs"), QStringLiteral("qz.ai.history.tab."));
    connect(tabs, &WBSegmentedChoice::selectionChanged, this,
            [this](const QVariant &value) { setHistoryTab(value.toInt()); });
    column->addWidget(tabs, 0, Qt::AlignLeft);
    column->addSpacing(12);

    const QString period = utf8(ZazovoruVoda::title(m_historyPeriod));
    const QString count = QString::number(m_history.records.size());
    if (m_historyTab == 0) {
        auto *summary = new WBCard(QStringLiteral("本机 Token 活动"), QStringLiteral("chart.bar.xaxis"), 8);
        summary->setObjectName(QStringLiteral("qz.ai.history.overview"));
        summary->addContent(
            new WBText(count + QStringLiteral(" 条记录 · ") + period, 11, WBText::Role::secondary, false));
        summary->addContent(new WBText(compactTokenCount(m_history.grandTotal()) + QStringLiteral(" Token"), 24,
                                       WBText::Role::ink, false));
        const std::int64_t shareTotal = m_history.shareTotal();
        QStringList shares;
        for (const auto &share : m_history.shares) {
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
        const AIListPage page = AIListPage::fromEnd(m_history.months.size(), 4, m_monthPage);
        if (m_history.months.empty())
            monthly->addContent(new WBText(QStringLiteral("暂无月度记录"), 12, WBText::Role::secondary, false));
        for (std::size_t index = page.end; index > page.first; --index) {
            const auto &month = m_history.months[index - 1];
            monthly->addContent(AIDialogFields::factRow(
                monthLabel(month.month) + QLatin1Char(' ') + utf8(ZazovoruVoda::displayName(month.provider)),
                compactTokenCount(month.tokens.total()) + QStringLiteral(" Token")));
        }
        // Newest first: the page's first summary is the one read first, whatever end of the list it is kept at.
        const std::size_t shownFirst = std::size_t(page.shown) * 4;
        monthly->addContent(historyPager(QStringLiteral("qz.ai.history.months"), page, shownFirst,
                                         shownFirst + (page.end - page.first), m_history.months.size(),
                                         [this](int shown) { setMonthPage(shown); }));
        column->addWidget(monthly);
    } else {
        const AIListPage page = AIListPage::fromStart(m_history.records.size(), m_historyPageSize, m_historyPage);
        auto *details = new WBCard(std::nullopt, std::nullopt, 0);
        details->setObjectName(QStringLiteral("qz.ai.history.details"));
        details->addContent(cardTitle(QStringLiteral("活动明细"), QStringLiteral("clock.arrow.circlepath"),
                                      count + QStringLiteral(" 条记录")));
        // The shown page of the selection, newest first; a page narrower than 800 points takes the compact table.
        const std::vector<ZazovoruVoda::AITokenRecord> shown(m_history.records.begin() + std::ptrdiff_t(page.first),
                                                             m_history.records.begin() + std::ptrdiff_t(page.end));
        auto *table = new AITokenTable(shown, m_contentWidth < kWideContentWidth, timeZone());
        details->addContent(table);
        details->bodyLayout()->addSpacing(12);
        QWidget *pager = historyPager(QStringLiteral("qz.ai.history.records"), page, page.first, page.end,
                                      m_history.records.size(), [this](int shown) { setHistoryPage(shown); });
        auto *size = new WBSelect(
            QStringLiteral("每页条数"), m_historyPageSize,
            {{8, QStringLiteral("每页 8 条")}, {16, QStringLiteral("每页 16 条")}, {32, QStringLiteral("每页 32 条")}});
        size->setObjectName(QStringLiteral("qz.ai.history.page-size"));
        size->setFixedWidth(108);
        size->button()->setAccessibleName(QStringLiteral("每页条数"));
        connect(size, &WBSelect::selectionChanged, this,
                [this](const QVariant &value) { setHistoryPageSize(value.toInt()); });
        static_cast<QHBoxLayout *>(pager->layout())->addWidget(size);
        details->addContent(pager);
        column->addWidget(details);
    }
    if (m_model->tokens().tokenHistoryCapacityLimited()) {
        column->addSpacing(12);
        column->addWidget(new WBPageNote(
            QStringLiteral("历史容量最多 20,000 条，最长保留 31 天。较早记录已移出，当前列表不代表完整账户历史。"),
            QStringLiteral("exclamationmark.triangle")));
    }
    column->addSpacing(12);
    column->addWidget(
        new WBPageNote(QStringLiteral("仅保存本机计量字段，不保存提示词或对话正文"), QStringLiteral("lock.shield")));
    return section;
}

QWidget *AIUsageModuleView::makePrices()
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        backHeader(QStringLiteral("模型单价"), QStringLiteral("用于估算 API 等价费用，单位 USD / 百万 Token")));
    auto *card = new WBCard(QStringLiteral("已保存的单价"), QStringLiteral("tablecells"), 0);
    card->setObjectName(QStringLiteral("qz.ai.prices"));
    if (m_model->sources().prices().empty())
        card->addContent(new WBText(QStringLiteral("尚未保存单价"), 12, WBText::Role::secondary, false));
    for (const auto &price : m_model->sources().prices()) {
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
                [this, id] { m_model->presentDialog(ZazovoruVoda::AIUsageDialog::removePrice(id)); });
        layout->addWidget(remove);
        card->addContent(row);
    }
    column->addWidget(card);
    return section;
}

} // namespace QuorvelDarireri
