/*
 * Builds the token section once, in the constructor: one set of filtered records and one instant
 * feed the total, its four parts, the chart, the model shares and the newest rows, so these
 * figures describe the same data. Clicks and filter choices only write to the model's navigation
 * or dialogs, and no code here refreshes a section that is already built. The one change made in
 * place is the pointer's pick on the chart, which goes to the page and the footnote. The static
 * pieces take what they need as arguments and touch no view, so other pages can place them too.
 */
#include "QuorvelDarireri/AIUsagePage/AITokenActivityView.h"

#include "QuorvelDarireri/AIUsage/AIUsageModel.h"
#include "QuorvelDarireri/AIUsagePage/AIActionCard.h"
#include "QuorvelDarireri/AIUsagePage/AICardTitle.h"
#include "QuorvelDarireri/AIUsagePage/AIModelDistribution.h"
#include "QuorvelDarireri/AIUsagePage/AITokenChart.h"
#include "QuorvelDarireri/AIUsagePage/AITokenHistorySelection.h"
#include "QuorvelDarireri/AIUsagePage/AITokenTable.h"
#include "QuorvelDarireri/AIUsagePage/AITokenText.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageModuleView.h"
#include "QuorvelDarireri/AIUsagePage/AIUsageSectionKit.h"
#include "QuorvelDarireri/AIUsagePage/AIWeightedColumns.h"
#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBText.h"
#include "QuorvelDarireri/DesignKit/WorkbenchDecoration.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"

#include "ZazovoruVoda/AIUsage/AIUsageAggregation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

using ZazovoruVoda::AIProvider;
using ZazovoruVoda::AIUsageDestination;
using ZazovoruVoda::AIUsagePeriod;

namespace {

/// The one-point line between the model rows and the estimate.
class AIModelsSeparator final : public QWidget
{
public:
    // The fixed height of one point with an expanding width makes the layout stretch the line
    // sideways and never give it spare height.
    AIModelsSeparator()
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    // The colour is looked up on each paint and not stored, so a changed palette shows with the
    // next repaint.
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), WorkbenchEnvironment::paletteOf(this).separator());
    }
};

} // namespace

