#pragma once

#include "QuorvelDarireri/DesktopWidgets/DesktopCardContent.h"
#include "QuorvelDarireri/DesktopWidgets/DesktopCardPanel.h"

#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/Workbench/DesktopCardPreference.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QObject>
#include <QRect>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

class DesktopScreens;
class WindowActivation;

/// One panel per visible desktop card kind: sizes each with `DesktopCardPreference::panelSize`, places a card
/// without a position at its kind's default place on the main screen's free area (AI 24 from the left and the top,
/// today 24 from the left and 330 down, device 24 from the right and 74 down), keeps every card inside the screens'
/// free areas as screens come, go or change size, and reports every origin it or the user gave a card, y-up,
/// through `onChange`, which stores it and hands the stored cards back through `apply`. A hidden card's window is
/// closed and forgotten. The today card is drawn again every minute, so its date turns at midnight by itself.
class DesktopWidgetsController final : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        WindowActivation *windowActivation = nullptr;
        /// The desktop's screens: the cards are kept inside their free areas, the default places are taken on the
        /// main one's, stored places count from the main one's whole geometry, and the cards are fitted again as
        /// screens come, go or change size. None: no screen attached.
        const DesktopScreens *screens = nullptr;
        /// What a card of this kind shows: only the readings of its own source (the device, the calendar or the AI
        /// usage) are filled, so that a sample of one source reads nothing of the others; none: empty readings.
        std::function<DesktopCardReadings(ZazovoruVoda::DesktopCardKind kind)> readings;
        /// The time the today card is headed with (the root's); none: the system's.
        const ZazovoruVoda::WallClock *clock = nullptr;
        /// Told whether a visible device card reads the device model.
        std::function<void(bool visible)> deviceCardShown;
        /// How often the today card is drawn again from the clock and the calendar.
        int todayTickMilliseconds = 60 * 1000;
    };

    explicit DesktopWidgetsController(Environment environment, QObject *parent = nullptr);
    ~DesktopWidgetsController() override;

    void apply(const std::vector<ZazovoruVoda::DesktopCardPreference> &cards);
    /// Hides every panel (they stay for a later `apply`) and forgets moves not reported yet.
    void closeAll();
    /// Fits one kind's card into the screens' free areas again and reports its origin when it changed.
    void placePanel(ZazovoruVoda::DesktopCardKind kind);
    /// The screens changed: every open card is fitted again from where it stands, and then each new origin is
    /// reported (the owner's re-applies meanwhile change nothing).
    void screensChanged();
    /// The readings changed: every open card draws them again.
    void readingsChanged();
    /// The source of one kind's card changed: that card alone, when open, draws its readings again.
    void readingsChanged(ZazovoruVoda::DesktopCardKind kind);
    /// The content `card` shows with the current readings (the settings preview draws the same).
    DesktopCardContent contentOf(const ZazovoruVoda::DesktopCardPreference &card) const;

    std::function<void(const ZazovoruVoda::DesktopCardPreference &card)> onChange;
    std::function<void(ZazovoruVoda::WorkbenchRoute route)> onOpen;

Q_SIGNALS:
    /// The readings the cards show changed (the settings previews follow).
    void contentsChanged();

public:
    DesktopCardPanel *panel(ZazovoruVoda::DesktopCardKind kind) const;
    /// Where a card goes, in toolkit coordinates: its stored place kept on a screen, else its default place.
    QRect frameOf(const ZazovoruVoda::DesktopCardPreference &card) const;
    /// Whether `card` stands where its kind starts: no place stored, or the stored place is the one the
    /// controller gave it (the first placement stores the default place, so "stored" alone says nothing).
    bool standsAtDefaultPlace(const ZazovoruVoda::DesktopCardPreference &card) const;
    /// A card kind's default place on the main screen's free area, before it is fitted.
    QRect defaultFrame(const ZazovoruVoda::DesktopCardPreference &card) const;

private:
    std::vector<QRect> screens() const;
    QRect mainScreen() const;
    /// `frame` moved into the screens' free areas (shrunk when larger).
    QRect fitted(const QRect &frame) const;
    /// Fits one kind's card into the screens' free areas again and keeps its origin; the card when its origin
    /// changed (not reported yet), none otherwise.
    std::optional<ZazovoruVoda::DesktopCardPreference> refit(ZazovoruVoda::DesktopCardKind kind);
    void refreshToday();
    DesktopCardReadings readingsOf(ZazovoruVoda::DesktopCardKind kind) const;
    /// Draws one kind's open card again from its readings.
    void redraw(ZazovoruVoda::DesktopCardKind kind, ZazovoruVoda::Date now);

    Environment m_environment;
    bool m_applying = false;
    QTimer m_todayTick;
    std::map<ZazovoruVoda::DesktopCardKind, std::unique_ptr<DesktopCardPanel>> m_panels;
    std::vector<ZazovoruVoda::DesktopCardPreference> m_cards;
};

} // namespace QuorvelDarireri
