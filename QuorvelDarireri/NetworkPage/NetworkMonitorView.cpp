#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBCheckbox.h"
#include "QuorvelDarireri/DesignKit/WBHistoryChart.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBProgress.h"
#include "QuorvelDarireri/DesignKit/WBQuietButtonStyle.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchSeriesColours.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/NetworkPage/NetworkCardPatch.h"
#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorFigures.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"
#include "QuorvelDarireri/Notifications/NotificationNames.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include "ZazovoruVoda/Device/DeviceRecordedTraffic.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <memory>

namespace QuorvelDarireri {

namespace Views = NetworkPageViews;

namespace {

QWidget *networkCardTitle(const QString &symbol, const QString &title, const ThemePalette &palette)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    (void)symbol;
    layout->addWidget(Views::text(title, 13, palette.ink(), true));
    row->setFixedHeight(22);
    return row;
}

QWidget *networkTrafficRow(const QString &label, std::uint64_t bytes, bool missing, const ThemePalette &palette)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The live card's lower rows lie over the darkest band of the artwork, which its glass lets through: the row
    // keeps one step above the secondary text so that it reads there in the pale looks too.
    layout->addWidget(Views::text(label, 11, palette.text()));
    layout->addStretch(1);
    layout->addWidget(
        Views::text(missing ? QStringLiteral("暂无记录") : NetworkTrafficText::bytes(bytes), 11, palette.ink()));
    return row;
}

QVBoxLayout *networkCardFrame(QWidget *card)
{
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    return layout;
}

} // namespace

NetworkMonitorView::NetworkMonitorView(DeviceStatusModel &model, Services services, QWidget *parent)
    : QWidget(parent), m_model(&model), m_services(std::move(services)),
      m_page(model, m_services.consumeBudgetRequest, m_services.modals)
{
    setObjectName(QStringLiteral("qz.page.network"));
    m_stack = new QStackedLayout(this);
    m_monitor = new QWidget;
    auto *monitorLayout = new QVBoxLayout(m_monitor);
    monitorLayout->setContentsMargins(0, 0, 0, 0);
    m_cards = new QWidget;
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(pageInsets().toMargins());
    // The header brings its own 12 points below it; the cards under it stand 12 apart.
    m_cardsLayout->setSpacing(0);
    m_scroll = new WorkbenchScrollView(m_cards, Qt::Vertical);
    m_scroll->setObjectName(QStringLiteral("qz.page.network"));
    monitorLayout->addWidget(m_scroll);
    m_stack->addWidget(m_monitor);

    const QPointer<NetworkMonitorView> guard(this);
    m_budgetPresenter = new WorkbenchModalPresenter(
        this,
        [this]() -> QWidget * {
            auto *dialog = new DeviceBudgetDialog(*m_model, m_page.drafts(), [this] { m_page.setBudgetOpen(false); });
            m_budgetDialog = dialog;
            return dialog;
        },
        470);
    // The modal host's request to close only counts; the dialog decides.
    m_budgetPresenter->setOnRequestDismiss([this] { m_page.budgetDismissRequested(); });
    m_budgetPresenter->setOnDismiss([this] { m_page.setBudgetOpen(false); });
    m_optionsPresenter = new WorkbenchModalPresenter(
        this, [this] { return makeOptionsDialog(); }, 470);
    m_optionsPresenter->setOnDismiss([this] { m_page.setInterfaceSheetOpen(false); });

    connect(&m_page, &NetworkMonitorPageModel::changed, this, [this] {
        m_budgetPresenter->setPresented(m_page.budgetOpen());
        m_optionsPresenter->setPresented(m_page.interfaceSheetOpen());
    });
    m_trafficWaitTimer = new QTimer(this);
    m_trafficWaitTimer->setSingleShot(true);
    connect(m_trafficWaitTimer, &QTimer::timeout, this, [this] { refreshWhenCounted(); });
    connect(&model, &DeviceStatusModel::changed, this, [this] { modelChanged(); });
    if (m_services.notifications)
        m_services.notifications->observe(NotificationNames::openBudget, this, [guard](const QVariantMap &info) {
            if (!guard)
                return;
            const auto object = info.value(NotificationNames::objectKey).value<QObject *>();
            guard->m_page.budgetNotificationArrived(object);
        });
    rebuild();
}

NetworkMonitorView::~NetworkMonitorView() = default;

QWidget *NetworkMonitorView::budgetDialog() const
{
    return m_budgetDialog.data();
}

