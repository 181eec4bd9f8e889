#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <map>
#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace QuorvelDarireri {

/// What the usage page's suite reads of a fixture window that is never shown: its elements by identifier, their
/// frames in Qt screen coordinates (y down; the window's own position added, as a shown window would map them),
/// their texts, and presses delivered straight to the control. "Shown" means shown to the fixture window
/// (`isVisibleTo`), since the window itself never is.
namespace UsageStatisticsProbes {

/// Every widget below `root` (root included) that the window would show, in tree order, each once; at most 12,000.
std::vector<QWidget *> elements(QWidget *root);
/// The identifier of a widget: its object name, else its accessible name.
QString identifier(const QWidget *widget);
/// The widget's frame on the screen the fixture window would sit on.
QRect screenFrame(const QWidget *widget);
/// The union of the non-empty frames of every element with this identifier; none when no such element has one.
std::optional<QRect> frameUnion(const QString &identifier, const std::vector<QWidget *> &elements);
/// The label and then the value of each element (what its accessible interface says, or the text it shows), joined
/// with single blanks.
QString transcript(const std::vector<QWidget *> &elements);
/// The same over the elements with this identifier and everything they show; "" when there is none.
QString identifiedText(const QString &identifier, const std::vector<QWidget *> &elements);
/// Presses the first shown, enabled element with the identifier that can be pressed: a button is clicked, any other
/// element performs its accessible press action. An element that offers no press (a label, a plain container) is
/// passed over; false when no element took the press.
bool press(const QString &identifier, QWidget *root);
/// The same for the first shown button whose spoken label (its accessible name, its "accessibleLabel" beside an
/// identifier, or its text) equals `label`.
bool pressLabelled(const QString &label, QWidget *root);
/// The scroll areas the window would show that are wider than 100 points, in tree order.
std::vector<QAbstractScrollArea *> visibleWideScrollViews(const std::vector<QWidget *> &elements);
/// Claude's card comes first in reading order: on one row (top edges within 1 point) it is left of Codex's,
/// otherwise it is on a higher row (y down: its top edge is smaller). False when either frame is missing.
bool claudePrecedesCodex(const std::optional<QRect> &claude, const std::optional<QRect> &codex);

} // namespace UsageStatisticsProbes
} // namespace QuorvelDarireri
