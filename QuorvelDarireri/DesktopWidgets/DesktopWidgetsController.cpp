#include "QuorvelDarireri/DesktopWidgets/DesktopWidgetsController.h"

#include "QuorvelDarireri/DesktopWidgets/DesktopCardActions.h"
#include "QuorvelDarireri/Platform/ScreenCoordinates.h"

#include "ZazovoruVoda/Workbench/DesktopCardPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DesktopCardKind;
using ZazovoruVoda::DesktopCardPreference;

namespace DesktopWidgetsControllerDetail {

constexpr int kDefaultMargin = 24;
constexpr int kDefaultGap = 16;

} // namespace DesktopWidgetsControllerDetail

using namespace DesktopWidgetsControllerDetail;

DesktopWidgetsController::DesktopWidgetsController(Environment environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment))
{
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        for (auto signal : {&QGuiApplication::screenAdded, &QGuiApplication::screenRemoved})
            // After the screen change has settled, on the main thread.
            connect(
                gui, signal, this, [this] { apply(m_cards); }, Qt::QueuedConnection);
}

DesktopWidgetsController::~DesktopWidgetsController()
{
    closeAll();
}

std::vector<QRect> DesktopWidgetsController::screens() const
{
    if (m_environment.screens)
        return m_environment.screens();
    std::vector<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas.push_back(primary->availableGeometry());
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas.push_back(screen->availableGeometry());
    return areas;
}

QRect DesktopWidgetsController::mainScreen() const
{
    if (m_environment.mainScreen)
        return m_environment.mainScreen();
    const QScreen *primary = QGuiApplication::primaryScreen();
    return primary != nullptr ? primary->geometry() : QRect();
}

QRect DesktopWidgetsController::frameOf(const DesktopCardPreference &card) const
{
    const ZazovoruVoda::DesktopCardPanelSize size = card.panelSize();
    const std::vector<QRect> areas = screens();
    if (areas.empty())
        return QRect(0, 0, int(size.width), int(size.height));
    const QRect main = areas.front();
    if (card.x && card.y) {
        const QRect whole = mainScreen();
        std::vector<ZazovoruVoda::ScreenRect> stored;
        for (const QRect &area : areas)
            stored.push_back(ScreenCoordinates::toStored(area, whole));
        const ZazovoruVoda::ScreenRect proposed{*card.x, *card.y, size.width, size.height};
        return ScreenCoordinates::fromStored(ZazovoruVoda::DesktopCardPlacement::clamped(proposed, stored), whole);
    }
    // Default places: down the right side of the main screen, in kind order, whatever size each card has.
    int top = main.top() + kDefaultMargin;
    for (const DesktopCardKind kind : ZazovoruVoda::allCases<DesktopCardKind>()) {
        if (kind == card.id)
            break;
        DesktopCardPreference before(kind);
        for (const DesktopCardPreference &known : m_cards)
            if (known.id == kind)
                before = known;
        top += int(before.panelSize().height) + kDefaultGap;
    }
    return QRect(main.right() + 1 - kDefaultMargin - int(size.width), top, int(size.width), int(size.height));
}

DesktopCardContent DesktopWidgetsController::contentOf(const DesktopCardPreference &card) const
{
    const DesktopCardReadings readings = m_environment.readings ? m_environment.readings() : DesktopCardReadings{};
    return DesktopCardContent::make(card, readings,
                                    m_environment.now ? m_environment.now() : ZazovoruVoda::Date::now());
}

void DesktopWidgetsController::readingsChanged()
{
    Q_EMIT contentsChanged();
    bool anyShown = false;
    for (const auto &[kind, panel] : m_panels)
        anyShown = anyShown || (panel && panel->isVisible());
    if (!anyShown)
        return;
    const DesktopCardReadings readings = m_environment.readings ? m_environment.readings() : DesktopCardReadings{};
    const ZazovoruVoda::Date now = m_environment.now ? m_environment.now() : ZazovoruVoda::Date::now();
    for (const auto &[kind, panel] : m_panels)
        if (panel && panel->isVisible())
            panel->setContent(DesktopCardContent::make(panel->card(), readings, now));
}

void DesktopWidgetsController::apply(const std::vector<DesktopCardPreference> &cards)
{
    m_cards = cards;
    bool deviceShown = false;
    for (const DesktopCardPreference &card : cards) {
        auto &panel = m_panels[card.id];
        if (!panel) {
            if (!card.visible)
                continue;
            panel = std::make_unique<DesktopCardPanel>(card.id, m_environment.windowActivation);
            connect(panel.get(), &DesktopCardPanel::moved, this,
                    [this, kind = card.id](const QRect &frame) { moved(kind, frame); });
            connect(panel.get(), &DesktopCardPanel::opened, this, [this, kind = card.id] {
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
        panel->apply(card, frameOf(card));
        deviceShown = deviceShown || (card.id == DesktopCardKind::device && card.visible);
    }
    readingsChanged();
    if (m_environment.deviceCardShown)
        m_environment.deviceCardShown(deviceShown);
}

void DesktopWidgetsController::moved(DesktopCardKind kind, const QRect &frame)
{
    if (!onChange)
        return;
    for (DesktopCardPreference card : m_cards) {
        if (card.id != kind)
            continue;
        const ZazovoruVoda::ScreenRect stored = ScreenCoordinates::toStored(frame, mainScreen());
        card.x = stored.x;
        card.y = stored.y;
        onChange(card);
        return;
    }
}

void DesktopWidgetsController::closeAll()
{
    for (auto &[kind, panel] : m_panels)
        if (panel)
            panel->hide();
    m_panels.clear();
    if (m_environment.deviceCardShown)
        m_environment.deviceCardShown(false);
}

DesktopCardPanel *DesktopWidgetsController::panel(DesktopCardKind kind) const
{
    const auto found = m_panels.find(kind);
    return found == m_panels.end() ? nullptr : found->second.get();
}

} // namespace QuorvelDarireri
