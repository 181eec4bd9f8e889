#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include "QuorvelDarireri/Platform/DesktopAppearance.h"
#include "QuorvelDarireri/Platform/DesktopScreens.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/PointerInputProviding.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/WindowActivation.h"

#include "ZazovoruVoda/Foundation/Error.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {

using ZazovoruVoda::ScreenPoint;
using ZazovoruVoda::WorkbenchMiniCardID;
using ZazovoruVoda::WorkbenchRoute;
using ZazovoruVoda::WorkbenchTopEntryGate;

namespace WorkbenchTopEntryControllerDetail {

QString describe(const std::exception &error)
{
    if (const auto *known = dynamic_cast<const ZazovoruVoda::Error *>(&error))
        return QString::fromStdString(known->message());
    return QString::fromUtf8(error.what());
}

} // namespace WorkbenchTopEntryControllerDetail

using namespace WorkbenchTopEntryControllerDetail;

WorkbenchTopEntryController::WorkbenchTopEntryController(WorkbenchTopEntryEnvironment environment, QObject *parent)
    : WorkbenchTopEntrySettingsController(parent), m_environment(std::move(environment)),
      m_store(ZazovoruVoda::WorkbenchTopEntryStore::inDataDirectory(m_environment.configurationFolder))
{
    m_timer.setInterval(kPollIntervalMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &WorkbenchTopEntryController::pollPointer);
    m_dwellEnd.setSingleShot(true);
    connect(&m_dwellEnd, &QTimer::timeout, this, &WorkbenchTopEntryController::pollPointer);
    try {
        m_preferences = m_store.load();
    } catch (const std::exception &error) {
        // A file that cannot be read switches the entry off until the user saves or rebuilds it; the file stays.
        m_error = describe(error);
        m_preferences = WorkbenchTopEntryPreferences::defaults();
        m_preferences.enabled = false;
        m_fileDamaged = true;
    }
}

WorkbenchTopEntryController::~WorkbenchTopEntryController()
{
    stop();
}

void WorkbenchTopEntryController::start(bool monitorSystemInput)
{
    startRunning(monitorSystemInput, true);
}

void WorkbenchTopEntryController::startWithoutTimer(bool monitorSystemInput)
{
    startRunning(monitorSystemInput, false);
}

void WorkbenchTopEntryController::startRunning(bool monitorSystemInput, bool automaticPolling)
{
    if (m_running)
        return;
    m_running = true;
    m_automaticPolling = automaticPolling && !m_environment.pointerUnavailable && m_environment.pointer != nullptr &&
                         m_environment.pointer->isAvailable();
    rebuildRegions();

    if (const DesktopScreens *desktop = m_environment.screens) {
        // A screen that comes, goes or turns main moves the regions; a new size of one the entry takes at its
        // next start, as it always has.
        const auto screensChanged = [this] {
            dismissPresentation(false);
            if (m_summaryPanel)
                m_summaryPanel->forgetScreen();
            rebuildRegions();
        };
        for (auto signal :
             {&DesktopScreens::screenAdded, &DesktopScreens::screenRemoved, &DesktopScreens::mainScreenChanged})
            m_observers.push_back(connect(desktop, signal, this, screensChanged));
    }
    if (SessionEvents *session = m_environment.sessionEvents) {
        for (auto signal : {&SessionEvents::willSleep, &SessionEvents::screenLocked, &SessionEvents::screensDidSleep})
            m_observers.push_back(connect(session, signal, this, &WorkbenchTopEntryController::suspend));
        for (auto signal : {&SessionEvents::didWake, &SessionEvents::screenUnlocked, &SessionEvents::screensDidWake})
            m_observers.push_back(connect(session, signal, this, &WorkbenchTopEntryController::resume));
    }
    // A new look reaches the open island at once; queued, so that the palette the look sets is the one it reads.
    const auto retint = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_summaryPanel && m_preferences.mode == ZazovoruVoda::WorkbenchTopEntryMode::summary &&
                    m_summaryVisible)
                    m_summaryPanel->applyAppearance();
            },
            Qt::QueuedConnection);
    };
    if (NotificationCenter *notifications = m_environment.notifications)
        m_observers.push_back(notifications->observe(QStringLiteral("local.quorvel.configuration.changed"), this,
                                                     [retint](const QVariantMap &) { retint(); }));
    if (DesktopAppearance *appearance = m_environment.desktopAppearance)
        m_observers.push_back(connect(appearance, &DesktopAppearance::changed, this, retint));
    if (WindowActivation *activation = m_environment.windowActivation) {
        m_observers.push_back(connect(activation, &WindowActivation::windowActivated, this,
                                      [this](const ActiveWindow &window) { applicationDidActivate(window.pid); }));
        m_observers.push_back(
            connect(activation, &WindowActivation::currentDesktopChanged, this, [this] { dismissPresentation(true); }));
    }
    if (PointerInputProviding *pointer = m_environment.pointer) {
        m_observers.push_back(
            connect(pointer, &PointerInputProviding::moved, this, &WorkbenchTopEntryController::wakePolling));
        if (monitorSystemInput)
            m_observers.push_back(
                connect(pointer, &PointerInputProviding::pressed, this, &WorkbenchTopEntryController::handlePress));
    }
    wakePolling();
}