// The order matters at the start: instant, period, records and selection are read first, because
// each card below is filled from them. Widgets are created without a parent and get their owner
// when they are placed in the section, so nothing is deleted here. The click handlers capture this
// view and the filters capture the model by reference, so the model must outlive the section.
AITokenActivityView::AITokenActivityView(AIUsageModuleView &page, AIUsageModel &model) : m_page(page), m_model(model)
{
    // The environment may carry no clock, and then the system time serves. The instant is taken
    // once and used for both the record query and the buckets; two separate readings around
    // midnight could select the records of one day and cut the bars for the next.
    const ZazovoruVoda::Date now =
        m_page.environment().clock != nullptr ? m_page.environment().clock->now() : ZazovoruVoda::Date::now();
    const AIUsagePeriod period = m_model.navigation().selectedPeriod();
    // An empty provider stands for all sources, the same meaning the source filter gives it.
    const auto records = m_model.tokens().periodRecords(m_model.navigation().selectedProvider(), period, now, false);
    const AITokenHistorySelection selection =
        AITokenHistorySelection::make(records, {}, m_model.navigation().selectedProvider());
    // The width is judged once per build. It decides the summary's direction, the column weights
    // and the form of the newest records' table, so these three switch together.
    const bool wide = m_page.contentWidth() >= AIUsageModuleView::kWideContentWidth;

    QVBoxLayout *column = AIUsageSectionKit::sectionColumn(this);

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
    headerRow->addWidget(filters(m_model), 0, Qt::AlignVCenter);
    column->addWidget(header);
    column->addSpacing(12);

    // The token card: the total, its four parts, the bars of the period and what the pointer picks on them. The
    // whole card opens the token history.
    auto *card = new AIActionCard(QStringLiteral("查看 Token 记录"),
                                  [this] { m_model.navigation().navigate(AIUsageDestination::history()); });
    card->setObjectName(QStringLiteral("qz.ai.overview.tokens"));
    card->addContent(new AICardTitle(QStringLiteral("Token 总量"), QStringLiteral("chart.bar.xaxis")));
    auto *summary = new QWidget;
    // Side by side, the summary has to fill the card, or the stretch between figure and parts
    // would have no room to push the parts to the right edge. Stacked, both simply stand at the
    // left.
    if (wide)
        summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The casts are needed because the two layout classes are siblings: a conditional expression
    // finds no common pointer type for them until both are the shared base.
    QBoxLayout *summaryRow = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(summary))
                                  : static_cast<QBoxLayout *>(new QVBoxLayout(summary));
    summaryRow->setContentsMargins(0, 2, 0, 0);
    summaryRow->setSpacing(wide ? 14 : 10);
    summaryRow->addWidget(tokenFigure(selection.grandTotal()), 0, wide ? Qt::AlignVCenter : Qt::AlignLeft);
    if (wide)
        summaryRow->addStretch(1);
    summaryRow->addWidget(tokenPartsGrid(selection.totals, wide), 0, wide ? Qt::AlignVCenter : Qt::AlignLeft);
    card->addContent(summary);

    // The buckets are cut with the current calendar and the labels are written in that same
    // calendar's time zone. With a different zone, a bar covering one local hour would be labelled
    // with another.
    AITokenChart::Inputs chartInputs;
    chartInputs.buckets =
        ZazovoruVoda::AIUsageAggregation::buckets(records, period, now, ZazovoruVoda::Calendar::current());
    chartInputs.period = period;
    chartInputs.timeZone = ZazovoruVoda::Calendar::current().timeZoneIdentifier();
    // Kept apart from the buckets because the footnote needs it when nothing is picked: it chooses
    // between the hint to pick a period and the message that there are no records.
    const bool hasRecords = !records.empty();
    // The page's remembered pick is passed in, so a rebuilt section shows the same bar highlighted
    // as before.
    auto *chart = new AITokenChart(chartInputs, m_page.selectedBucket(), m_page.environment().expanded ? 170 : 110);
    auto *chartRoom = new QWidget;
    chartRoom->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *chartColumn = new QVBoxLayout(chartRoom);
    chartColumn->setContentsMargins(0, 16, 0, 0);
    chartColumn->setSpacing(8);
    chartColumn->addWidget(chart);
    auto *footnote = new WBText(
        AITokenChart::footnote(chartInputs.buckets, hasRecords, m_page.selectedBucket(), period, chartInputs.timeZone),
        11, WBText::Role::secondary, false);
    footnote->setObjectName(QStringLiteral("qz.ai.tokens.footnote"));
    // The line is given 16 points, or the text's own height where that is larger: a hint of 14
    // gives 16, a hint of 19 gives 19.
    chartColumn->addWidget(new AISteadyLine(footnote, std::max(16, footnote->sizeHint().height())));
    card->addContent(chartRoom);
    // The pointer's pick is page state: the footnote follows it at once, the section is not rebuilt.
    chart->setOnSelection([this, footnote, buckets = chartInputs.buckets, hasRecords, period,
                           zone = chartInputs.timeZone](std::optional<ZazovoruVoda::Date> picked) {
        // This runs long after the constructor has returned, which is why buckets, period and zone
        // are captured as copies. The text comes from the same function as the first footnote, so
        // a cleared pick brings back the initial hint.
        m_page.setSelectedBucket(picked);
        footnote->setText(AITokenChart::footnote(buckets, hasRecords, picked, period, zone));
    });
    m_page.setTokenChart(chart);

    auto *cards = new QWidget;
    auto *columns = new AIWeightedColumns(wide ? 1.55 : 1.25, 12, cards);
    columns->addWidget(card);
    // The shares are computed from the very records behind the total beside them; only the prices
    // come from elsewhere.
    columns->addWidget(makeModelDistribution(AIModelDistribution::make(records, m_model.sources().prices())));
    column->addWidget(cards);
    column->addSpacing(12);

    // The three newest records of the filter; the card opens them all.
    auto *recent = new AIActionCard(QStringLiteral("全部活动记录"),
                                    [this] { m_model.navigation().navigate(AIUsageDestination::history()); });
    recent->setObjectName(QStringLiteral("qz.ai.overview.recent"));
    recent->addContent(new AICardTitle(QStringLiteral("最近活动"), QStringLiteral("clock.arrow.circlepath")));
    // The sort works on a copy, as the records themselves are const and keep the order they were
    // delivered in.
    std::vector<ZazovoruVoda::AITokenRecord> newest = records;
    // Newest first. The stable sort leaves records with equal timestamps in their delivered order,
    // so ties don't depend on the sorting algorithm. Times 10, 30, 20, 40 become 40, 30, 20, 10
    // and the cut below keeps 40, 30, 20.
    std::stable_sort(newest.begin(), newest.end(),
                     [](const auto &a, const auto &b) { return b.timestamp < a.timestamp; });
    // The check makes this a cut only: resizing a list of two to three would append a default-made
    // record and show it as a row.
    if (newest.size() > 3)
        newest.resize(3);
    recent->addContent(new AITokenTable(newest, !wide, m_page.timeZone()));
    column->addWidget(recent);
    column->addSpacing(12);
    column->addWidget(privacyNote(m_model));
}

