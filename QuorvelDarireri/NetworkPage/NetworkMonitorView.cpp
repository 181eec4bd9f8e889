#include "QuorvelDarireri/NetworkPage/NetworkMonitorView.h"

#include "QuorvelDarireri/DesignKit/ThemePalette.h"
#include "QuorvelDarireri/DesignKit/UsageResetClock.h"
#include "QuorvelDarireri/DesignKit/WBButton.h"
#include "QuorvelDarireri/DesignKit/WBPageHeader.h"
#include "QuorvelDarireri/DesignKit/WBPageNote.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchFocusRing.h"
#include "QuorvelDarireri/DesignKit/WorkbenchRemake.h"
#include "QuorvelDarireri/DeviceStatus/DeviceSheetView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NetworkPage/DeviceBudgetDialog.h"
#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"
#include "QuorvelDarireri/NetworkPage/NetworkLiveCard.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorFigures.h"
#include "QuorvelDarireri/NetworkPage/NetworkPageViews.h"
#include "QuorvelDarireri/NetworkPage/NetworkPeriodCard.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficText.h"
#include "QuorvelDarireri/Notifications/NotificationNames.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalPresenter.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"

#include <QApplication>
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

NetworkMonitorView::NetworkMonitorView(DeviceStatusModel &model, Services services, QWidget *parent)
    : QWidget(parent), m_model(&model), m_services(std::move(services)),
      m_page(model, m_services.consumeBudgetRequest, m_services.modals)
{
    // The page's identifier belongs to its scroller alone: the checks that find "qz.page.network" measure and
    // scroll what it names.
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
    // The page's scroller is no Tab stop of its own, which would say nothing: Tab moves over the page's controls,
    // and the scroller brings each focused one into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setObjectName(QStringLiteral("qz.page.network"));
    monitorLayout->addWidget(m_scroll);
    m_stack->addWidget(m_monitor);
    m_remake = new WorkbenchRemake::Scheduler(this, [this] { rebuild(); });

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
        this, [this] { return makeInterfaceSheet(); }, 470);
    m_optionsPresenter->setOnDismiss([this] { m_page.setInterfaceSheetOpen(false); });

    connect(&m_page, &NetworkMonitorPageModel::changed, this, [this] {
        m_budgetPresenter->setPresented(m_page.budgetOpen());
        m_optionsPresenter->setPresented(m_page.interfaceSheetOpen());
    });
    m_trafficWaitTimer = new QTimer(this);
    m_trafficWaitTimer->setSingleShot(true);
    connect(m_trafficWaitTimer, &QTimer::timeout, this, [this] { refreshWhenCounted(); });
    connect(&model, &DeviceStatusModel::changed, this, [this] { modelChanged(); });
    if (m_services.followTimeZone)
        m_services.followTimeZone(this, [this] {
            if (m_periodCard && m_builtFrom)
                showPeriod(*m_periodCard, m_builtFrom->reading, NetworkPeriodFigures::make(m_builtFrom->reading));
        });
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

std::string NetworkMonitorView::timeZone() const
{
    if (m_services.timeZone)
        return m_services.timeZone();
    return QTimeZone::systemTimeZoneId().toStdString();
}

void NetworkMonitorView::scheduleRebuild()
{
    // Samples arrive every second, and a rebuild replaces the interface box with its open list: while one is open
    // the rebuild waits for it to close, so a row can be chosen.
    m_remake->request();
}

