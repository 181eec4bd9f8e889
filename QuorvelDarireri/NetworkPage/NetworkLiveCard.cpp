/*
 * Builds the live network card once for a given arrangement and then updates it in place.
 * NetworkLiveCardShape::of derives the arrangement from a reading and the content width; the
 * constructor lays out the widgets for it and keeps pointers to those that change; the setters
 * write new samples into them. Until the setters run, the figures show a dash and the status,
 * sampling and warning texts are empty. The interface list and the curve are compared with what is
 * already shown before they are replaced, so repeated samples cost little. User choices leave the
 * card as signals, and nothing here acts on them.
 */
#include "QuorvelDarireri/NetworkPage/NetworkLiveCard.h"

#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WBSymbolView.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSeriesColours.h"
#include "QuorvelDarireri/DeviceStatus/DeviceReadingView.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"

#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace QuorvelDarireri {

namespace Views = NetworkPageViews;

namespace {

/// A rate's name after its direction's symbol, the symbol in the series colour the curve draws it in.
QWidget *rateLabel(const QString &symbol, const QString &name, const QColor &color, const ThemePalette &palette)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The symbol view passes in a palette, but the captured colour is returned instead, so the
    // mark keeps the series colour it was built with.
    auto *mark = new WBSymbolView(symbol, 12, [color](const ThemePalette &) { return color; });
    mark->setObjectName(QStringLiteral("symbol.") + symbol);
    layout->addWidget(mark, 0, Qt::AlignVCenter);
    layout->addWidget(Views::text(name, 11, palette.text()), 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

} // namespace

NetworkLiveCardShape NetworkLiveCardShape::of(const NetworkMonitorReading &reading, double contentWidth)
{
    NetworkLiveCardShape shape;
    // The metrics come first because the stacking limit is computed from them. If they gave 150
    // for the rates, 160 for today and 18 for the spacing, the limit would be 150 + 160 + 220 + 36
    // = 566, and a content width below 594 would stack.
    shape.metrics = NetworkCardMetrics::forContentWidth(contentWidth);
    // Below the width of the rates, today's column, a curve worth reading and their gaps, today goes under them.
    shape.stacked =
        contentWidth - 28 < shape.metrics.ratesWidth + shape.metrics.todayWidth + 220 + 2 * shape.metrics.liveSpacing;
    // Either error is enough to reserve the warning line. Its wording is not part of the shape, so
    // a changed message can go through setWarning without a new card.
    shape.showsWarning = reading.lastError.has_value() || reading.monitoringError.has_value();
    return shape;
}

void NetworkLiveCard::setClock(const ZazovoruVoda::WallClock *clock)
{
    m_chart->setClock(clock);
}

// The arrangement is fixed here: the setters change no layout, so a shape that compares unequal
// calls for a new card. The palette is copied because setStatus needs its colours later.
NetworkLiveCard::NetworkLiveCard(const NetworkLiveCardShape &shape, const ThemePalette &palette, QWidget *parent)
    : CardSurface(parent), m_shape(shape), m_palette(palette)
{
    setObjectName(QStringLiteral("qz.network.live-card"));
    auto *column = Views::cardFrame(this);

    // The header row stands 32 points high.
    auto *headerRow = new QWidget;
    headerRow->setObjectName(QStringLiteral("qz.network.live-header"));
    headerRow->setFixedHeight(32);
    auto *header = new QHBoxLayout(headerRow);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    header->addWidget(Views::cardTitle(QStringLiteral("waveform.path.ecg"), QStringLiteral("实时网速"), palette));
    // The state reads in the secondary colour whatever it says; only the dot turns green while rates are measured.
    auto *state = new QWidget;
    state->setObjectName(QStringLiteral("qz.network.live-state"));
    auto *stateRow = new QHBoxLayout(state);
    stateRow->setContentsMargins(0, 0, 0, 0);
    stateRow->setSpacing(5);
    // The dot gets its colour from setStatus, together with the text beside it.
    m_dot = new Views::Dot;
    stateRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_status = Views::text(QString(), 11, palette.secondaryText());
    stateRow->addWidget(m_status, 0, Qt::AlignVCenter);
    header->addWidget(state);
    header->addStretch(1);
    // Starts without rows or a selection; setInterfaces fills in both.
    m_interfaces = new WBSelect(QStringLiteral("实时接口"), QString(), {});
    m_interfaces->setObjectName(QStringLiteral("qz.field.networkInterface"));
    // The workbench shell never shows the page expanded, which is what would widen the select to 180.
    m_interfaces->setFixedWidth(155);
    connect(m_interfaces, &WBSelect::selectionChanged, this,
            [this](const QVariant &value) { Q_EMIT interfaceChosen(value.toString()); });
    header->addWidget(m_interfaces);
    auto *more = WBButton::icon(QStringLiteral("ellipsis"), WBIconButtonStyle(32));
    more->setToolTip(QStringLiteral("管理实时网卡与本次记录"));
    // The button shows just an icon, so the tooltip text doubles as the name a screen reader
    // speaks.
    more->setAccessibleName(more->toolTip());
    connect(more, &WBButton::clicked, this, &NetworkLiveCard::optionsRequested);
    header->addWidget(more);
    column->addWidget(headerRow);

    // Widgets created without a parent in this constructor are adopted by Qt when their layouts
    // are installed under the card, which then owns and deletes them.
    auto *rates = new QWidget;
    auto *ratesLayout = new QVBoxLayout(rates);
    ratesLayout->setContentsMargins(0, 0, 0, 0);
    ratesLayout->setSpacing(12);
    // Appends a labelled figure to the rates column and returns the reading view for setRates to
    // update. Blocks stand in call order, download above upload. The lambda captures locals by
    // reference and must not outlive the constructor.
    const auto rateBlock = [&](const QString &symbol, const QString &name, const QColor &color, const QString &id) {
        auto *block = new QVBoxLayout;
        block->setSpacing(5);
        block->addWidget(rateLabel(symbol, name, color, palette));
        auto *reading = new DeviceReadingView(QStringLiteral("—"), 24);
        reading->setObjectName(id);
        block->addWidget(reading);
        ratesLayout->addLayout(block);
        return reading;
    };
    m_download = rateBlock(QStringLiteral("arrow.down"), QStringLiteral("下载"), palette.accent(),
                           QStringLiteral("qz.network.live-download"));
    m_upload = rateBlock(QStringLiteral("arrow.up"), QStringLiteral("上传"), WorkbenchSeriesColours::second(palette),
                         QStringLiteral("qz.network.live-upload"));
    // Takes up spare height, so the rates stay at the top when the row is taller than they are.
    ratesLayout->addStretch(1);
    rates->setFixedWidth(static_cast<int>(shape.metrics.ratesWidth));

    // The device module's one trend chart: five minutes of both rates on the network scale with their legend.
    m_chart = new WBHistoryChart({}, ZazovoruVoda::DeviceChartKind::network, 5, false, true, true);
    m_chart->setFixedHeight(124);
    auto *today = new QWidget;
    auto *todayLayout = new QVBoxLayout(today);
    // This left inset suits the side-by-side arrangement; the stacked branch below sets it back to
    // zero.
    todayLayout->setContentsMargins(static_cast<int>(shape.metrics.todayInset), 0, 0, 0);
    todayLayout->setSpacing(5);
    todayLayout->addWidget(Views::text(QStringLiteral("今日已记录"), 11, palette.text()));
    m_todayTotal = new DeviceReadingView(QStringLiteral("—"), 24);
    m_todayTotal->setObjectName(QStringLiteral("qz.network.live-today"));
    todayLayout->addWidget(m_todayTotal);
    m_todayReceived = Views::addTrafficRow(todayLayout, QStringLiteral("下载"), palette);
    m_todaySent = Views::addTrafficRow(todayLayout, QStringLiteral("上传"), palette);
    todayLayout->addStretch(1);
    auto *scope = Views::text(QStringLiteral("全部网络 · 已采集时段"), 11, palette.secondaryText());
    scope->setWordWrap(true);
    todayLayout->addWidget(scope);

    if (shape.stacked) {
        // The rates and the curve, then 14 below them today at full width: a separator along its top edge and its
        // figures 12 below that edge.
        auto *stack = new QVBoxLayout;
        stack->setSpacing(14);
        auto *top = new QHBoxLayout;
        top->setSpacing(18);
        top->addWidget(rates);
        // The rates have a fixed width, so the stretch factor gives the curve the rest of the
        // line.
        top->addWidget(m_chart, 1);
        stack->addLayout(top);
        auto *todayBlock = new QVBoxLayout;
        todayBlock->setSpacing(11);
        todayBlock->addWidget(Views::separator(palette.separator()));
        // Drops the inset set earlier, so that today's figures start flush with the separator
        // above them.
        todayLayout->setContentsMargins(0, 0, 0, 0);
        todayBlock->addWidget(today);
        stack->addLayout(todayBlock);
        column->addLayout(stack);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(static_cast<int>(shape.metrics.liveSpacing));
        row->addWidget(rates);
        row->addWidget(m_chart, 1);
        row->addWidget(Views::separator(palette.separator(), true));
        // Today's width is fixed in this branch alone. With the rates fixed as well, a change in
        // the card's width is taken up by the curve.
        today->setFixedWidth(static_cast<int>(shape.metrics.todayWidth));
        row->addWidget(today);
        column->addLayout(row);
    }
    if (shape.showsWarning) {
        auto *warning =
            Views::symbolLabel(QStringLiteral("exclamationmark.triangle"), QString(), 11, palette.warning(), true);
        // The helper returns the whole row of symbol and text, so the label is looked up inside
        // it. In an arrangement without a warning m_warning stays null.
        m_warning = warning->findChild<QLabel *>();
        column->addWidget(warning);
    }
    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    // What the card counts is a note beneath its figures, quieter than their titles.
    m_sampling = Views::text(QString(), 11, palette.secondaryText());
    footer->addWidget(m_sampling);
    footer->addStretch(1);
    footer->addWidget(Views::text(QStringLiteral("切换实时接口不改变流量统计范围"), 11, palette.secondaryText()));
    column->addLayout(footer);
}

void NetworkLiveCard::setStatus(const QString &text, bool measured)
{
    m_status->setText(text);
    // The flag affects the dot alone; the text is shown as given, so the caller must pass two
    // values that match.
    m_dot->setColor(measured ? m_palette.success() : m_palette.secondaryText());
}

void NetworkLiveCard::setInterfaces(const QString &choice, const std::vector<NetworkLiveFigures::Option> &options)
{
    QList<WBSelectOption> rows;
    rows.reserve(static_cast<qsizetype>(options.size()));
    for (const auto &option : options)
        rows.append({option.value, option.title});
    // The box redraws its button for each new list: a sample that changes neither leaves it be.
    const QList<WBSelectOption> shown = m_interfaces->options();
    // Passing both end iterators makes a difference in length count as a change: going from two
    // rows to three is unequal even if the first two match. The order of the rows counts too.
    const bool sameRows = std::equal(shown.begin(), shown.end(), rows.begin(), rows.end(),
                                     [](const WBSelectOption &left, const WBSelectOption &right) {
                                         return left.value == right.value && left.title == right.title;
                                     });
    if (!sameRows)
        m_interfaces->setOptions(rows);
    // The selection is set after the rows, so that it is applied to the new list and not to the
    // one being replaced. It is checked separately because the choice can change while the rows
    // stay the same.
    if (m_interfaces->selection() != QVariant(choice))
        m_interfaces->setSelection(choice);
}

void NetworkLiveCard::setRates(std::optional<double> downloadBytesPerSecond, std::optional<double> uploadBytesPerSecond)
{
    // A missing rate is passed on as missing, not as 0, so the formatter can tell "not measured"
    // from an idle connection.
    m_download->setValue(NetworkTrafficText::rate(downloadBytesPerSecond));
    m_upload->setValue(NetworkTrafficText::rate(uploadBytesPerSecond));
}

void NetworkLiveCard::setCurve(const std::vector<ZazovoruVoda::DeviceHistoryPoint> &history)
{
    // Points are handed over only when they differ from those shown, which spares the chart an
    // update for an unchanged history.
    if (m_chart->points() != history)
        m_chart->setPoints(history);
}

void NetworkLiveCard::setToday(const ZazovoruVoda::DeviceTrafficSummary &today)
{
    const auto total = ZazovoruVoda::DeviceRecordedTraffic::period(today);
    m_todayTotal->setValue(QString::fromStdString(ZazovoruVoda::DeviceRecordedTraffic::text(total)));
    // Both rows take their flag from the total, not from their own byte counts, so the three
    // figures agree on whether today has a record.
    Views::setTrafficText(m_todayReceived, today.received, total.has_value());
    Views::setTrafficText(m_todaySent, today.sent, total.has_value());
}

void NetworkLiveCard::setWarning(const QString &warning)
{
    // The label exists only if the shape was built with showsWarning; otherwise the text is
    // dropped. A first error therefore needs a card with the new shape before its message can
    // appear.
    if (m_warning)
        m_warning->setText(warning);
}

void NetworkLiveCard::setSamplingInterval(double seconds)
{
    m_sampling->setText(NetworkLiveFigures::samplingText(seconds));
}

} // namespace QuorvelDarireri
