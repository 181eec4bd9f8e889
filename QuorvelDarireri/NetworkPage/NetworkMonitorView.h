#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/NetworkPage/NetworkDailyBars.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorFigures.h"
#include "QuorvelDarireri/NetworkPage/NetworkMonitorPageModel.h"
#include "QuorvelDarireri/NetworkPage/NetworkRecordsPage.h"

#include <QElapsedTimer>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QStackedLayout;
class QTimer;
class QVBoxLayout;

namespace QuorvelDarireri {

class DeviceStatusModel;
class NetworkDailyBars;
class NetworkLiveCard;
class NetworkPeriodCard;
class NetworkRecordsPage;
class NotificationCenter;
class UsageResetClock;
class WorkbenchModalCoordinator;
class WorkbenchModalPresenter;
class WorkbenchScrollView;
namespace WorkbenchRemake {
class Scheduler;
}

/// The workbench page of the route `network`: the period traffic and budget card above the live interface card and
/// a note with the recording time zone; in their place the traffic records page while the model asks for it. It
/// presents the budget dialog from its two buttons and from a clicked budget notification, and the device module's
/// network statistics options ("网络统计设置") for the live interface choice.
class NetworkMonitorView final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        /// Where "local.quorvel.notification.open-budget" is posted; none: no notification requests.
        NotificationCenter *notifications = nullptr;
        /// Takes a pending budget request for a model.
        NetworkMonitorPageModel::ConsumeBudgetRequest consumeBudgetRequest;
        WorkbenchModalCoordinator *modals = nullptr;
        /// The zone the workbench shows times in (the reset's details); none: the system's.
        std::function<std::string()> timeZone;
        /// Calls `changed` on `receiver` whenever that zone may have changed; none: it never does.
        std::function<void(QObject *receiver, std::function<void()> changed)> followTimeZone;
        /// The usage views' minute clock, which counts the reset down; none: the countdown moves with each sample.
        UsageResetClock *clock = nullptr;
    };

    NetworkMonitorView(DeviceStatusModel &model, Services services, QWidget *parent = nullptr);
    ~NetworkMonitorView() override;

    NetworkMonitorPageModel &pageModel() { return m_page; }
    NetworkRecordsPage *recordsPage() const { return m_records; }
    NetworkDailyBars *dailyBars() const;
    QWidget *monitorContent() const { return m_monitor; }
    QWidget *budgetDialog() const;
    /// The zone the page shows the reset's details in.
    std::string timeZone() const;
    /// Builds the views from the model now (otherwise they follow each change once the event loop turns).
    void rebuild();
    /// How many times the two cards have been built: for the page, a new arrangement or a new look.
    int cardBuilds() const { return m_cardBuilds; }
    /// How many times the cards on screen have taken a new sample's figures without being built again.
    int cardUpdates() const { return m_cardUpdates; }
    /// The longest a sample's figures wait for the recorder to count its traffic.
    static constexpr int maximumTrafficWaitMs = 1000;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    static constexpr int kCardSpacing = 12;

    /// The page insets the shell hands down: 24 above and below, the centring gutter on either side.
    QMarginsF pageInsets() const;
    NetworkPeriodCard *makePeriodCard(const NetworkMonitorReading &reading);
    NetworkLiveCard *makeLiveCard(const NetworkMonitorReading &reading);
    /// Hands a reading's figures to the cards, whether just built or on screen since an earlier sample.
    void showPeriod(NetworkPeriodCard &card, const NetworkMonitorReading &reading, const NetworkPeriodFigures &figures);
    void showLive(NetworkLiveCard &card, const NetworkMonitorReading &reading);
    QWidget *makeInterfaceSheet();
    /// Rebuilds the cards once the event loop turns, or, while one of their lists is open, once it has closed.
    void scheduleRebuild();
    bool holdsOpenList() const;

    QPointer<DeviceStatusModel> m_model;
    Services m_services;
    NetworkMonitorPageModel m_page;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_monitor = nullptr;
    WorkbenchScrollView *m_scroll = nullptr;
    QWidget *m_cards = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QPointer<NetworkRecordsPage> m_records;
    WorkbenchModalPresenter *m_budgetPresenter = nullptr;
    WorkbenchModalPresenter *m_optionsPresenter = nullptr;
    QPointer<QWidget> m_budgetDialog;
    WorkbenchRemake::Scheduler *m_remake = nullptr;
    /// What the monitor's cards were last built from: the reading, the history's length and last point, which the
    /// live chart draws, and the insets. None while the records page is shown or before the first build.
    struct BuiltFrom
    {
        NetworkMonitorReading reading;
        std::size_t historyLength = 0;
        std::optional<ZazovoruVoda::DeviceHistoryPoint> lastPoint;
        /// The page insets the cards stand inside, which the shell hands down.
        QMarginsF insets;
        friend bool operator==(const BuiltFrom &, const BuiltFrom &) = default;
    };
    std::optional<BuiltFrom> m_builtFrom;
    BuiltFrom builtFromModel() const;
    /// An announcement of the model: the cards take new figures only when what they show changed, and are built
    /// again only for another arrangement.
    void modelChanged();
    /// Takes the model's figures once the recorder has counted the traffic of the last sample.
    void refreshWhenCounted();
    void refreshFigures();
    /// Hands a reading's figures to the cards on screen; false when either needs another arrangement, and the page
    /// must be rebuilt.
    bool refreshInPlace(const NetworkMonitorReading &reading);
    QPointer<NetworkPeriodCard> m_periodCard;
    QPointer<NetworkLiveCard> m_liveCard;
    int m_cardBuilds = 0;
    int m_cardUpdates = 0;
    bool m_refreshQueued = false;
    /// Runs while the figures wait for the recorder.
    QElapsedTimer m_trafficWait;
    QTimer *m_trafficWaitTimer = nullptr;
};

} // namespace QuorvelDarireri