void NetworkMonitorView::scheduleRebuild(int delayMilliseconds)
{
    if (m_rebuildPending)
        return;
    m_rebuildPending = true;
    QTimer::singleShot(delayMilliseconds, this, [this] {
        m_rebuildPending = false;
        // Samples arrive every second, and a rebuild replaces the interface box with its open list: the list
        // would close under the pointer before a row could be chosen.
        if (holdsOpenList()) {
            scheduleRebuild(200);
            return;
        }
        rebuild();
    });
}

bool NetworkMonitorView::holdsOpenList() const
{
    const auto buttons = m_cards->findChildren<WBPopUpButton *>();
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const WBPopUpButton *button) { return button->choicePanel() != nullptr; });
}

void NetworkMonitorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_model)
        return;
    m_page.drafts().loadIfNeeded(*m_model);
    m_page.openRequestedBudget();
    m_model->refreshNotificationPermission();
}

void NetworkMonitorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The cards sit inside the page insets: the gutter that centres the page on either side.
    const QMarginsF insets = pageInsets();
    const double width = std::max(0.0, this->width() - insets.left() - insets.right());
    if (width > 0 && NetworkCardMetrics::forContentWidth(width).compact != m_page.isCompact()) {
        m_page.setContentWidth(width);
        scheduleRebuild();
    } else if (width > 0) {
        m_page.setContentWidth(width);
    }
}