bool NetworkMonitorView::holdsOpenList() const
{
    return WorkbenchRemake::holdsOpenPopup(m_cards);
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
    // The records page opens from 流量历史 and closes back to it: the keyboard goes with the person, unless it is
    // outside this page (a dialog of another part of the window).
    const QWidget *focused = QApplication::focusWidget();
    const bool keyboardHere = focused == nullptr || !(focused->focusPolicy() & Qt::TabFocus) || isAncestorOf(focused);
    if (m_model->showingNetworkHistory()) {
        if (!m_records) {
            m_records = new NetworkRecordsPage(*m_model, [this] { m_model->setShowingNetworkHistory(false); });
            m_stack->addWidget(m_records);
            // Made before it had a parent, the page took the default look's colours: it reads the window's now.
            WorkbenchEnvironment::announceAdoption(m_records);
            // Let go of 流量历史 first: Qt would hand the keyboard on to the window's first control as it hides.
            if (focused != nullptr && m_cards->isAncestorOf(focused))
                const_cast<QWidget *>(focused)->clearFocus();
            m_stack->setCurrentWidget(m_records);
            if (keyboardHere && isVisible())
                m_records->takeKeyboard();
        }
        m_stack->setCurrentWidget(m_records);
        m_builtFrom.reset();
        return;
    }
    bool backToRecordsLink = false;
    if (m_records) {
        backToRecordsLink = keyboardHere && isVisible();
        // Let go first: Qt would hand the keyboard on to the window's first control while the page goes.
        if (focused != nullptr && m_records->isAncestorOf(focused))
            const_cast<QWidget *>(focused)->clearFocus();
        m_stack->removeWidget(m_records);
        m_records->deleteLater();
        m_records = nullptr;
    }
    m_stack->setCurrentWidget(m_monitor);
    m_builtFrom = builtFromModel();
    m_cardsLayout->setContentsMargins(pageInsets().toMargins());

    // The control the person holds (the interface select, a card's button) is found again in the cards made anew.
    const WorkbenchRemake::Held held(m_cards);
    while (auto *item = m_cardsLayout->takeAt(0)) {
        if (auto *widget = item->widget())
            WorkbenchRemake::retire(widget);
        delete item;
    }
    const ThemePalette palette = WorkbenchEnvironment::paletteOf(this);
    auto *budgetButton = new WBButton(QStringLiteral("流量预算"));
    budgetButton->setLabel(WBButtonLabel{QStringLiteral("流量预算"), QStringLiteral("slider.horizontal.3"), {}, {}});
    budgetButton->setObjectName(QStringLiteral("qz.action.network.budget"));
    connect(budgetButton, &WBButton::clicked, this, [this] { m_page.openBudget(); });
    m_cardsLayout->addWidget(new WBPageHeader(
        QStringLiteral("网络监控"), QStringLiteral("实时连接、今日记录与周期流量"), std::nullopt, budgetButton));
    ++m_cardBuilds;
    m_periodCard = makePeriodCard(m_builtFrom->reading);
    m_cardsLayout->addWidget(m_periodCard);
    m_cardsLayout->addSpacing(kCardSpacing);
    m_liveCard = makeLiveCard(m_builtFrom->reading);
    m_cardsLayout->addWidget(m_liveCard);
    m_cardsLayout->addSpacing(kCardSpacing);
    auto *note = new QWidget;
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(0, 0, 0, 0);
    noteRow->setSpacing(16);
    auto *left =
        Views::text(QStringLiteral("睡眠、退出和采集间断不补记流量；预算仅提醒，不限速。"), 11, palette.text());
    left->setWordWrap(true);
    // Top aligned: a note wrapped onto more lines leaves the zone on its first line.
    noteRow->addWidget(left, 1, Qt::AlignTop);
    auto *zone = Views::text(QStringLiteral("记录时区 · ") +
                                 QString::fromStdString(m_model->currentTrafficSummary().timeZoneIdentifier),
                             11, palette.text());
    zone->setWordWrap(true);
    noteRow->addWidget(zone, 0, Qt::AlignTop);
    m_cardsLayout->addWidget(new WBPageNote(note));
    m_cardsLayout->addStretch(1);
    held.restore(m_cards);
    // The cards made before wait for their deletion beside the new ones: the link is the new card's.
    if (backToRecordsLink && m_periodCard)
        if (auto *link = m_periodCard->findChild<QWidget *>(QStringLiteral("qz.action.network.records"))) {
            // Added to the shown page just now, the card shows and takes its place on the next turn.
            const Qt::FocusReason reason =
                WorkbenchFocusRing::keyboardMoved() ? Qt::TabFocusReason : Qt::MouseFocusReason;
            QTimer::singleShot(0, link, [link, reason] {
                const QWidget *now = QApplication::focusWidget();
                if (now == nullptr || !(now->focusPolicy() & Qt::TabFocus))
                    link->setFocus(reason);
            });
        }
}