void WorkbenchTopEntryController::stop()
{
    const bool wasRunning = m_running;
    m_running = false;
    m_timer.stop();
    m_dwellEnd.stop();
    if (m_environment.pointer != nullptr)
        m_environment.pointer->setWatched(false);
    for (const QMetaObject::Connection &observer : m_observers)
        disconnect(observer);
    m_observers.clear();
    if (wasRunning)
        dismissPresentation(false);
}

void WorkbenchTopEntryController::rebuildRegions()
{
    m_regions.clear();
    for (const TopEntryScreen &screen : screens())
        m_regions.emplace_back(screen,
                               WorkbenchTopEntryGate::entryRegion(screen.frame, screen.notchWidthPoints,
                                                                  screen.notchWidthPoints > 0, screen.topInsetPoints));
    m_gate.reset();
}

std::vector<TopEntryScreen> WorkbenchTopEntryController::screens() const
{
    return m_environment.screens != nullptr ? screensOf(*m_environment.screens) : std::vector<TopEntryScreen>{};
}

std::vector<TopEntryScreen> WorkbenchTopEntryController::screensOf(const DesktopScreens &desktop)
{
    std::vector<TopEntryScreen> screens;
    const std::vector<DesktopScreen> attached = desktop.screens();
    if (attached.empty())
        return screens;
    const QRect main = attached.front().geometry;
    for (const DesktopScreen &screen : attached)
        screens.push_back({ScreenCoordinates::toStored(screen.geometry, main), 0, 0});
    return screens;
}

bool WorkbenchTopEntryController::heldBack() const
{
    if (m_environment.heldBack)
        return m_environment.heldBack();
    return QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr;
}

