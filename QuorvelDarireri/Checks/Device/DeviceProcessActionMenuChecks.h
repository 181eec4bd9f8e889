#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Device/DeviceProcessActionMode.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

class DeviceProcessMenuButton;

/// Quit and force-quit from the device module without touching any process: the action rules per row, the real
/// actions menu built from them (titles, enablement, callbacks), the planner that re-reads every target right before
/// dispatch and quits a whole application through its main process only, and where the real menu opens. Every
/// dispatch goes to a counter of the suite; processes are synthetic. The first stage of the form suite; prints its
/// own summary line.
class DeviceProcessActionMenuChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);

    /// Where the real menu is measured: the fixture window (its own content), the trigger in it and the modes the
    /// trigger's menu has requested so far.
    struct PlacementFixture
    {
        QWidget *window = nullptr;
        DeviceProcessMenuButton *trigger = nullptr;
        const std::vector<ZazovoruVoda::DeviceProcessActionMode> *requested = nullptr;
    };

    /// One measurement at content width `width`: the window sized W × 320 with the trigger at (W − 42, 210, 28, 28),
    /// presented until the trigger is mounted, then the trigger clicked and the first new pop-up window of the
    /// program taken as the menu while it tracks (polled every 0.08 s, given up after 2 s). Records the readiness
    /// check and either the two placement checks or, with no menu window seen, a DETAIL line of every window and
    /// the observability failure.
    static void measurePlacement(CheckCounts &counts, const PlacementFixture &fixture, int width,
                                 const QStringList &arguments);

    /// The trigger is mounted for a measurement at `width`: in the window, shown with all its ancestors, enabled,
    /// exactly 28 × 28, inside the window's content, its right edge within 0.5 point of 14 points inside the
    /// content's right edge.
    static bool triggerMounted(const QWidget *window, const QWidget *trigger, int width);

    /// "DETAIL native process menu windows=" and one "number:level:visible:frame" entry per window, joined by
    /// " | "; the level is 101 for pop-ups (menus, tool tips), 3 for windows kept on top, else 0.
    static QString menuWindowsDetail(const QList<QWidget *> &windows);
};

} // namespace QuorvelDarireri
