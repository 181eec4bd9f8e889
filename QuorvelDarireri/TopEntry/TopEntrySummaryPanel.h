#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchMiniCardID.h"
#include "ZazovoruVoda/Workbench/WorkbenchTopEntryGate.h"

#include <functional>
#include <vector>

namespace QuorvelDarireri {

/// One screen as the top-edge entry sees it, y up: its frame, the inset the system keeps free at its top and the
/// width of a camera notch (0 without one).
struct TopEntryScreen
{
    ZazovoruVoda::ScreenRect frame;
    double topInsetPoints = 0;
    double notchWidthPoints = 0;

    friend bool operator==(const TopEntryScreen &, const TopEntryScreen &) = default;
};

/// The summary panel, the island window, as the top-edge entry drives it: it opens on one screen with a set of cards,
/// closes, and says whether a point lies over its shape. Every point is y up.
class TopEntrySummaryPanel
{
public:
    virtual ~TopEntrySummaryPanel() = default;

    /// Opens (or keeps open) on `screen`, sized for `cards`; a close still running is reversed.
    virtual void present(const TopEntryScreen &screen, const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards) = 0;
    /// While open: resizes for `cards` on the screen it is open on and shows a fresh Mini view at once, open, with
    /// no motion. Nothing while closed or closing.
    virtual void refresh(const std::vector<ZazovoruVoda::WorkbenchMiniCardID> &cards) = 0;
    /// Collapses; the window leaves the screen once the motion ends (at once when not `animated`).
    virtual void close(bool animated) = 0;
    /// With a positive `slack`, whether `point` lies in the shape's bounding box grown by `slack`; otherwise
    /// whether it lies in the exact shape. False while the island is not on screen.
    virtual bool contains(const ZazovoruVoda::ScreenPoint &point, double slack) const = 0;
    /// Whether the window takes pointer events; outside its shape it lets them through to what lies below.
    virtual void setAcceptsPointer(bool accepts) = 0;
    /// The screens changed: the next `present` builds its surface afresh.
    virtual void forgetScreen() = 0;
    /// The look changed: an open island takes its new colours at once.
    virtual void applyAppearance() {}
};

/// What the island tells the entry: Escape was pressed in it (true when the entry took it; while something holds the
/// entry back the key is left to whoever holds it), a card was clicked, or the Mini view it hosts ended
/// its edit mode or saw the list of usage sources change (the entry then puts up a fresh Mini view).
struct TopEntrySummaryPanelHandlers
{
    std::function<bool()> escape;
    std::function<void(const ZazovoruVoda::WorkbenchMiniCardID &card)> openCard;
    std::function<void()> finishConfiguration;
};

} // namespace QuorvelDarireri
