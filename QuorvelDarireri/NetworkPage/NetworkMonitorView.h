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
#include <optional>

class QStackedLayout;
class QTimer;
class QVBoxLayout;

namespace QuorvelDarireri {

class DeviceStatusModel;
class NetworkDailyBars;
class NetworkRecordsPage;
class NotificationCenter;
class WorkbenchModalCoordinator;
class WorkbenchModalPresenter;
class WorkbenchScrollView;

/// The workbench page of the route `network`: the period traffic and budget card above the live interface card and
/// a note with the recording time zone; in their place the traffic records page while the model asks for it. It
/// presents the budget dialog from its two buttons and from a clicked budget notification, and the network options
/// dialog for the live interface choice.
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
    };

    NetworkMonitorView(DeviceStatusModel &model, Services services, QWidget *parent = nullptr);
    ~NetworkMonitorView() override;

    NetworkMonitorPageModel &pageModel() { return m_page; }
    NetworkRecordsPage *recordsPage() const { return m_records; }
    NetworkDailyBars *dailyBars() const { return m_bars; }
    QWidget *monitorContent() const { return m_monitor; }
    QWidget *budgetDialog() const;
    /// Builds the views from the model now (otherwise they follow each change once the event loop turns).
    void rebuild();
    /// How many times the two cards have been built, for the page or to bring the page's up to date.
    int cardBuilds() const { return m_cardBuilds; }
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
    QWidget *makePeriodCard();
    QWidget *makeLiveCard();
    QWidget *makeOptionsDialog();
    /// Rebuilds the cards once the event loop turns, or, while one of their lists is open, once it has closed.
    void scheduleRebuild(int delayMilliseconds = 0);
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
    QPointer<NetworkDailyBars> m_bars;
    WorkbenchModalPresenter *m_budgetPresenter = nullptr;
    WorkbenchModalPresenter *m_optionsPresenter = nullptr;
    QPointer<QWidget> m_budgetDialog;
    bool m_rebuildPending = false;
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
    /// An announcement of the model: the cards are built again only when what they show changed, and a card of the
    /// same shape is brought up to date in place.
    void modelChanged();
    /// Takes the model's figures once the recorder has counted the traffic of the last sample.
    void refreshWhenCounted();
    void refreshFigures();
    /// Builds both cards afresh and copies what changed onto the cards on screen; false when either changed its
    /// shape, and the page must be rebuilt.
    bool refreshInPlace();
    QPointer<QWidget> m_periodCard;
    QPointer<QWidget> m_liveCard;
    int m_cardBuilds = 0;
    bool m_refreshQueued = false;
    /// Runs while the figures wait for the recorder.
    QElapsedTimer m_trafficWait;
    QTimer *m_trafficWaitTimer = nullptr;
};

} // namespace QuorvelDarireri