// Both selects receive the model's current values in their constructors, before the handlers are
// connected, so building the row does not write to the model. The row is the context of the
// connections, which end when it is destroyed; the model is held by reference and must live at
// least as long.
QWidget *AITokenActivityView::filters(AIUsageModel &model)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The select works with plain integers, so "no provider" needs a value of its own, -1. The
    // entries 0 and 1 must equal the enumerator values of Codex and Claude, since the handler
    // casts them straight back; reordering the enum would silently swap the filters.
    const int providerValue = model.navigation().selectedProvider() ? int(*model.navigation().selectedProvider()) : -1;
    auto *source =
        new WBSelect(QStringLiteral("AI 来源"), providerValue,
                     {{-1, QStringLiteral("全部来源")}, {0, QStringLiteral("Codex")}, {1, QStringLiteral("Claude")}});
    source->setObjectName(QStringLiteral("qz.ai.filter.source"));
    source->setFixedWidth(112);
    QObject::connect(source, &WBSelect::selectionChanged, row, [&model](const QVariant &value) {
        // Reverses the mapping above: -1 becomes an empty optional and clears the filter, while 1
        // becomes the provider with value 1.
        const int chosen = value.toInt();
        model.navigation().setSelectedProvider(chosen < 0 ? std::nullopt
                                                          : std::optional<AIProvider>(AIProvider(chosen)));
    });
    // The values 0, 1 and 2 have to match the enumerators today, week and month, because both the
    // current value and the handler's result are bare casts.
    auto *periodChoice = new WBSelect(QStringLiteral("记录范围"), int(model.navigation().selectedPeriod()),
                                      {{0, utf8(ZazovoruVoda::title(AIUsagePeriod::today))},
                                       {1, utf8(ZazovoruVoda::title(AIUsagePeriod::week))},
                                       {2, utf8(ZazovoruVoda::title(AIUsagePeriod::month))}});
    periodChoice->setObjectName(QStringLiteral("qz.ai.filter.period"));
    periodChoice->setFixedWidth(112);
    QObject::connect(periodChoice, &WBSelect::selectionChanged, row, [&model](const QVariant &value) {
        // The cast is unchecked and relies on the value being one of the three listed entries.
        model.navigation().setSelectedPeriod(AIUsagePeriod(value.toInt()));
    });
    layout->addWidget(source, 0, Qt::AlignVCenter);
    layout->addWidget(periodChoice, 0, Qt::AlignVCenter);
    return row;
}