void WorkbenchTopEntryController::pollPointer()
{
    if (!m_running || !m_preferences.enabled || m_suspended || m_environment.pointerUnavailable ||
        m_environment.pointer == nullptr) {
        m_timer.stop();
        if (m_environment.pointer != nullptr)
            m_environment.pointer->setWatched(false);
        return;
    }
    const std::optional<PointerSample> sample = m_environment.pointer->sample();
    if (!sample)
        return;

    const TopEntryScreen *target = nullptr;
    for (const auto &[screen, region] : m_regions)
        if (WorkbenchTopEntryGate::contains(sample->location, region)) {
            target = &screen;
            break;
        }
    const bool buttonsUp = sample->pressedButtons == 0;
    const bool held = heldBack();

    if (m_summaryVisible) {
        // A pointer the island narrowed away from (the save button of a layout with fewer columns) has not left
        // it: the person clicked and stayed. It leaves once it moves.
        if (m_pointerLeftBehind && !(*m_pointerLeftBehind == sample->location))
            m_pointerLeftBehind.reset();
        const bool left = buttonsUp && !held && target == nullptr && m_summaryPanel && !m_pointerLeftBehind &&
                          !m_summaryPanel->contains(sample->location, kExitSlackPoints);
        if (left && !m_summaryOutsideAt) {
            m_summaryOutsideAt = sample->uptimeSeconds;
        } else if (left && sample->uptimeSeconds - *m_summaryOutsideAt >= kExitSeconds) {
            m_summaryVisible = false;
            m_summaryOutsideAt.reset();
            closeIsland(true);
        } else if (!left) {
            m_summaryOutsideAt.reset();
        }
        if (m_summaryVisible && m_summaryPanel)
            m_summaryPanel->setAcceptsPointer(m_summaryPanel->contains(sample->location, 0));
    }

    const bool eligible = !m_summaryVisible && buttonsUp && !held;
    if (m_gate.update(target != nullptr, eligible, sample->uptimeSeconds) && target != nullptr) {
        if (m_preferences.mode == WorkbenchTopEntryMode::workbench) {
            if (m_environment.openWorkbench)
                m_environment.openWorkbench(std::nullopt);
        } else {
            presentSummary(*target);
        }
    }
    if (m_automaticPolling && m_gate.isPending()) {
        const double remaining = WorkbenchTopEntryGate::dwell - (sample->uptimeSeconds - *m_gate.enteredAt);
        m_dwellEnd.start(std::max(0, int(std::ceil(remaining * 1000))));
    } else {
        m_dwellEnd.stop();
    }
    sleepPollingIfIdle(sample);
}

void WorkbenchTopEntryController::wakePolling()
{
    const bool wanted = m_automaticPolling && m_running && m_preferences.enabled && !m_suspended;
    // The pointer is watched while the entry polls: a movement its own events do not report still wakes the poll.
    if (m_environment.pointer != nullptr)
        m_environment.pointer->setWatched(wanted);
    if (!wanted)
        return;
    if (m_timer.interval() != kPollIntervalMilliseconds)
        m_timer.setInterval(kPollIntervalMilliseconds);
    if (!m_timer.isActive())
        m_timer.start();
}

void WorkbenchTopEntryController::sleepPollingIfIdle(const std::optional<PointerSample> &sample)
{
    const bool rests = sample && m_lastLocation == sample->location && sample->pressedButtons == 0;
    m_lastLocation = sample ? std::optional(sample->location) : std::nullopt;
    // With its own movement reports, a resting pointer with no dwell timed and no island open needs no reading
    // until it moves. Without them it is read at the full pace wherever it rests: a pointer can jump to the top in
    // one step (a warp, a tablet, a remote desktop), and a slower reading at rest would let it sit there unseen for
    // longer than the dwell.
    const bool idle = rests && !m_gate.isPending() && !m_summaryVisible;
    if (idle && m_environment.pointer->reportsActivity()) {
        m_timer.stop();
        return;
    }
    if (m_timer.isActive() && m_timer.interval() != kPollIntervalMilliseconds)
        m_timer.start(kPollIntervalMilliseconds);
    else
        m_timer.setInterval(kPollIntervalMilliseconds);
}

TopEntrySummaryPanel *WorkbenchTopEntryController::summaryPanel()
{
    if (!m_summaryPanel && m_environment.makeSummaryPanel) {
        TopEntrySummaryPanelHandlers handlers;
        handlers.escape = [this] {
            if (heldBack())
                return false;
            dismissPresentation(true);
            return true;
        };
        handlers.openCard = [this](const WorkbenchMiniCardID &card) { openCard(card); };
        handlers.finishConfiguration = [this] { finishMiniConfiguration(); };
        m_summaryPanel = m_environment.makeSummaryPanel(std::move(handlers));
    }
    return m_summaryPanel.get();
}

