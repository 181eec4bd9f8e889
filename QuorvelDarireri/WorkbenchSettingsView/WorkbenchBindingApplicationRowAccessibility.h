#pragma once

#include <QAccessible>

namespace QuorvelDarireri {

class WorkbenchBindingApplicationList;

/// How the binding editor's application list reads to assistive technology. The list paints its rows, so it gets an
/// interface of its own: the rows in view (top to bottom, as many as the scroll view shows of the current search)
/// stand in the tree as buttons named by the application, with its identity key as `kIdentifierText`, selected
/// while they carry the checkmark, focused while the keyboard is on them, pressed as a click presses them and
/// focusable as the keyboard reaches them. A list without a row holds the one text "没有匹配的应用".
namespace WorkbenchBindingApplicationRowAccessibility {

/// The text of a row that answers its identifier (the application's identity key).
inline constexpr QAccessible::Text kIdentifierText = QAccessible::UserText;

/// Installs the list's interface and gives it to `list`, replacing one another factory made before. Each list calls
/// it when it is made and when it moves to another parent.
void install(WorkbenchBindingApplicationList *list);
/// Tells assistive technology that the keyboard is on another row of `list`.
void notifyFocus(WorkbenchBindingApplicationList *list);
/// Tells assistive technology that other rows are in view (the search changed, or the list scrolled).
void notifyRowsChanged(WorkbenchBindingApplicationList *list);
/// Tells assistive technology that row `row` of `list` gained or lost the checkmark.
void notifySelection(WorkbenchBindingApplicationList *list, int row);

} // namespace WorkbenchBindingApplicationRowAccessibility
} // namespace QuorvelDarireri
