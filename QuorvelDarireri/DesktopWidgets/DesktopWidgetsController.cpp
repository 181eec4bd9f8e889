/*
 * Turns the stored desktop cards into panels on the desktop and turns moves back into stored
 * places. `apply` takes the card list, creates or drops panels by kind, positions them through
 * `frameOf` and reports corrected origins through `onChange`. User moves go through `placePanel`,
 * screen changes through `screensChanged`, and both rely on `refit` to start from where the window
 * stands. Frames are in toolkit coordinates, stored origins are counted from the main screen's
 * whole geometry, and `ScreenCoordinates` converts between them. `m_applying` is the shared guard:
 * while it is set, `apply` and `refit` return at once.
 */
#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsController.h"

#include "QuorvelDarireri/DesktopWidgets/DesktopCardActions.h"
#include "QuorvelDarireri/Platform/DesktopScreens.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"

#include "ZazovoruVoda/Workbench/DesktopCardPlacement.h"

#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopWidgetsControllerDetail {

// The gap to the side edge: the device card keeps it on the right, the other kinds on the left.
constexpr int kEdgeMargin = 24;
/// With no screen at all, the default places are taken from a screen of this size.
const QRect kNoScreen(0, 0, 1440, 900);

int topDistance(DesktopCardKind kind)
{
    switch (kind) {
    case DesktopCardKind::ai:
        return 24;
    case DesktopCardKind::today:
        return 330;
    case DesktopCardKind::device:
        return 74;
    }
    // Reached only by a value outside the enumeration.
    return 24;
}

} // namespace DesktopWidgetsControllerDetail

using namespace DesktopWidgetsControllerDetail;

// The pointers in the environment are borrowed, so what they point to must outlive their use here.
// The timer only gets its interval now; `apply` starts it once a today card is shown.
DesktopWidgetsController::DesktopWidgetsController(Environment environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment))
{
    if (const DesktopScreens *screens = m_environment.screens) {
        // After the screen change has settled, on the main thread. A new resolution or a panel that takes part of a
        // screen moves no window by itself: the cards are fitted into the free area that is left.
        for (auto signal :
             {&DesktopScreens::screenAdded, &DesktopScreens::screenRemoved, &DesktopScreens::areasChanged})
            connect(
                screens, signal, this, [this] { screensChanged(); }, Qt::QueuedConnection);
    }
    m_todayTick.setInterval(m_environment.todayTickMilliseconds);
    connect(&m_todayTick, &QTimer::timeout, this, &DesktopWidgetsController::refreshToday);
}

// Runs `closeAll`, so `deviceCardShown` is called once more from here and must still be callable
// at this point.
DesktopWidgetsController::~DesktopWidgetsController()
{
    closeAll();
}

// Gives the free areas, not the whole geometries; without a screens object the list is empty,
// which `fitted` and `defaultFrame` each handle.
std::vector<QRect> DesktopWidgetsController::screens() const
{
    std::vector<QRect> areas;
    if (m_environment.screens != nullptr)
        for (const DesktopScreen &screen : m_environment.screens->screens())
            areas.push_back(screen.availableGeometry);
    return areas;
}

QRect DesktopWidgetsController::mainScreen() const
{
    const std::optional<DesktopScreen> main = mainScreenOf(m_environment.screens);
    return main ? main->geometry : QRect();
}

// The clamping works on stored coordinates, so the frame and the areas are converted with the same
// `whole` and the result is converted back with it. Mixing in another reference rectangle would
// shift the card. With no screen there is nothing to fit into and the frame comes back unchanged.
QRect DesktopWidgetsController::fitted(const QRect &frame) const
{
    const std::vector<QRect> areas = screens();
    if (areas.empty())
        return frame;
    const QRect whole = mainScreen();
    std::vector<ZazovoruVoda::ScreenRect> stored;
    for (const QRect &area : areas)
        stored.push_back(ScreenCoordinates::toStored(area, whole));
    return ScreenCoordinates::fromStored(
        ZazovoruVoda::DesktopCardPlacement::clamped(ScreenCoordinates::toStored(frame, whole), stored), whole);
}

QRect DesktopWidgetsController::defaultFrame(const DesktopCardPreference &card) const
{
    const ZazovoruVoda::DesktopCardPanelSize size = card.panelSize();
    const std::vector<QRect> areas = screens();
    const QRect main = areas.empty() ? kNoScreen : areas.front();
    const int width = int(size.width);
    const int height = int(size.height);
    // `QRect::right()` is the last column inside the rectangle, hence the + 1. On `kNoScreen`, a
    // device card 300 wide would start at 1439 + 1 - 24 - 300 = 1116, leaving 24 free on its
    // right.
    const int left =
        card.id == DesktopCardKind::device ? main.right() + 1 - kEdgeMargin - width : main.left() + kEdgeMargin;
    return QRect(left, main.top() + topDistance(card.id), width, height);
}