void NetworkMonitorView::rebuild()
{
    if (!m_model)
        return;
    if (m_model->showingNetworkHistory()) {
        if (!m_records) {
            m_records = new NetworkRecordsPage(*m_model, [this] { m_model->setShowingNetworkHistory(false); });
            m_stack->addWidget(m_records);
            // Made before it had a parent, the page took the default look's colours: it reads the window's now.
            WorkbenchEnvironment::announceAdoption(m_records);
        }
        m_stack->setCurrentWidget(m_records);
        m_builtFrom.reset();
        return;
    }
    if (m_records) {
        m_stack->removeWidget(m_records);
        m_records->deleteLater();
        m_records = nullptr;
    }
    m_stack->setCurrentWidget(m_monitor);
    m_builtFrom = builtFromModel();
    m_cardsLayout->setContentsMargins(pageInsets().toMargins());

    while (auto *item = m_cardsLayout->takeAt(0)) {
        if (auto *widget = item->widget()) {
            // Out of sight at once: it is deleted only when the event loop next turns.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    auto *budgetButton = new WBButton(QStringLiteral("流量预算"));
    budgetButton->setObjectName(QStringLiteral("qz.action.network.budget"));
    connect(budgetButton, &WBButton::clicked, this, [this] { m_page.openBudget(); });
    m_cardsLayout->addWidget(new WBPageHeader(
        QStringLiteral("网络监控"), QStringLiteral("实时连接、今日记录与周期流量"), std::nullopt, budgetButton));
    ++m_cardBuilds;
    m_periodCard = makePeriodCard();
    m_cardsLayout->addWidget(m_periodCard);
    m_cardsLayout->addSpacing(kCardSpacing);
    m_liveCard = makeLiveCard();
    m_cardsLayout->addWidget(m_liveCard);
    m_cardsLayout->addSpacing(kCardSpacing);
    auto *note = new QWidget;
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(16);
    auto *left =
        Views::text(QStringLiteral("睡眠、退出和采集间断不补记流量；预算仅提醒，不限速。"), 11, palette.text());
    left->setWordWrap(true);
    noteRow->addWidget(left, 1);
    noteRow->addWidget(Views::text(QStringLiteral("记录时区 · ") +
                                       QString::fromStdString(m_model->currentTrafficSummary().timeZoneIdentifier),
                                   11, palette.text()));
    m_cardsLayout->addWidget(new WBPageNote(note));
    m_cardsLayout->addStretch(1);
}

QMarginsF NetworkMonitorView::pageInsets() const
{
    // Outside the workbench (a page shown on its own) the least insets of the shell stand in.
    const QMarginsF insets = WorkbenchEnvironment::of(this).page.insets;
    return insets.isNull() ? QMarginsF(24, 24, 24, 24) : insets;
}

QWidget *NetworkMonitorView::makePeriodCard()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const NetworkMonitorReading reading = NetworkMonitorReading::of(*m_model);
    const NetworkPeriodFigures figures = NetworkPeriodFigures::make(reading);
    const NetworkCardMetrics metrics = NetworkCardMetrics::forContentWidth(m_page.contentWidth());
    const QColor levelColor = networkUsageLevelColor(figures.level, palette);

    auto *card = new Views::CardSurface;
    card->setObjectName(QStringLiteral("qz.network.period-card"));
    auto *column = networkCardFrame(card);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(networkCardTitle(QStringLiteral("calendar"), QStringLiteral("周期流量"), palette));
    header->addWidget(Views::text(figures.header, 11, palette.secondaryText()));
    header->addStretch(1);
    auto *records = new WBButton(QStringLiteral("流量历史 ›"), WBButtonStyle(false, false, true));
    records->setObjectName(QStringLiteral("qz.action.network.records"));
    connect(records, &WBButton::clicked, this, [this] { m_model->setShowingNetworkHistory(true); });
    header->addWidget(records);
    column->addLayout(header);

    auto *figuresColumn = new QWidget;
    auto *figuresLayout = new QVBoxLayout(figuresColumn);
    figuresLayout->setContentsMargins(0, 0, 0, 0);
    figuresLayout->setSpacing(8);
    auto *status = new QHBoxLayout;
    status->addWidget(Views::text(QStringLiteral("本周期已记录"), 11, palette.text()));
    status->addStretch(1);
    auto *statusText = Views::text(figures.status, 11, figures.recorded ? levelColor : palette.secondaryText());
    statusText->setObjectName(QStringLiteral("qz.network.period-status"));
    status->addWidget(statusText);
    figuresLayout->addLayout(status);
    auto *totalRow = new QHBoxLayout;
    totalRow->addWidget(Views::text(figures.total, 30, palette.ink()));
    totalRow->addStretch(1);
    if (!figures.percentText.isEmpty())
        totalRow->addWidget(Views::text(figures.percentText, 11, levelColor));
    figuresLayout->addLayout(totalRow);
    if (figures.showsUsageBar)
        figuresLayout->addWidget(new WBProgress(figures.percent.value_or(0), levelColor));
    if (figures.showsBudgetRow) {
        auto *budgetRow = new QHBoxLayout;
        budgetRow->addWidget(Views::text(figures.budgetText, 11, palette.secondaryText()));
        budgetRow->addStretch(1);
        if (!figures.budgetTrailing.isEmpty())
            budgetRow->addWidget(Views::text(figures.budgetTrailing, 11, palette.secondaryText()));
        figuresLayout->addLayout(budgetRow);
    }
    figuresLayout->addWidget(
        networkTrafficRow(QStringLiteral("下载"), reading.summary.received, !figures.recorded, palette));
    figuresLayout->addWidget(
        networkTrafficRow(QStringLiteral("上传"), reading.summary.sent, !figures.recorded, palette));
    figuresLayout->addStretch(1);
    figuresLayout->addWidget(
        Views::text(NetworkTrafficText::scopeName(reading.budget.scope), 11, palette.secondaryText()));

    auto *chartColumn = new QWidget;
    auto *chartLayout = new QVBoxLayout(chartColumn);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(12);
    auto *legend = new QHBoxLayout;
    legend->addWidget(Views::text(QStringLiteral("每日已记录流量"), 11, palette.text()));
    legend->addStretch(1);
    legend->addWidget(Views::seriesKey(QStringLiteral("■"), QStringLiteral("下载"), palette.accent(), palette.text()));
    legend->addWidget(Views::seriesKey(QStringLiteral("■"), QStringLiteral("上传"),
                                       WorkbenchSeriesColours::second(palette), palette.text()));
    chartLayout->addLayout(legend);
    m_bars = new NetworkDailyBars(reading.summary);
    m_bars->setFixedHeight(124);
    chartLayout->addWidget(m_bars);
    auto *caption = Views::text(figures.caption, 11, palette.secondaryText());
    caption->setWordWrap(true);
    chartLayout->addWidget(caption);

    const bool stacked = m_page.contentWidth() - 28 < metrics.figuresWidth + metrics.periodSpacing + 280;
    if (stacked) {
        column->addWidget(figuresColumn);
        column->addWidget(chartColumn);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(metrics.periodSpacing);
        figuresColumn->setFixedWidth(static_cast<int>(metrics.figuresWidth));
        figuresLayout->setContentsMargins(0, 0, static_cast<int>(metrics.figuresInset), 0);
        row->addWidget(figuresColumn, 0, Qt::AlignTop);
        row->addWidget(Views::separator(palette.separator(), true));
        row->addWidget(chartColumn, 1);
        column->addLayout(row);
    }

    column->addWidget(Views::separator(palette.separator()));
    auto *footer = new QHBoxLayout;
    footer->setSpacing(14);
    auto *coverage = Views::text(figures.coverage, 11, palette.secondaryText());
    coverage->setWordWrap(true);
    footer->addWidget(coverage, 1);
    switch (figures.footerEnd) {
    case NetworkPeriodFigures::FooterEnd::singlePeriod:
        footer->addWidget(Views::text(QStringLiteral("单次周期 · 不重复"), 11, palette.secondaryText()));
        break;
    case NetworkPeriodFigures::FooterEnd::resetTime: {
        const QDateTime reset = QDateTime::fromSecsSinceEpoch(
            static_cast<qint64>(reading.summary.periodEnd.unixSeconds()), QTimeZone::systemTimeZone());
        footer->addWidget(Views::text(QStringLiteral("重置于 ") + reset.toString(QStringLiteral("M月d日 HH:mm")), 11,
                                      palette.secondaryText()));
        break;
    }
    case NetworkPeriodFigures::FooterEnd::setBudget: {
        auto *inline_ = new WBButton(QStringLiteral("设置预算"), WBQuietButtonStyle());
        inline_->setObjectName(QStringLiteral("qz.action.network.budget-inline"));
        connect(inline_, &WBButton::clicked, this, [this] { m_page.openBudget(); });
        footer->addWidget(inline_);
        break;
    }
    }
    column->addLayout(footer);
    return card;
}

QWidget *NetworkMonitorView::makeLiveCard()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    const NetworkMonitorReading reading = NetworkMonitorReading::of(*m_model);
    const NetworkCardMetrics metrics = NetworkCardMetrics::forContentWidth(m_page.contentWidth());
    auto *card = new Views::CardSurface;
    card->setObjectName(QStringLiteral("qz.network.live-card"));
    auto *column = networkCardFrame(card);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(networkCardTitle(QStringLiteral("waveform.path.ecg"), QStringLiteral("实时网速"), palette));
    const bool measured = reading.network.downloadBytesPerSecond.has_value();
    header->addWidget(
        Views::text(QStringLiteral("● ") + NetworkLiveFigures::statusText(reading.network, reading.sampledAt), 11,
                    measured ? palette.success() : palette.secondaryText()));
    header->addStretch(1);
    QList<WBSelectOption> options;
    for (const auto &option : NetworkLiveFigures::interfaceOptions(reading.interfaces, reading.selectedInterfaceIDs))
        options.append({option.value, option.title});
    auto *select = new WBSelect(QStringLiteral("实时接口"),
                                NetworkLiveFigures::interfaceChoice(reading.selectedInterfaceIDs), options);
    select->setObjectName(QStringLiteral("qz.field.networkInterface"));
    // The workbench shell never shows the page expanded, which is what would widen the select to 180.
    select->setFixedWidth(155);
    connect(select, &WBSelect::selectionChanged, this, [this](const QVariant &value) {
        const QString choice = value.toString();
        if (choice == QStringLiteral("custom"))
            m_page.setInterfaceSheetOpen(true);
        else if (choice == QStringLiteral("automatic"))
            m_model->selectInterfaces(std::nullopt);
        else
            m_model->selectInterfaces(std::vector<std::string>{choice.toStdString()});
    });
    header->addWidget(select);
    auto *more = WBButton::icon(QStringLiteral("ellipsis"));
    more->setToolTip(QStringLiteral("管理实时网卡与本次记录"));
    connect(more, &WBButton::clicked, this, [this] { m_page.setInterfaceSheetOpen(true); });
    header->addWidget(more);
    column->addLayout(header);

    auto *rates = new QWidget;
    auto *ratesLayout = new QVBoxLayout(rates);
    ratesLayout->setContentsMargins(0, 0, 0, 0);
    ratesLayout->setSpacing(12);
    ratesLayout->addWidget(
        Views::seriesKey(QStringLiteral("↓"), QStringLiteral("下载"), palette.accent(), palette.text()));
    ratesLayout->addWidget(
        Views::text(NetworkTrafficText::rate(reading.network.downloadBytesPerSecond), 24, palette.ink()));
    ratesLayout->addWidget(Views::seriesKey(QStringLiteral("↑"), QStringLiteral("上传"),
                                            WorkbenchSeriesColours::second(palette), palette.text()));
    ratesLayout->addWidget(
        Views::text(NetworkTrafficText::rate(reading.network.uploadBytesPerSecond), 24, palette.ink()));
    rates->setFixedWidth(static_cast<int>(metrics.ratesWidth));

    // The device module's one trend chart: five minutes of both rates on the network scale with their legend.
    auto *chart = new WBHistoryChart(m_model->history(), ZazovoruVoda::DeviceChartKind::network, 5, false, true, true);
    chart->setFixedHeight(124);
    auto *today = new QWidget;
    auto *todayLayout = new QVBoxLayout(today);
    todayLayout->setContentsMargins(static_cast<int>(metrics.todayInset), 0, 0, 0);
    todayLayout->setSpacing(5);
    const auto todayTotal = ZazovoruVoda::DeviceRecordedTraffic::period(reading.today);
    const bool recorded = todayTotal.has_value();
    todayLayout->addWidget(Views::text(QStringLiteral("今日已记录"), 11, palette.text()));
    todayLayout->addWidget(
        Views::text(QString::fromStdString(ZazovoruVoda::DeviceRecordedTraffic::text(todayTotal)), 24, palette.ink()));
    todayLayout->addWidget(networkTrafficRow(QStringLiteral("下载"), reading.today.received, !recorded, palette));
    todayLayout->addWidget(networkTrafficRow(QStringLiteral("上传"), reading.today.sent, !recorded, palette));
    todayLayout->addStretch(1);
    todayLayout->addWidget(Views::text(QStringLiteral("全部网络 · 已采集时段"), 11, palette.text()));

    const bool stacked =
        m_page.contentWidth() - 28 < metrics.ratesWidth + metrics.todayWidth + 220 + 2 * metrics.liveSpacing;
    if (stacked) {
        auto *top = new QHBoxLayout;
        top->setSpacing(18);
        top->addWidget(rates);
        top->addWidget(chart, 1);
        column->addLayout(top);
        column->addWidget(Views::separator(palette.separator()));
        column->addWidget(today);
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(static_cast<int>(metrics.liveSpacing));
        row->addWidget(rates);
        row->addWidget(chart, 1);
        row->addWidget(Views::separator(palette.separator(), true));
        today->setFixedWidth(static_cast<int>(metrics.todayWidth));
        row->addWidget(today);
        column->addLayout(row);
    }
    const std::optional<QString> warning = reading.lastError ? reading.lastError : reading.monitoringError;
    if (warning) {
        auto *line = Views::text(QStringLiteral("⚠ ") + *warning, 11, palette.warning());
        line->setWordWrap(true);
        column->addWidget(line);
    }
    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    footer->addWidget(Views::text(NetworkLiveFigures::samplingText(reading.samplingInterval), 11, palette.text()));
    footer->addStretch(1);
    footer->addWidget(Views::text(QStringLiteral("切换实时接口不改变流量统计范围"), 11, palette.text()));
    column->addLayout(footer);
    return card;
}

