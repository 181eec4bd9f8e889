#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>

namespace QuorvelDarireri {

class CheckIsolatedModules;
class DarireriController;

/// What the hover, search-and-list and local-click parts share: the run's counters, the command line, and the one
/// launcher controller over the presentation folder. On entry the controller has a hidden panel, `scanning` is
/// true, no bindings, the list display and the keys view, none of it saved. Each part restores what it changes
/// that a later part depends on.
struct DarireriPresentationFixture
{
    CheckCounts &counts;
    QStringList arguments;
    DarireriController &controller;
    /// "quorvel-launcher-presentation-<UUID>" in the temporary folder; not created up front.
    std::filesystem::path directory;
    /// Set by the search-and-list part when the list has no M row; the local-click part then does not run.
    bool listFixtureMissing = false;
    /// Called once the local-click part's workbench is built, with the models it carries (tests plant faults here).
    std::function<void(CheckIsolatedModules &)> plantModelFault = {};
};

/// The self-check of the launcher panel's presentation and interaction: the upkeep of the two search indexes,
/// the hover feedback of a key tile, search and the list display, and the routing of a click into the workbench
/// window while the launcher is visible. Each part runs over isolated controllers on temporary folders.
class DarireriPresentationNativeChecks
{
public:
    /// Registered as "DarireriPresentationNativeChecks.run": the index part, then hover, search and list, local
    /// click on one shared fixture, then its take-down.
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// Registered as "DarireriPresentationNativeChecks.runDarireriIndex": the launcher index part alone.
    static void runDarireriIndex(CheckCounts &counts, const QStringList &arguments);

    /// "PASS launcher index save: <title>" (or FAIL).
    static void recordIndexCheck(CheckCounts &counts, bool passed, const QString &title);
    /// "PASS launcher hover: <title>" (or FAIL).
    static void recordHoverCheck(CheckCounts &counts, bool passed, const QString &title);
    /// "PASS local workbench click: <title>" (or FAIL).
    static void recordLocalClickCheck(CheckCounts &counts, bool passed, const QString &title);

    /// Closes the editor without refocusing, hides the panel, ends a pending toast, releases every hot key and
    /// removes `directory` (an error is ignored).
    static void tearDown(DarireriController &controller, const std::filesystem::path &directory);

    // The parts run on the shared fixture, each in its own file, recording into `fixture.counts`.
    static void hover(DarireriPresentationFixture &fixture);         // DarireriPresentationHoverChecks.cpp
    static void searchAndList(DarireriPresentationFixture &fixture); // DarireriPresentationSearchChecks.cpp
    static void localClick(DarireriPresentationFixture &fixture);    // DarireriPresentationClickChecks.cpp
};

} // namespace QuorvelDarireri