QMarginsF NetworkMonitorView::pageInsets() const
{
    // Outside the workbench (a page shown on its own) the least insets of the shell stand in.
    const QMarginsF insets = WorkbenchEnvironment::of(this).page.insets;
    return insets.isNull() ? QMarginsF(24, 24, 24, 24) : insets;
}

NetworkPeriodCard *NetworkMonitorView::makePeriodCard(const NetworkMonitorReading &reading)
{
    const NetworkPeriodFigures figures = NetworkPeriodFigures::make(reading);
    auto *card = new NetworkPeriodCard(NetworkPeriodCardShape::of(figures, m_page.contentWidth()),
                                       WorkbenchEnvironment::paletteOf(this), m_services.clock);
    connect(card, &NetworkPeriodCard::recordsRequested, this, [this] { m_model->setShowingNetworkHistory(true); });
    connect(card, &NetworkPeriodCard::budgetRequested, this, [this] { m_page.openBudget(); });
    showPeriod(*card, reading, figures);
    return card;
}

void NetworkMonitorView::showPeriod(NetworkPeriodCard &card, const NetworkMonitorReading &reading,
                                    const NetworkPeriodFigures &figures)
{
    card.setFigures(figures);
    card.setTrafficRows(reading.summary.received, reading.summary.sent, figures.recorded);
    card.setScope(NetworkTrafficText::scopeName(reading.budget.scope));
    card.setDailyTraffic(reading.summary);
    // The period ends at its reset, stated in the zone the traffic is recorded in.
    card.setResetTime(
        ZazovoruVoda::UsageResetTime{reading.summary.periodEnd, std::nullopt, reading.summary.timeZoneIdentifier},
        timeZone());
}

NetworkLiveCard *NetworkMonitorView::makeLiveCard(const NetworkMonitorReading &reading)
{
    auto *card = new NetworkLiveCard(NetworkLiveCardShape::of(reading, m_page.contentWidth()),
                                     WorkbenchEnvironment::paletteOf(this));
    // The trend's window ends at the root's time, which the usage clock reads.
    card->setClock(m_services.clock);
    connect(card, &NetworkLiveCard::interfaceChosen, this, [this](const QString &choice) {
        if (choice == QStringLiteral("custom"))
            m_page.setInterfaceSheetOpen(true);
        else if (choice == QStringLiteral("automatic"))
            m_model->selectInterfaces(std::nullopt);
        else
            m_model->selectInterfaces(std::vector<std::string>{choice.toStdString()});
    });
    connect(card, &NetworkLiveCard::optionsRequested, this, [this] { m_page.setInterfaceSheetOpen(true); });
    showLive(*card, reading);
    return card;
}

void NetworkMonitorView::showLive(NetworkLiveCard &card, const NetworkMonitorReading &reading)
{
    card.setStatus(NetworkLiveFigures::statusText(reading.network, reading.sampledAt),
                   reading.network.downloadBytesPerSecond.has_value());
    card.setInterfaces(NetworkLiveFigures::interfaceChoice(reading.selectedInterfaceIDs),
                       NetworkLiveFigures::interfaceOptions(reading.interfaces, reading.selectedInterfaceIDs));
    card.setRates(reading.network.downloadBytesPerSecond, reading.network.uploadBytesPerSecond);
    card.setCurve(m_model->history());
    card.setToday(reading.today);
    if (const std::optional<QString> warning = reading.lastError ? reading.lastError : reading.monitoringError)
        card.setWarning(*warning);
    card.setSamplingInterval(reading.samplingInterval);
}

QWidget *NetworkMonitorView::makeInterfaceSheet()
{
    // The device page's own sheet: the same choice of interfaces, saved only by "保存", and "开始新记录" asks first.
    return makeDeviceSheetView(DeviceSheet::of(DeviceSheet::Kind::networkOptions), *m_model,
                               QTimeZone(QByteArray::fromStdString(timeZone())),
                               [this] { m_page.setInterfaceSheetOpen(false); });
}

bool NetworkMonitorView::event(QEvent *event)
{
    // Colours are taken when the views are made: a new look makes them again.
    if (event->type() == WorkbenchEnvironment::changeEventType())
        rebuild();
    return QWidget::event(event);
}

} // namespace QuorvelDarireri