QWidget *NetworkMonitorView::makeOptionsDialog()
{
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *automatic = new WBCheckbox(QStringLiteral("自动 · 物理网络"));
    automatic->setChecked(!m_model->selectedInterfaceIDs().has_value());
    column->addWidget(automatic);
    std::vector<std::pair<std::string, WBCheckbox *>> boxes;
    for (const auto &interface : m_model->interfaces()) {
        auto *box = new WBCheckbox(QString::fromStdString(interface.label()));
        const auto &selected = m_model->selectedInterfaceIDs();
        box->setChecked(selected && std::find(selected->begin(), selected->end(), interface.id) != selected->end());
        column->addWidget(box);
        boxes.emplace_back(interface.id, box);
    }
    column->addWidget(
        Views::text(QStringLiteral("开始新记录会从现在起重新累计本次记录。"), 11, palette.secondaryText()));
    auto *restart = new WBButton(QStringLiteral("开始新记录"));
    connect(restart, &WBButton::clicked, this, [this] { m_model->beginNewRecording(); });
    auto *done = new WBButton(QStringLiteral("完成"), WBButtonStyle(true));
    connect(done, &WBButton::clicked, this, [this, automatic, boxes] {
        if (automatic->isChecked()) {
            m_model->selectInterfaces(std::nullopt);
        } else {
            std::vector<std::string> ids;
            for (const auto &box : boxes)
                if (box.second->isChecked())
                    ids.push_back(box.first);
            m_model->selectInterfaces(ids);
        }
        m_page.setInterfaceSheetOpen(false);
    });
    return new WorkbenchDialogFrame(QStringLiteral("网络选项"), [this] { m_page.setInterfaceSheetOpen(false); }, body,
                                    {nullptr, restart, done});
}

bool NetworkMonitorView::event(QEvent *event)
{
    // Colours are taken when the views are made: a new look makes them again.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        rebuild();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
