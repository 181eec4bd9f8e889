#pragma once

// The sources page under a hundred connected calendars, and its permission switches refused by the system: the
// calendar layout checks of source management.

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

class QWidget;

namespace QuorvelDarireri {

struct CalendarPageStage;

/// What these checks look for on the sources page and in its shared error dialog.
namespace CalendarSourceConditions {

/// The section's title row is shown and its calendar list is not.
bool sourcesCollapsed(QWidget *root);
/// The expanded list is shown no taller than its 300-point viewport (2 points of tolerance), with its search field.
bool expandedSourcesBounded(QWidget *root);
/// The shared error dialog and the target's Settings action are both shown.
bool permissionDialogShown(const QString &settingsIdentifier, QWidget *root);
/// Whether the Settings action lies inside its dialog grown by 2 points on every side; none when either has no
/// frame.
std::optional<bool> settingsActionFitsDialog(const QString &settingsIdentifier, QWidget *root);
/// The last address handed to the Settings opener ends with "?" and the privacy anchor.
bool lastLinkEndsWithAnchor(const std::vector<QUrl> &links, const QString &anchor);

} // namespace CalendarSourceConditions

/// A hundred connected calendars collapsed behind their title row, expanded into a bounded list with search and
/// collapsed again, without touching the connection.
void calendarSourceDisclosureChecks(CalendarPageStage &stage);
/// Both system source switches refused: the shared error dialog with its Settings action, its routing to the
/// matching privacy pane through the intercepted opener, and the count of requests and links.
void calendarPermissionChecks(CalendarPageStage &stage);

} // namespace QuorvelDarireri