bool DesktopWidgetsController::standsAtDefaultPlace(const DesktopCardPreference &card) const
{
    // Both coordinates missing counts as the default place; only one missing does not.
    if (!card.x || !card.y)
        return !card.x && !card.y;
    // Takes the same steps as `apply` does for a card without a place, fitting included, so the
    // exact comparison matches what was stored then.
    const ZazovoruVoda::ScreenRect origin = ScreenCoordinates::toStored(fitted(defaultFrame(card)), mainScreen());
    return *card.x == origin.x && *card.y == origin.y;
}

// A card with only one coordinate is treated as having no place.
QRect DesktopWidgetsController::frameOf(const DesktopCardPreference &card) const
{
    if (card.x && card.y) {
        const ZazovoruVoda::DesktopCardPanelSize size = card.panelSize();
        const QRect whole = mainScreen();
        return fitted(
            ScreenCoordinates::fromStored(ZazovoruVoda::ScreenRect{*card.x, *card.y, size.width, size.height}, whole));
    }
    return fitted(defaultFrame(card));
}

DesktopCardReadings DesktopWidgetsController::readingsOf(DesktopCardKind kind) const
{
    return m_environment.readings ? m_environment.readings(kind) : DesktopCardReadings{};
}

DesktopCardContent DesktopWidgetsController::contentOf(const DesktopCardPreference &card) const
{
    return DesktopCardContent::make(card, readingsOf(card.id), ZazovoruVoda::nowOn(m_environment.clock));
}

// The visibility check matters because `closeAll` leaves hidden panels in the map. The caller
// passes `now`, so the cards drawn in one pass share one time.
void DesktopWidgetsController::redraw(DesktopCardKind kind, ZazovoruVoda::Date now)
{
    DesktopCardPanel *shown = panel(kind);
    if (shown != nullptr && shown->isVisible())
        shown->setContent(DesktopCardContent::make(shown->card(), readingsOf(kind), now));
}

// The signal goes out even when no panel is open, since listeners can draw from `contentOf`
// without one.
void DesktopWidgetsController::readingsChanged()
{
    Q_EMIT contentsChanged();
    const ZazovoruVoda::Date now = ZazovoruVoda::nowOn(m_environment.clock);
    for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>())
        redraw(kind, now);
}

void DesktopWidgetsController::readingsChanged(DesktopCardKind kind)
{
    Q_EMIT contentsChanged();
    redraw(kind, ZazovoruVoda::nowOn(m_environment.clock));
}

void DesktopWidgetsController::apply(const std::vector<DesktopCardPreference> &cards)
{
    // The owner stores what this reports and applies the stored cards again: that nested call finds nothing new.
    if (m_applying)
        return;
    m_applying = true;
    m_cards = cards;
    std::vector<DesktopCardPreference> placed;
    bool deviceShown = false;
    for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>()) {
        // The first card of a kind wins and later duplicates are ignored; a kind missing from the
        // list is treated like a hidden one.
        const auto found = std::find_if(m_cards.begin(), m_cards.end(),
                                        [kind](const DesktopCardPreference &card) { return card.id == kind; });
        if (found == m_cards.end() || !found->visible) {
            // A hidden card's window goes; showing the card again makes a new one.
            if (auto panel = m_panels.find(kind); panel != m_panels.end()) {
                if (panel->second) {
                    panel->second->cancelSettling();
                    panel->second->hide();
                    panel->second->close();
                }
                m_panels.erase(panel);
            }
            continue;
        }
        DesktopCardPreference &card = *found;
        auto &panel = m_panels[kind];
        // The connections are made only when the panel is created, so applying again never doubles
        // them. `onOpen` and `onChange` are looked up when a signal arrives and may be set later.
        if (!panel) {
            panel = std::make_unique<DesktopCardPanel>(kind, m_environment.windowActivation);
            connect(panel.get(), &DesktopCardPanel::moved, this, [this, kind](const QRect &) { placePanel(kind); });
            connect(panel.get(), &DesktopCardPanel::opened, this, [this, kind] {
                if (onOpen)
                    onOpen(DesktopCardActions::routeOf(kind));
            });
            connect(panel.get(), &DesktopCardPanel::routeRequested, this, [this](ZazovoruVoda::WorkbenchRoute route) {
                if (onOpen)
                    onOpen(route);
            });
            connect(panel.get(), &DesktopCardPanel::changed, this, [this](const DesktopCardPreference &changed) {
                if (onChange)
                    onChange(changed);
            });
        }
        const QRect frame = frameOf(card);
        // A `moved` signal sent during this call has no effect, because `refit` returns early
        // while `m_applying` is set.
        panel->apply(card, frame);
        const ZazovoruVoda::ScreenRect origin = ScreenCoordinates::toStored(frame, mainScreen());
        // True for a card without a full place and for one whose stored place had to be fitted.
        // The new origin is kept in `m_cards`, and a copy is queued to be reported after the loop.
        if (!card.x || !card.y || *card.x != origin.x || *card.y != origin.y) {
            card.x = origin.x;
            card.y = origin.y;
            placed.push_back(card);
        }
        deviceShown = deviceShown || kind == DesktopCardKind::device;
    }
    // Must be cleared before the reports below, so that the owner's nested `apply` is carried out.
    m_applying = false;
    readingsChanged();
    if (m_environment.deviceCardShown)
        m_environment.deviceCardShown(deviceShown);
    // An entry in `m_panels` means shown here, as the loop erased the hidden kinds. The running
    // timer is left alone: starting it again would restart the countdown, and frequent calls could
    // keep putting off the tick.
    const bool todayShown = m_panels.count(DesktopCardKind::today) != 0;
    if (todayShown && !m_todayTick.isActive())
        m_todayTick.start();
    else if (!todayShown)
        m_todayTick.stop();
    // Walks the local copies, because a nested `apply` replaces `m_cards`.
    for (const DesktopCardPreference &card : placed)
        if (onChange)
            onChange(card);
}

