#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

class QWidget;

namespace QuorvelDarireri {

/// The self-check of the deadline half of the calendar entry editor, on `--calendar-deadline-editor-check`: the
/// three deadline modes, day counting and its counting-rule dialog, the notes field, creating a local reminder,
/// reopening, closing and discarding a changed draft, a long-term reminder, a holiday year the table lacks, and a
/// timed reminder taken through the modes. It mounts the real calendar dialog host with the in-window modal layer
/// over a calendar model on a fresh temporary folder, with a system store and a notification centre that refuse
/// every system write and count every permission request; the last check proves none was asked for. Prints
/// "Deadline editor checks: N checks, M failures".
class CalendarDeadlineEditorChecks
{
public:
    static void run(CheckCounts &counts, const QStringList &arguments);
    /// Whether two controls stand in one horizontal row: the vertical mid-points of their frames on screen lie less
    /// than 3 points apart. The mid-points are the frames' own, half points included.
    static bool shareControlRow(const QWidget &first, const QWidget &second);
};

} // namespace QuorvelDarireri
