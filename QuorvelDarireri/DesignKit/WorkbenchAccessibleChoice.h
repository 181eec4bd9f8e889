#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace QuorvelDarireri::WorkbenchAccessibleChoice {

/// How a drawn choice reads to assistive technology: one option of a group (a radio button, checked and selected
/// while chosen), a switch of its own (a check box, checked while on), a row of a list (a list item, selected
/// while it is the current one), a tab of a tab row (a page tab, selected while current), a button that marks the
/// current one of several (a day of a calendar, a group: a push button, selected while current), or a disclosure
/// (a push button, expanded while open).
enum class Kind { oneOfGroup, onOff, listRow, tab, currentButton, disclosure };

/// Gives `button` the role of `kind` and the chosen state `chosen`; its press chooses as a click does. The button
/// keeps its name, and its description stays for help: the state is never a text. An interface Qt made for the
/// button before is replaced.
void mark(QAbstractButton *button, Kind kind, bool chosen = false);
/// Changes the chosen state of a marked button and tells assistive technology of the change.
void setChosen(QAbstractButton *button, bool chosen);
/// Whether `button` is marked and chosen.
bool isChosen(const QWidget *button);
/// Gives a marked button the accessibility value a Part names for it ("已展开", "今天"): read as its value, never
/// as its description. Tells assistive technology when it changes.
void setValue(QAbstractButton *button, const QString &value);

} // namespace QuorvelDarireri::WorkbenchAccessibleChoice
