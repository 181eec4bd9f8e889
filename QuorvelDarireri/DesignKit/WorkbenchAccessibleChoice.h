#pragma once

class QAbstractButton;
class QWidget;

namespace QuorvelDarireri::WorkbenchAccessibleChoice {

/// How a drawn choice reads to assistive technology: one option of a group (a radio button, checked and selected
/// while chosen), a switch of its own (a check box, checked while on), or a row of a list (a list item, selected
/// while it is the current one).
enum class Kind { oneOfGroup, onOff, listRow };

/// Gives `button` the role of `kind` and the chosen state `chosen`; its press chooses as a click does. The button
/// keeps its name, and its description stays for help: the state is never a text. An interface Qt made for the
/// button before is replaced.
void mark(QAbstractButton *button, Kind kind, bool chosen = false);
/// Changes the chosen state of a marked button and tells assistive technology of the change.
void setChosen(QAbstractButton *button, bool chosen);
/// Whether `button` is marked and chosen.
bool isChosen(const QWidget *button);

} // namespace QuorvelDarireri::WorkbenchAccessibleChoice