QWidget *AITokenActivityView::privacyNote(AIUsageModel &model)
{
    auto *note = new QWidget;
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(8);
    noteRow->addWidget(new WBText(QStringLiteral("仅保存本机计量字段，不保存提示词或对话正文"), 11, WBText::Role::text),
                       1);
    auto *basis = AIUsageSectionKit::button(QStringLiteral("口径说明"), QString(), QStringLiteral("qz.ai.help"),
                                            WBQuietButtonStyle());
    // The note is the connection's context, so the handler goes away with it; the model is
    // captured by reference and has to outlive the note.
    QObject::connect(basis, &WBButton::clicked, note,
                     [&model] { model.dialogs().presentDialog(ZazovoruVoda::AIUsageDialog::help()); });
    noteRow->addWidget(basis, 0, Qt::AlignVCenter);
    return new WBPageNote(note, QStringLiteral("lock.shield"));
}

// The number and its unit come from one split of the total, so the scale of the number always
// belongs to the unit beside it.
QWidget *AITokenActivityView::tokenFigure(std::int64_t total)
{
    auto *figure = new QWidget;
    auto *row = new QHBoxLayout(figure);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const TokenFigure parts = tokenFigureParts(total);
    auto *number = new WBText(parts.number, 24, WBText::Role::ink, false);
    row->addWidget(number, 0, Qt::AlignBottom);
    // If the number's font reaches 6 below its baseline and the unit's font 3, the unit gets a
    // bottom margin of 3; the lower bound of 0 keeps the margin from turning negative.
    auto *unit = new WBText(parts.unit, 11, WBText::Role::secondary, false);
    // On the number's baseline: both stand on the row's bottom, the unit lifted by what the larger font reaches
    // further below its baseline.
    unit->setContentsMargins(
        0, 0, 0, std::max(0, QFontMetrics(number->font()).descent() - QFontMetrics(unit->font()).descent()));
    row->addWidget(unit, 0, Qt::AlignBottom);
    figure->setObjectName(QStringLiteral("qz.ai.tokens.total"));
    // The container carries number and unit as one name, so 12 and "K Token" are announced
    // together as "12 K Token".
    figure->setAccessibleName(parts.number + QLatin1Char(' ') + parts.unit);
    return figure;
}

QWidget *AITokenActivityView::tokenPartsGrid(const ZazovoruVoda::AITokenCounts &counts, bool wide)
{
    auto *grid = new QWidget;
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(wide ? 12 : 8);
    layout->setVerticalSpacing(6);
    // The order of this array is the layout: the first two entries form the upper row, the last
    // two the lower.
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
        // Index 2 lands in row 1, column 0, which puts cache reads under input; index 3 puts cache
        // writes under output.
        layout->addWidget(cell, i / 2, i % 2, Qt::AlignLeft);
    }
    grid->setObjectName(QStringLiteral("qz.ai.tokens.parts"));
    return grid;
}

