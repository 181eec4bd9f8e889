#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <functional>

namespace QuorvelDarireri {

class DeviceDashboardView;
class DeviceStatusModel;

/// The dashboard's whole-card actions as a user meets them: the production grid over a real device model in a
/// borderless fixture window, driven by synthetic pointer and key events through the window. A card shows no
/// corner arrow or hide control outside editing; a click anywhere on it, Return, Space and the accessibility press
/// open its one destination exactly once, also with 1-point jitter and a redraw between press and release; drags and
/// releases outside never navigate; editing keeps the compact hide control, which does nothing while disabled.
/// Run by `--interaction-feedback-check`, `--pointer-check` and nested in `--self-check`.
namespace DeviceCardActionInteractionChecks {

/// 32 checks on a complete run with its summary line; 2 and no summary when the fixture or the CPU card's hide
/// control is missing. Puts back the cursor preference, the active window and removes its folder.
void run(CheckCounts &counts, const QStringList &arguments);

struct Environment
{
    /// Called once the dashboard is presented, before the first check of its cards (tests plant faults here).
    std::function<void(DeviceDashboardView &view, DeviceStatusModel &model)> afterMount;
};
void run(CheckCounts &counts, const QStringList &arguments, const Environment &environment);

} // namespace DeviceCardActionInteractionChecks
} // namespace QuorvelDarireri
