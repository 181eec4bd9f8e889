#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

class AppUpdateController;

/// The update interface suite: the product's update dialog and update settings card, with the fixture sidebar's
/// version entry, in one fixture window over a real controller that can never build an engine, played through one story
/// a user meets: a release offered in the background, opened from the entry, put off with "稍后", reopened and
/// downloaded (the dialog narrowing to its task width in place, closed and reopened while the download runs), turned
/// into the install offer, then a release with sixteen long notes in two sizes and both looks, scrolled to its end, the
/// window hidden and shown again, and the settings card in three sizes and both looks. Every line reads
/// "PASS update presentation: <title>" or "FAIL ..."; with QUORVEL_UPDATE_OUTPUT set, PNG captures of the window
/// land in that folder.
namespace WorkbenchUpdatePresentationChecks {

/// The run's arguments and the seams a test plants a fault through; the defaults are the product's own behaviour.
struct Options
{
    /// The program's arguments (the check switch), which the fixture's accessibility probe reads.
    QStringList arguments;
    /// Runs once the fixture is up, before the story (a test changes the controller or the views here).
    std::function<void(AppUpdateController &controller, QWidget &root)> afterSetUp;
    /// The limit of each bounded wait (2 s, stretched by the checks' time scale); a test of a planted fault, whose
    /// waits run out, shortens it.
    std::optional<std::chrono::milliseconds> waitLimit;
};

/// `WorkbenchUpdatePresentationChecks.run`: the whole suite; `counts` receives its checks and failures. Prints no
/// summary of its own.
void run(CheckCounts &counts, const QStringList &arguments);
CheckCounts runWith(const Options &options);

} // namespace WorkbenchUpdatePresentationChecks

} // namespace QuorvelDarireri
