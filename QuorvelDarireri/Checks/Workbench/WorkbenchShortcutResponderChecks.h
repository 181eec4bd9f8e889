#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>

namespace QuorvelDarireri {

/// The self-check of the global-shortcut recorder through real keyboard responders: the production workbench
/// shortcut row mounted in the launcher panel of an isolated launcher controller, the recording dialog opened by
/// clicking the row's button, the capture field driven with synthetic key and mouse events. Ten checks: focus,
/// the missing-modifier message and its on-screen element, capture and its accessible value, the Tab focus
/// chain, refocusing by click and by an accessibility request, cancellation when the window stops being active,
/// and that recording registers no hot key and leaves configuration.json untouched.
class WorkbenchShortcutResponderChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
};

} // namespace QuorvelDarireri
