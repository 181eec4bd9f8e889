#include "QuorvelDarireri/NetworkPage/NetworkPeriodCard.h"

#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/UsageResetLabel.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSeriesColours.h"
#include "QuorvelDarireri/DeviceStatus/DeviceReadingView.h"
#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace QuorvelDarireri {

namespace Views = NetworkPageViews;

NetworkPeriodCardShape NetworkPeriodCardShape::of(const NetworkPeriodFigures &figures, double contentWidth)
{
    NetworkPeriodCardShape shape;
    shape.metrics = NetworkCardMetrics::forContentWidth(contentWidth);
    // Below the width of the figures column, its gap and a daily chart worth reading, the chart goes under them.
    shape.stacked = contentWidth - 28 < shape.metrics.figuresWidth + shape.metrics.periodSpacing + 280;
    shape.showsPercent = !figures.percentText.isEmpty();
    shape.showsUsageBar = figures.showsUsageBar;
    shape.showsBudgetRow = figures.showsBudgetRow;
    shape.showsBudgetTrailing = figures.showsBudgetRow && !figures.budgetTrailing.isEmpty();
    shape.footerEnd = figures.footerEnd;
    return shape;
}

NetworkPeriodCard::NetworkPeriodCard(const NetworkPeriodCardShape &shape, const ThemePalette &palette,
                                     UsageResetClock *clock, QWidget *parent)
    : CardSurface(parent), m_shape(shape), m_palette(palette), m_clock(clock)
{
    setObjectName(QStringLiteral("qz.network.period-card"));
    auto *column = Views::cardFrame(this);

    // The header row stands at least 32 points high, whatever its title and link measure.
    auto *headerRow = new QWidget;
    headerRow->setObjectName(QStringLiteral("qz.network.period-header"));
    headerRow->setMinimumHeight(32);
    headerRow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    header->addWidget(Views::cardTitle(QStringLiteral("calendar"), QStringLiteral("周期流量"), palette));
    m_header = Views::text(QString(), 11, palette.secondaryText());
    header->addWidget(m_header);
    header->addStretch(1);
    auto *records = new WBButton(QStringLiteral("流量历史"), WBButtonStyle(false, false, true));
    records->setLabel(WBButtonLabel{QStringLiteral("流量历史"), QStringLiteral("chevron.right"), {}, {}});
    records->setObjectName(QStringLiteral("qz.action.network.records"));
    connect(records, &WBButton::clicked, this, &NetworkPeriodCard::recordsRequested);
    header->addWidget(records);
    m_records = records;
    column->addWidget(headerRow);

    auto *figuresColumn = new QWidget;
    auto *figuresLayout = new QVBoxLayout(figuresColumn);
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    figuresLayout->setSpacing(8);
    auto *status = new QHBoxLayout;
    status->addWidget(Views::text(QStringLiteral("本周期已记录"), 11, palette.text()));
    status->addStretch(1);
    m_status = Views::text(QString(), 11, palette.secondaryText());
    m_status->setObjectName(QStringLiteral("qz.network.period-status"));
    status->addWidget(m_status);
    figuresLayout->addLayout(status);
    auto *totalRow = new QHBoxLayout;
    totalRow->setSpacing(4);
    m_total = new DeviceReadingView(QStringLiteral("—"), 30);
    m_total->setObjectName(QStringLiteral("qz.network.period-total"));
    // The reading and the percent share the foot of their lines, as near their one baseline as two sizes come.
    totalRow->addWidget(m_total, 0, Qt::AlignBottom);
    totalRow->addStretch(1);
    if (shape.showsPercent) {
        m_percent = Views::text(QString(), 11, palette.secondaryText());
        m_percent->setContentsMargins(0, 0, 0, 5);
        totalRow->addWidget(m_percent, 0, Qt::AlignBottom);
    }
    figuresLayout->addLayout(totalRow);
    if (shape.showsUsageBar) {
        m_usageBar = new Views::UsageBar;
        m_usageBar->setObjectName(QStringLiteral("qz.network.period-usage"));
        figuresLayout->addWidget(m_usageBar);
    }
    if (shape.showsBudgetRow) {
        auto *budgetRow = new QHBoxLayout;
        m_budget = Views::text(QString(), 11, palette.secondaryText());
        budgetRow->addWidget(m_budget);
        budgetRow->addStretch(1);
        if (shape.showsBudgetTrailing) {
            m_budgetTrailing = Views::text(QString(), 11, palette.secondaryText());
            budgetRow->addWidget(m_budgetTrailing);
        }
        figuresLayout->addLayout(budgetRow);
    }
    // The download and upload rows: a column of their own, 6 apart, 2 below the item above it.
    auto *trafficRows = new QVBoxLayout;
    trafficRows->setContentsMargins(0, 2, 0, 0);
    trafficRows->setSpacing(6);
    m_received = Views::addTrafficRow(trafficRows, QStringLiteral("下载"), palette);
    m_sent = Views::addTrafficRow(trafficRows, QStringLiteral("上传"), palette);
    figuresLayout->addLayout(trafficRows);
    figuresLayout->addStretch(1);
    auto *scope = Views::symbolLabel(QStringLiteral("network"), QString(), 11, palette.secondaryText());
    m_scope = scope->findChild<QLabel *>();
    figuresLayout->addWidget(scope);

    auto *chartColumn = new QWidget;
    auto *chartLayout = new QVBoxLayout(chartColumn);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(12);
    auto *legend = new QHBoxLayout;
    legend->addWidget(Views::text(QStringLiteral("每日已记录流量"), 11, palette.text()));
    legend->addStretch(1);
    // Each key a 7-point rounded square 5 before its word.
    legend->addWidget(Views::seriesKey(QStringLiteral("下载"), palette.accent(), palette.text(), 7, 2, 5));
    legend->addWidget(
        Views::seriesKey(QStringLiteral("上传"), WorkbenchSeriesColours::second(palette), palette.text(), 7, 2, 5));
    chartLayout->addLayout(legend);
    m_bars = new NetworkDailyBars(ZazovoruVoda::DeviceTrafficSummary{});
    m_bars->setFixedHeight(124);
    chartLayout->addWidget(m_bars);
    m_caption = Views::text(QString(), 11, palette.secondaryText());
    m_caption->setWordWrap(true);
    chartLayout->addWidget(m_caption);

    if (shape.stacked) {
        auto *stack = new QVBoxLayout;
        stack->setSpacing(16);
        stack->addWidget(figuresColumn);
        stack->addWidget(chartColumn);
        column->addLayout(stack);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(static_cast<int>(shape.metrics.periodSpacing));
        figuresColumn->setFixedWidth(static_cast<int>(shape.metrics.figuresWidth));
        figuresLayout->setContentsMargins(0, 0, static_cast<int>(shape.metrics.figuresInset), 0);
        row->addWidget(figuresColumn, 0, Qt::AlignTop);
        row->addWidget(Views::separator(palette.separator(), true));
        row->addWidget(chartColumn, 1);
        column->addLayout(row);
    }

    column->addWidget(Views::separator(palette.separator()));
    auto *footer = new QHBoxLayout;
    footer->setSpacing(14);
    auto *coverage = Views::symbolLabel(QStringLiteral("clock"), QString(), 11, palette.secondaryText(), true);
    m_coverage = coverage->findChild<QLabel *>();
    footer->addWidget(coverage, 1, Qt::AlignTop);
    footer->addSpacing(8);
    switch (shape.footerEnd) {
    case NetworkPeriodFigures::FooterEnd::singlePeriod:
        footer->addWidget(Views::text(QStringLiteral("单次周期 · 不重复"), 11, palette.secondaryText()));
        break;
    case NetworkPeriodFigures::FooterEnd::resetTime:
        // Counts down on the shared clock's minutes; its tooltip gives the time in the workbench's zone.
        m_reset = new UsageResetLabel({}, clock, std::string());
        m_reset->setObjectName(QStringLiteral("qz.network.period-reset"));
        footer->addWidget(m_reset, 0, Qt::AlignTop);
        break;
    case NetworkPeriodFigures::FooterEnd::setBudget: {
        auto *inline_ = new WBButton(QStringLiteral("设置预算"), WBQuietButtonStyle());
        inline_->setObjectName(QStringLiteral("qz.action.network.budget-inline"));
        connect(inline_, &WBButton::clicked, this, &NetworkPeriodCard::budgetRequested);
        footer->addWidget(inline_);
        m_footerButton = inline_;
        break;
    }
    }
    column->addLayout(footer);
}