std::optional<DesktopCardPreference> DesktopWidgetsController::refit(DesktopCardKind kind)
{
    if (m_applying)
        return std::nullopt;
    DesktopCardPanel *shown = panel(kind);
    const auto card = std::find_if(m_cards.begin(), m_cards.end(),
                                   [kind](const DesktopCardPreference &known) { return known.id == kind; });
    if (shown == nullptr || card == m_cards.end())
        return std::nullopt;
    m_applying = true;
    // Starts from the window's real position, not the stored one, which may count from a main
    // screen that has since changed.
    const QRect current = shown->geometry();
    const QRect frame = fitted(current);
    if (frame != current)
        shown->place(frame);
    else
        shown->cancelSettling();
    m_applying = false;
    // What is stored is where the card is now, inside a screen: never a place half off every screen.
    const ZazovoruVoda::ScreenRect origin = ScreenCoordinates::toStored(frame, mainScreen());
    // Compares stored origins, not frames: a card that did not move on the desktop can still need
    // a new origin when the main screen's geometry changed.
    if (card->x && card->y && *card->x == origin.x && *card->y == origin.y)
        return std::nullopt;
    card->x = origin.x;
    card->y = origin.y;
    return *card;
}

// The report is made with `m_applying` clear, so a nested `apply` runs in full; `refit` has
// already put the new origin into `m_cards`. Without `onChange` the origin is kept but not
// reported.
void DesktopWidgetsController::placePanel(DesktopCardKind kind)
{
    if (const std::optional<DesktopCardPreference> changed = refit(kind); changed && onChange)
        onChange(*changed);
}

void DesktopWidgetsController::screensChanged()
{
    // Every card is fitted from where it stands before any new place is reported. The owner stores a report and
    // applies its stored cards again at once; a re-apply after the first report would still carry the other
    // cards' places counted from the screen as it was, and would move them away from where they stand.
    std::vector<DesktopCardPreference> changed;
    for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>())
        if (panel(kind) != nullptr)
            if (std::optional<DesktopCardPreference> card = refit(kind))
                changed.push_back(*card);
    if (!onChange)
        return;
    // Makes the owner's re-applies return at once; the new origins are already in `m_cards`.
    m_applying = true;
    for (const DesktopCardPreference &card : changed)
        onChange(card);
    m_applying = false;
}

void DesktopWidgetsController::refreshToday()
{
    // The heading date and the open entries follow the clock, not only the calendar's changes.
    DesktopCardPanel *today = panel(DesktopCardKind::today);
    // Nothing is signalled either when the card is closed or hidden.
    if (today == nullptr || !today->isVisible())
        return;
    today->setContent(contentOf(today->card()));
    Q_EMIT contentsChanged();
}

// Unlike hiding a card through `apply`, this keeps the panels and `m_cards`, so a later `apply`
// reuses the same windows and their connections.
void DesktopWidgetsController::closeAll()
{
    m_todayTick.stop();
    for (auto &[kind, panel] : m_panels)
        if (panel) {
            panel->cancelSettling();
            panel->hide();
        }
    if (m_environment.deviceCardShown)
        m_environment.deviceCardShown(false);
}

DesktopCardPanel *DesktopWidgetsController::panel(DesktopCardKind kind) const
{
    // `find` adds no entry, where `operator[]` would leave an empty one that `apply` counts as a
    // shown today card. The panel stays owned by `m_panels`, so the pointer dies when `apply`
    // drops that kind.
    const auto found = m_panels.find(kind);
    return found == m_panels.end() ? nullptr : found->second.get();
}

} // namespace QuorvelDarireri