// Rows are drawn in the order the distribution holds them, up to its limit, then a button for the
// rest and finally the estimate. The separator and the estimate appear even when there are no
// rows.
QWidget *AITokenActivityView::makeModelDistribution(const AIModelDistribution &distribution)
{
    // The whole card opens the price table; the button under the rows opens the token history.
    auto *card = new AIActionCard(QStringLiteral("管理模型单价"),
                                  [this] { m_model.navigation().navigate(AIUsageDestination::prices()); });
    card->setObjectName(QStringLiteral("qz.ai.overview.models"));
    card->addContent(new AICardTitle(QStringLiteral("模型分布"), QStringLiteral("square.stack.3d.up")));
    // With no rows, the loop and the button for further models below are both skipped by their own
    // conditions, so no early return is needed.
    if (distribution.rows.empty()) {
        auto *empty = new WBText(QStringLiteral("读取到有效计量记录后显示模型组成。"), 11, WBText::Role::secondary);
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(112);
        empty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        card->addContent(empty);
    }
    for (std::size_t i = 0; i < std::min(distribution.rows.size(), AIModelDistribution::kShownRows); ++i) {
        const auto &row = distribution.rows[i];
        auto *share = new QWidget;
        share->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto *shareColumn = new QVBoxLayout(share);
        shareColumn->setContentsMargins(0, 0, 0, 12);
        shareColumn->setSpacing(7);
        auto *line = new QHBoxLayout;
        line->setSpacing(5);
        auto *name = new WBText(QString::fromStdString(row.name), 11, WBText::Role::text, false);
        // The name comes from recorded data. Fixing the format to plain text shows any markup
        // characters in it literally.
        name->setTextFormat(Qt::PlainText);
        name->setToolTip(name->text());
        // An ignored width hint lets a long name shrink to the room left beside the percentage,
        // where its natural width would widen the whole card. The tooltip still gives the full
        // name.
        name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(name, 1);
        // The share is a fraction: 0.424 is shown as 42%. Each row is rounded on its own, so three
        // rows of one third read 33% each and add up to 99, and a share below half a percent reads
        // 0%.
        line->addWidget(new WBText(QLocale().toString(distribution.share(row) * 100, 'f', 0) + QLatin1Char('%'), 11,
                                   WBText::Role::secondary, false));
        shareColumn->addLayout(line);
        auto *bar = new WBProgress(distribution.share(row));
        shareColumn->addWidget(bar);
        // The figure above reads the share rounded to a whole percent; the bar only draws it, so a screen reader
        // hears the share once and never a second reading cut down to the percent below.
        WorkbenchDecoration::hideFromAccessibility(bar);
        // The model name makes the object name distinct for each row.
        share->setObjectName(QStringLiteral("qz.ai.overview.models.") + QString::fromStdString(row.name));
        card->addContent(share);
    }
    if (distribution.rows.size() > AIModelDistribution::kShownRows) {
        auto *more = new WBButton(QStringLiteral("另有 %1 个模型，查看全部记录")
                                      .arg(distribution.rows.size() - AIModelDistribution::kShownRows),
                                  WBQuietButtonStyle());
        more->setObjectName(QStringLiteral("qz.ai.overview.models.more"));
        connect(more, &WBButton::clicked, this,
                [this] { m_model.navigation().navigate(AIUsageDestination::history()); });
        card->addContent(more);
        card->bodyLayout()->addSpacing(8);
    }
    card->addContent(new AIModelsSeparator);
    card->bodyLayout()->addSpacing(12);
    // One priced record is enough to show an amount; the line under it then tells how much is
    // covered. With none, a text replaces the amount, so missing prices are not mistaken for a
    // cost of zero.
    const bool priced = distribution.pricedRecords > 0;
    auto *cost = new QWidget;
    cost->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *costRow = new QHBoxLayout(cost);
    costRow->setContentsMargins(0, 0, 0, 0);
    costRow->setSpacing(8);
    costRow->addWidget(new WBText(QStringLiteral("API 等价估算"), 11, WBText::Role::secondary, false), 0,
                       Qt::AlignBottom);
    costRow->addStretch(1);
    // The currency symbol is given explicitly, so the locale shapes the number but does not
    // replace the dollar with its own currency.
    auto *value = new WBText(priced ? QLocale().toCurrencyString(distribution.estimatedCost, QStringLiteral("USD "))
                                    : QStringLiteral("未配置单价"),
                             13, WBText::Role::ink, false);
    value->setMedium(true);
    value->setObjectName(QStringLiteral("qz.ai.overview.models.cost"));
    costRow->addWidget(value, 0, Qt::AlignBottom);
    card->addContent(cost);
    card->bodyLayout()->addSpacing(7);
    // With 8 priced records out of 10 this reads 8/10. The arguments fill the lowest placeholder
    // first, so their order has to stay priced, then all.
    card->addContent(new WBText(priced ? QStringLiteral("单价覆盖 %1/%2 条；估算不代表账户账单。")
                                             .arg(distribution.pricedRecords)
                                             .arg(distribution.recordCount)
                                       : QStringLiteral("尚未配置单价，不代表账户账单。"),
                                11, WBText::Role::secondary));
    return card;
}

} // namespace QuorvelDarireri
