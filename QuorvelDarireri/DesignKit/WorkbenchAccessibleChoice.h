#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace QuorvelDarireri::WorkbenchAccessibleChoice {

/// How a drawn control reads to assistive technology: one option of a group (a radio button, checked and selected
/// while chosen), a switch of its own (a check box, checked while on), a row of a list (a list item, selected while
/// it is the current one), a tab of a tab row (a page tab, selected while current), a button that marks the current
/// one of several (a day of a calendar, a group: a push button, selected while current), a plain button (pressed; a
/// value of its own, no chosen state), or a disclosure (a push button that shows and hides something, expanded while
/// chosen, collapsed otherwise), or an action of a pop-up list of actions (a menu item, pressed).
enum class Kind { oneOfGroup, onOff, listRow, tab, currentButton, press, disclosure, menuItem };

/// Gives `button` the role of `kind` and the chosen state `chosen`; its press chooses as a click does. The button
/// keeps its name, and its description stays for help: the state is never a text. An interface Qt made for the
/// button before is replaced.
void mark(QAbstractButton *button, Kind kind, bool chosen = false);
/// Makes `list`, the column of a pop-up's action buttons marked `Kind::menuItem`, a menu to assistive technology; its
/// children stay its items.
void markMenu(QWidget *list);
/// Changes the chosen state of a marked button and tells assistive technology of the change.
void setChosen(QAbstractButton *button, bool chosen);
/// Whether `button` is marked and chosen.
bool isChosen(const QWidget *button);
/// Marks an on/off control that is neither: a check box standing for several of which some are on. It reads as
/// the mixed check state, not as checked or unchecked. Assistive technology hears of a change.
void setMixed(QAbstractButton *button, bool mixed);

/// Marks the item the keys are on in a pop-up that keeps the keyboard itself (a choice list whose window takes the
/// arrows): assistive technology finds that item focused, and hears of it as the focus when `current` is set. One
/// item of a pop-up at a time.
void setKeyboardItem(QAbstractButton *button, bool current);
/// The item `setKeyboardItem` marked current inside `window`, or none.
QAbstractButton *keyboardItemWithin(const QWidget *window);

/// Gives `widget` the accessibility value `value` (a sort direction, the chosen method of a group, the name of the
/// chosen picture, "已展开", "今天"): what a screen reader reads after the name ("按CPU排序，降序"), never its
/// description; a value that is a state is heard as the state alone (`WorkbenchAccessibleValue`). A button not
/// marked yet becomes a plain button that keeps its press; any other widget a group that keeps its children.
/// Assistive technology hears of a change.
void setValue(QWidget *widget, const QString &value);
/// The value `setValue` gave, or the empty text.
QString value(const QWidget *widget);

} // namespace QuorvelDarireri::WorkbenchAccessibleChoice
