#pragma once

#include "QuorvelDarireri/Launcher/MiniWindowControlling.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Platform/PointerInputProviding.h"
#include "QuorvelDarireri/TopEntry/TopEntrySummaryPanel.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntrySettingsController.h"

#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryGate.h"
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryStore.h"

#include <QMetaObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace QuorvelDarireri {

class SessionEvents;
class WindowActivation;
class NotificationCenter;
class DesktopAppearance;
class DesktopScreens;

/// What the top-edge entry is made over: the root's services and what it may ask of the launcher and the
/// workbench.
struct WorkbenchTopEntryEnvironment
{
    /// The folder of the launcher's configuration; the preferences are `Workbench/top-entry.json` inside it.
    std::filesystem::path configurationFolder;
    PointerInputProviding *pointer = nullptr;
    WindowActivation *windowActivation = nullptr;
    SessionEvents *sessionEvents = nullptr;
    /// Where the launcher announces a committed configuration (a new look among it); none: never heard.
    NotificationCenter *notifications = nullptr;
    /// The desktop's light or dark scheme, which a look following the system takes; none: never heard.
    DesktopAppearance *desktopAppearance = nullptr;
    /// The desktop's screens: the entry watches the top of each, and takes their regions again when a screen comes,
    /// goes or turns main. None: no screen attached.
    const DesktopScreens *screens = nullptr;
    /// True while something holds the entry back: a menu or a modal window, the launcher's picker, binding editor,
    /// overlay or menu, a sheet on the workbench window. None: the application's popups and modal windows.
    std::function<bool()> heldBack;
    /// Opens the workbench window, on a page when one is named.
    std::function<void(std::optional<ZazovoruVoda::WorkbenchRoute> route)> openWorkbench;
    /// The usage sources that may get a Mini card.
    std::function<WorkbenchMiniUsageSources()> usageSources;
    /// Tells the modules what the open island needs kept fresh.
    std::function<void(const MiniConsumers &consumers)> setConsumers;
    /// Makes the island window on first use; none: an entry in mode `summary` opens nothing.
    std::function<std::unique_ptr<TopEntrySummaryPanel>(TopEntrySummaryPanelHandlers handlers)> makeSummaryPanel;
    /// This process, so that its own windows' activation keeps the island.
    std::int64_t processID = 0;
    /// The session gives no global pointer position (Wayland): the entry never polls and says why.
    bool pointerUnavailable = false;
};

/// The top-edge entry: a 0.12 s rest of the pointer at the top centre of a screen opens the island with the Mini
/// cards (mode `summary`) or the workbench window (mode `workbench`). It polls the pointer every 0.05 s while a
/// dwell may start or the island is open, and sleeps while the pointer rests and nothing is pending when the
/// pointer reports its own movement; a pointer that does not report it is read every 0.05 s wherever it rests. Its
/// preferences change only through its operations, which save first and publish second. Main thread only.
class WorkbenchTopEntryController final : public WorkbenchTopEntrySettingsController, public TopEntryControlling
{
    Q_OBJECT

public:
    static constexpr int kPollIntervalMilliseconds = 50;
    /// How long the pointer must stay away from the open island before it closes.
    static constexpr double kExitSeconds = 0.28;
    /// How far around the island's bounding box the pointer may wander without counting as gone.
    static constexpr double kExitSlackPoints = 8;
    static constexpr const char *kPointerUnavailableText = "当前桌面会话不提供全局指针位置，顶部感知入口不可用。";

    explicit WorkbenchTopEntryController(WorkbenchTopEntryEnvironment environment, QObject *parent = nullptr);
    ~WorkbenchTopEntryController() override;

    // TopEntryControlling
    void start(bool monitorSystemInput) override;
    void stop() override;
    void dismissPresentation(bool animated) override;
    void hideSummary(bool animated) override;
    void resetGate(bool animated) override;
    bool isEnabled() const override { return m_preferences.enabled; }
    WorkbenchTopEntrySettingsController *settingsController() override { return this; }

    /// Starts without the poll timer: the caller steps `pollPointer()` itself (the self-checks and tests).
    void startWithoutTimer(bool monitorSystemInput);
    /// One poll step.
    void pollPointer();
    void rebuildRegions();
    void handleOutsideClick(const ZazovoruVoda::ScreenPoint &point);
    /// A mouse button went down anywhere: an outside click, unless it lands on one of this program's windows while
    /// a menu or a modal window holds the program.
    void handlePress(const ZazovoruVoda::ScreenPoint &point);
    void applicationDidActivate(std::optional<std::int64_t> processID);
    /// The Mini view's edit mode ended or its usage sources changed: the open island is sized for the cards now
    /// displayed and shows a fresh view, open, with no motion. Nothing while the island is closed.
    void finishMiniConfiguration();

