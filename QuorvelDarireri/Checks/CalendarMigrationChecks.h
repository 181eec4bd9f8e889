#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <filesystem>

namespace QuorvelDarireri {

/// The calendar module against the data of the current calendar format, nested in `--home-feedback-check` and
/// `--self-check`. This build runs its editor error scenario: the real model, dialog host and in-window modal layer
/// over an isolated reminder, with a failed save shown inside the editor, a retry, a cancelled invalid edit, an
/// error raised with no editor open (the shared error dialog) and its dismissal. The steps that drive the calendar
/// page say they are skipped while the page is not in this build. Prints no summary line of its own.
class CalendarMigrationChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// The editor error scenario in `directory` (created through the reminder store, removed by the caller).
    static CheckCounts runEditorErrorScenario(const std::filesystem::path &directory);
};

} // namespace QuorvelDarireri