void WorkbenchTopEntryController::presentSummary(const TopEntryScreen &screen)
{
    TopEntrySummaryPanel *surface = summaryPanel();
    if (surface == nullptr)
        return;
    m_summaryVisible = true;
    m_summaryOutsideAt.reset();
    m_pointerLeftBehind.reset();
    surface->present(screen, displayedCardIDs());
    if (const auto sample = m_environment.pointer ? m_environment.pointer->sample() : std::nullopt)
        surface->setAcceptsPointer(surface->contains(sample->location, 0));
    updateMiniConsumers();
    Q_EMIT summaryVisibilityChanged(true);
    wakePolling();
}

void WorkbenchTopEntryController::finishMiniConfiguration()
{
    if (!m_summaryVisible || !m_summaryPanel)
        return;
    const std::optional<PointerSample> sample = m_environment.pointer ? m_environment.pointer->sample() : std::nullopt;
    const bool wasOver = sample && m_summaryPanel->contains(sample->location, kExitSlackPoints);
    m_summaryPanel->refresh(displayedCardIDs());
    m_pointerLeftBehind.reset();
    if (wasOver && !m_summaryPanel->contains(sample->location, kExitSlackPoints))
        m_pointerLeftBehind = sample->location;
    updateMiniConsumers();
}

void WorkbenchTopEntryController::closeIsland(bool animated)
{
    if (!m_summaryPanel)
        return;
    m_summaryPanel->setAcceptsPointer(false);
    m_summaryPanel->close(animated);
    updateMiniConsumers();
    Q_EMIT summaryVisibilityChanged(false);
}

void WorkbenchTopEntryController::dismissPresentation(bool animated)
{
    m_gate.reset();
    hideSummary(animated);
}

void WorkbenchTopEntryController::resetGate(bool animated)
{
    dismissPresentation(animated);
}

void WorkbenchTopEntryController::hideSummary(bool animated)
{
    const bool wasVisible = m_summaryVisible;
    m_summaryVisible = false;
    m_summaryOutsideAt.reset();
    m_pointerLeftBehind.reset();
    if (wasVisible)
        closeIsland(animated);
}

void WorkbenchTopEntryController::handleOutsideClick(const ScreenPoint &point)
{
    if (m_summaryVisible && m_summaryPanel && m_summaryPanel->contains(point, 0))
        return;
    dismissPresentation(true);
}

void WorkbenchTopEntryController::handlePress(const ScreenPoint &point)
{
    // A press in one of this program's own windows while a menu or a modal window holds the program is that
    // window's business: the island stays. A press anywhere else is an outside click as ever.
    if ((QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr) &&
        landsOnOwnWindow(point))
        return;
    handleOutsideClick(point);
}

bool WorkbenchTopEntryController::landsOnOwnWindow(const ScreenPoint &point) const
{
    const std::optional<DesktopScreen> main = mainScreenOf(m_environment.screens);
    if (!main || !std::isfinite(point.x) || !std::isfinite(point.y))
        return false;
    const QPoint global(int(std::floor(main->geometry.x() + point.x)),
                        int(std::floor(double(main->geometry.y() + main->geometry.height()) - point.y)));
    return QApplication::topLevelAt(global) != nullptr;
}

void WorkbenchTopEntryController::applicationDidActivate(std::optional<std::int64_t> processID)
{
    if (processID && *processID != m_environment.processID)
        dismissPresentation(true);
}

void WorkbenchTopEntryController::suspend()
{
    m_suspended = true;
    m_timer.stop();
    m_dwellEnd.stop();
    if (m_environment.pointer != nullptr)
        m_environment.pointer->setWatched(false);
    dismissPresentation(false);
}

void WorkbenchTopEntryController::resume()
{
    m_suspended = false;
    m_gate.reset();
    rebuildRegions();
    wakePolling();
}