    // WorkbenchTopEntrySettingsController
    WorkbenchTopEntryPreferences preferences() const override { return m_preferences; }
    std::optional<QString> error() const override { return m_error; }
    QStringList displayedCards() const override;
    void setCard(const QString &cardID, bool visible) override;
    void setHeader(bool showDate, bool showWeather) override;
    void setShowSeconds(bool showSeconds) override;
    void restoreDefaultLayout() override;
    void setEnabled(bool enabled) override;
    void setMode(WorkbenchTopEntryMode mode) override;
    bool offersRebuild() const override { return m_fileDamaged; }
    void rebuildWithDefaults() override;
    std::optional<QString> unavailableReason() const override;
    WorkbenchMiniUsageSources miniUsageSources() const override;

    void moveCard(const ZazovoruVoda::WorkbenchMiniCardID &card, const ZazovoruVoda::WorkbenchMiniCardID &relativeTo,
                  bool after);
    /// Stores an edited card layout of the Mini panel; `enabled` and `mode` stay as they are. False when refused.
    bool saveMiniLayout(const WorkbenchTopEntryPreferences &edited);
    std::vector<ZazovoruVoda::WorkbenchMiniCardID> availableCards() const;
    std::unordered_set<ZazovoruVoda::WorkbenchMiniCardID> availableProviderCards() const;
    std::vector<ZazovoruVoda::WorkbenchMiniCardID> displayedCardIDs() const;
    /// The desktop's screens as the entry sees them, y up from the main screen's bottom left, in the desktop's order,
    /// with no notch and no reserved top inset: the X11 desktops have neither.
    static std::vector<TopEntryScreen> screensOf(const DesktopScreens &desktop);
    /// The workbench page a Mini card leads to; none for a card that leads nowhere.
    static std::optional<ZazovoruVoda::WorkbenchRoute> routeOf(const ZazovoruVoda::WorkbenchMiniCardID &card);

    bool isRunning() const { return m_running; }
    bool isSummaryVisible() const { return m_summaryVisible; }
    bool isEntryPending() const { return m_gate.isPending(); }
    bool isSuspended() const { return m_suspended; }
    /// Whether the poll timer runs now (it sleeps while the pointer rests and nothing is pending).
    bool isPolling() const { return m_timer.isActive(); }
    /// The poll timer's pace now, in milliseconds.
    int pollIntervalMilliseconds() const { return m_timer.interval(); }
    const MiniConsumers &consumers() const { return m_consumers; }
    const std::vector<std::pair<TopEntryScreen, ZazovoruVoda::ScreenRect>> &regions() const { return m_regions; }
    const ZazovoruVoda::WorkbenchTopEntryStore &store() const { return m_store; }

Q_SIGNALS:
    /// The island opened or closed.
    void summaryVisibilityChanged(bool visible);

private:
    void startRunning(bool monitorSystemInput, bool automaticPolling);
    /// Saves `next` and publishes it; with `closePresentation`, the island closes and the gate disarms.
    bool apply(const WorkbenchTopEntryPreferences &next, bool closePresentation);
    void closeIsland(bool animated);
    void presentSummary(const TopEntryScreen &screen);
    bool heldBack() const;
    /// Whether `point` (y up) lies over one of this program's windows.
    bool landsOnOwnWindow(const ZazovoruVoda::ScreenPoint &point) const;
    void suspend();
    void resume();
    /// The timer runs while anything may need the next sample.
    void wakePolling();
    void sleepPollingIfIdle(const std::optional<PointerSample> &sample);
    TopEntrySummaryPanel *summaryPanel();
    void openCard(const ZazovoruVoda::WorkbenchMiniCardID &card);
    std::vector<TopEntryScreen> screens() const;
    void updateMiniConsumers();

    WorkbenchTopEntryEnvironment m_environment;
    ZazovoruVoda::WorkbenchTopEntryStore m_store;
    WorkbenchTopEntryPreferences m_preferences;
    std::optional<QString> m_error;
    /// The stored file cannot be read back, so no save can replace it: only a rebuild can.
    bool m_fileDamaged = false;
    bool m_running = false;
    bool m_automaticPolling = false;
    bool m_suspended = false;
    bool m_summaryVisible = false;
    std::optional<double> m_summaryOutsideAt;
    /// Where the pointer rested when a finished Mini edit resized the island under it; cleared once it moves.
    std::optional<ZazovoruVoda::ScreenPoint> m_pointerLeftBehind;
    ZazovoruVoda::WorkbenchTopEntryGate m_gate;
    std::vector<std::pair<TopEntryScreen, ZazovoruVoda::ScreenRect>> m_regions;
    std::optional<ZazovoruVoda::ScreenPoint> m_lastLocation;
    QTimer m_timer;
    /// One extra reading at the very end of a running dwell, so the entry opens when the rest is complete rather
    /// than at the next tick of the 0.05 s poll.
    QTimer m_dwellEnd;
    std::unique_ptr<TopEntrySummaryPanel> m_summaryPanel;
    std::vector<QMetaObject::Connection> m_observers;
    MiniConsumers m_consumers;
};

} // namespace QuorvelDarireri
