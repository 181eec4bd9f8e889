#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <functional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

/// The self-check of the workbench's shared in-window dialogs: a parent dialog holding an unsaved text draft and a
/// nested discard confirmation, presented through the production coordinator and host. Ten checks: what the host
/// mounts, the compact material, the parent's state across the nested dialog, hiding the window and moving to
/// another, closing the parent with its child, reopening, and shutdown. No switch of its own: nested in
/// `--self-check`.
class WorkbenchModalChecks
{
public:
    struct Options
    {
        /// Runs on every parent editor the fixture builds: a test plants a fault here (an editor that stretches).
        std::function<void(QWidget &editor)> plantEditor;
    };

    static void run(CheckCounts &counts, const QStringList &arguments);
    static CheckCounts runWith(const Options &options);

    /// Each view followed by its own descendants, depth first, children in their order.
    static std::vector<QWidget *> flattenedSubviews(const std::vector<QWidget *> &views);
};

} // namespace QuorvelDarireri