void WorkbenchTopEntryController::updateMiniConsumers()
{
    const auto shows = [this](std::initializer_list<const WorkbenchMiniCardID *> cards) {
        for (const WorkbenchMiniCardID *card : cards)
            if (std::find(m_preferences.visibleCards.begin(), m_preferences.visibleCards.end(), *card) !=
                m_preferences.visibleCards.end())
                return true;
        return false;
    };
    MiniConsumers wanted;
    wanted.device = m_summaryVisible &&
                    shows({&WorkbenchMiniCardID::network, &WorkbenchMiniCardID::thermal, &WorkbenchMiniCardID::capacity,
                           &WorkbenchMiniCardID::cpu, &WorkbenchMiniCardID::traffic});
    wanted.context = m_summaryVisible && m_preferences.showWeather;
    wanted.agenda = m_summaryVisible && shows({&WorkbenchMiniCardID::todo});
    if (wanted == m_consumers)
        return;
    m_consumers = wanted;
    if (m_environment.setConsumers)
        m_environment.setConsumers(wanted);
}

void WorkbenchTopEntryController::openCard(const WorkbenchMiniCardID &card)
{
    if (m_environment.openWorkbench)
        m_environment.openWorkbench(routeOf(card));
}

std::optional<WorkbenchRoute> WorkbenchTopEntryController::routeOf(const WorkbenchMiniCardID &card)
{
    if (card == WorkbenchMiniCardID::network || card == WorkbenchMiniCardID::traffic)
        return WorkbenchRoute::network;
    if (card == WorkbenchMiniCardID::capacity || card == WorkbenchMiniCardID::cpu ||
        card == WorkbenchMiniCardID::thermal)
        return WorkbenchRoute::device;
    if (card == WorkbenchMiniCardID::todo)
        return WorkbenchRoute::calendar;
    if (card == WorkbenchMiniCardID::codex || card == WorkbenchMiniCardID::claude || card.providerID() ||
        card.apiBalanceID())
        return WorkbenchRoute::ai;
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------------------
// Preference operations

bool WorkbenchTopEntryController::apply(const WorkbenchTopEntryPreferences &next, bool closePresentation)
{
    try {
        m_store.save(next);
    } catch (const std::exception &error) {
        m_error = describe(error);
        // A save refused because the file on disk cannot be read back can never succeed: offer the rebuild.
        try {
            (void)m_store.load();
        } catch (const std::exception &) {
            m_fileDamaged = true;
        }
        Q_EMIT changed();
        return false;
    }
    m_preferences = next;
    m_error.reset();
    m_fileDamaged = false;
    if (closePresentation)
        dismissPresentation(true);
    updateMiniConsumers();
    wakePolling();
    Q_EMIT changed();
    return true;
}

void WorkbenchTopEntryController::setEnabled(bool enabled)
{
    WorkbenchTopEntryPreferences next = m_preferences;
    next.enabled = enabled;
    apply(next, true);
}

void WorkbenchTopEntryController::setMode(WorkbenchTopEntryMode mode)
{
    WorkbenchTopEntryPreferences next = m_preferences;
    next.mode = mode;
    apply(next, true);
}

void WorkbenchTopEntryController::setHeader(bool showDate, bool showWeather)
{
    WorkbenchTopEntryPreferences next = m_preferences;
    next.showDate = showDate;
    next.showWeather = showWeather;
    apply(next, false);
}

void WorkbenchTopEntryController::setShowSeconds(bool showSeconds)
{
    WorkbenchTopEntryPreferences next = m_preferences;
    next.showSeconds = showSeconds;
    apply(next, false);
}

void WorkbenchTopEntryController::setCard(const QString &cardID, bool visible)
{
    const WorkbenchMiniCardID card(cardID.toStdString());
    const auto available = availableCards();
    if (std::find(available.begin(), available.end(), card) == available.end())
        return;
    const auto providers = availableProviderCards();
    WorkbenchTopEntryPreferences next = m_preferences;
    next.normalize(available, providers);
    next.setVisible(card, visible, providers.contains(card));
    apply(next, false);
}

void WorkbenchTopEntryController::moveCard(const WorkbenchMiniCardID &card, const WorkbenchMiniCardID &relativeTo,
                                           bool after)
{
    const auto available = availableCards();
    const auto listed = [&available](const WorkbenchMiniCardID &id) {
        return std::find(available.begin(), available.end(), id) != available.end();
    };
    if (!listed(card) || !listed(relativeTo))
        return;
    WorkbenchTopEntryPreferences next = m_preferences;
    next.normalize(available, availableProviderCards());
    next.move(card, relativeTo, after);
    apply(next, false);
}

bool WorkbenchTopEntryController::saveMiniLayout(const WorkbenchTopEntryPreferences &edited)
{
    WorkbenchTopEntryPreferences next = edited;
    next.schemaVersion = m_preferences.schemaVersion;
    next.enabled = m_preferences.enabled;
    next.mode = m_preferences.mode;
    return apply(next, false);
}

void WorkbenchTopEntryController::restoreDefaultLayout()
{
    WorkbenchTopEntryPreferences next = WorkbenchTopEntryPreferences::defaults();
    next.schemaVersion = m_preferences.schemaVersion;
    next.enabled = m_preferences.enabled;
    next.mode = m_preferences.mode;
    apply(next, false);
}

void WorkbenchTopEntryController::rebuildWithDefaults()
{
    try {
        m_store.rebuildWithDefaults();
    } catch (const std::exception &error) {
        m_error = describe(error);
        Q_EMIT changed();
        return;
    }
    m_preferences = WorkbenchTopEntryPreferences::defaults();
    m_error.reset();
    m_fileDamaged = false;
    // The rebuilt entry starts disarmed, so a pointer resting at the top edge opens nothing by itself.
    m_gate.reset();
    wakePolling();
    Q_EMIT changed();
}

std::optional<QString> WorkbenchTopEntryController::unavailableReason() const
{
    if (m_environment.pointerUnavailable)
        return QString::fromUtf8(kPointerUnavailableText);
    return std::nullopt;
}

std::vector<WorkbenchMiniCardID> WorkbenchTopEntryController::availableCards() const
{
    std::vector<WorkbenchMiniCardID> cards = WorkbenchMiniCardID::builtIn();
    if (!m_environment.usageSources)
        return cards;
    const WorkbenchMiniUsageSources sources = m_environment.usageSources();
    for (const auto *list : {&sources.providers, &sources.balances})
        for (const WorkbenchMiniCardSource &source : *list)
            cards.emplace_back(source.cardID.toStdString());
    return cards;
}

std::unordered_set<WorkbenchMiniCardID> WorkbenchTopEntryController::availableProviderCards() const
{
    std::unordered_set<WorkbenchMiniCardID> cards;
    if (!m_environment.usageSources)
        return cards;
    for (const WorkbenchMiniCardSource &source : m_environment.usageSources().providers)
        if (source.needsOptIn)
            cards.emplace(source.cardID.toStdString());
    return cards;
}

std::vector<WorkbenchMiniCardID> WorkbenchTopEntryController::displayedCardIDs() const
{
    return m_preferences.displayedCards(availableCards(), availableProviderCards());
}

QStringList WorkbenchTopEntryController::displayedCards() const
{
    QStringList cards;
    for (const WorkbenchMiniCardID &card : displayedCardIDs())
        cards << QString::fromStdString(card.rawValue);
    return cards;
}

WorkbenchMiniUsageSources WorkbenchTopEntryController::miniUsageSources() const
{
    return m_environment.usageSources ? m_environment.usageSources() : WorkbenchMiniUsageSources{};
}

} // namespace QuorvelDarireri