void NetworkPeriodCard::setFigures(const NetworkPeriodFigures &figures)
{
    const QColor levelColor = networkUsageLevelColor(figures.level, m_palette);
    m_header->setText(figures.header);
    m_status->setText(figures.status);
    Views::recolour(m_status, figures.recorded ? levelColor : m_palette.secondaryText());
    m_total->setValue(figures.total);
    if (m_percent) {
        m_percent->setText(figures.percentText);
        Views::recolour(m_percent, levelColor);
    }
    // The bar takes the used percentage itself, 0 to 100, and draws its share of the width.
    if (m_usageBar)
        m_usageBar->setValue(figures.percent, levelColor);
    if (m_budget)
        m_budget->setText(figures.budgetText);
    if (m_budgetTrailing)
        m_budgetTrailing->setText(figures.budgetTrailing);
    m_caption->setText(figures.caption);
    m_coverage->setText(figures.coverage);
}

void NetworkPeriodCard::setTrafficRows(std::uint64_t receivedBytes, std::uint64_t sentBytes, bool recorded)
{
    Views::setTrafficText(m_received, receivedBytes, recorded);
    Views::setTrafficText(m_sent, sentBytes, recorded);
}

void NetworkPeriodCard::setScope(const QString &scope)
{
    m_scope->setText(scope);
}

void NetworkPeriodCard::setDailyTraffic(const ZazovoruVoda::DeviceTrafficSummary &summary)
{
    if (m_bars && !(m_bars->summary() == summary)) {
        m_bars->setSummary(summary);
        // The days' bars are made as the days come, after the card's buttons: Tab meets them where they stand,
        // between 流量历史 and the footer, not after 设置预算.
        WorkbenchRemake::chainTabOrder(m_records, {m_bars.data()}, m_footerButton);
    }
}

void NetworkPeriodCard::setResetTime(const ZazovoruVoda::UsageResetTime &reset, const std::string &timeZone)
{
    if (m_reset)
        m_reset->setReset(reset, timeZone, m_clock ? m_clock->now() : ZazovoruVoda::Date::now());
}

} // namespace QuorvelDarireri
