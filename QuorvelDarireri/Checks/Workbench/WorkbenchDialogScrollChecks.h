#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QString>
#include <functional>
#include <vector>

class QAbstractScrollArea;
class QWidget;

namespace QuorvelDarireri {

class WorkbenchDialogFrame;

/// The self-check of the scrolling rules every in-window dialog shares: one dialog built with the production
/// frame, coordinator and host in a window that is never shown, walked through three window sizes in the dark and
/// then the light appearance. 8 checks per size and appearance, 48 in a clean run, each printed as
/// "PASS dialog scrolling: <size>/<light>: ...". Hosted by the appearance suite.
class WorkbenchDialogScrollChecks
{
public:
    struct Options
    {
        /// Runs on the dialog's frame once it is built: a test plants a fault here (a body reserving a track).
        std::function<void(WorkbenchDialogFrame &frame)> plantFrame;
        /// Runs once per size and appearance with the long document laid out, before anything scrolls: a test
        /// renders the hosting view here to look at it.
        std::function<void(QWidget &hosting, const QString &titlePrefix)> observe;
    };

    static CheckCounts run();
    static CheckCounts runWith(const Options &options);

    /// Counts one check and prints "PASS dialog scrolling: title" or "FAIL dialog scrolling: title".
    static void record(bool passed, const QString &title, CheckCounts &counts);
    /// Each view followed by its own descendants, depth first, children in their order.
    static std::vector<QWidget *> flattened(const std::vector<QWidget *> &views);

    /// How a scroll area's scrollers sit: 1 (overlay) when no real scroll bar can take a track beside the content,
    /// 0 (legacy) when one can: always on, or shown as needed by a style without transient scroll bars.
    static int scrollerStyle(const QAbstractScrollArea &area);
    /// True when every scroller of the area hides by itself at rest (the workbench's overlay scrollers, or a
    /// style's transient ones) and none is always on.
    static bool autohidesScrollers(const QAbstractScrollArea &area);
    /// True when the area, its viewport or its document fill a background of their own.
    static bool drawsBackground(const QAbstractScrollArea &area);
    /// The knob its vertical scroller draws: 1 dark, 2 light, 0 when it has none of the workbench's.
    static int scrollerKnobStyle(const QAbstractScrollArea &area);
};

} // namespace QuorvelDarireri
