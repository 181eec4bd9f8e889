#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <filesystem>
#include <functional>
#include <memory>

class QWidget;

namespace ZazovoruVoda {
class FakeCalendarSystem;
}

namespace QuorvelDarireri {

/// The calendar module against the data of the current calendar format, nested in `--home-feedback-check` and
/// `--self-check`: the shared rest and make-up day badges in every theme, appearance and zone; the real model over
/// an older display-preference file, two reminders with their own notification choice and a due kept in New York,
/// and a system calendar of two calendars (overview, distant months, source filtering, reload, editing in another
/// zone, scheduling, completion, quit, disconnection, month navigation); then the editor error scenario: the real
/// model, dialog host and in-window modal layer over an isolated reminder, with a failed save shown inside the
/// editor, a retry, a cancelled invalid edit, an error raised with no editor open (the shared error dialog) and
/// its dismissal. Prints no summary line of its own.
class CalendarMigrationChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// The badge matrix and the model steps over the fixture written into `folder`; false when a fixture step failed
    /// (recorded as "calendar migration fixture: ..."), after which nothing more of the suite runs.
    static bool runPageSteps(CheckCounts &counts, const std::filesystem::path &folder);
    /// The editor error scenario in `directory` (created through the reminder store, removed by the caller). During
    /// a native-UI check run with QUORVEL_USAGE_OUTPUT set, the opened editor is kept as "reminder-editor.png" there;
    /// a render that cannot be written fails the scenario as its fixture.
    /// `afterFailedSave`, when given, runs on the host window right after the blank-title save (a test shows its
    /// own alert there).
    static CheckCounts runEditorErrorScenario(const std::filesystem::path &directory, const QStringList &arguments,
                                              const std::function<void(QWidget &)> &afterFailedSave = {});
    /// The suite's system calendar, for the model steps and the editor error scenario alike: two calendars ("personal"
    /// 个人 and "work" 工作), neither taking new events, every access granted and counted, every reminder write
    /// refused.
    static std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> makeSystem();
};

} // namespace QuorvelDarireri
