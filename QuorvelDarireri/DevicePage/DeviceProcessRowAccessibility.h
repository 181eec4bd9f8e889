#pragma once

class QTreeView;

namespace QuorvelDarireri {

/// Gives the process explorer's list an accessibility interface of its own: the rows it paints stand in the tree as
/// one element each (the visible rows, top to bottom), holding the row's controls and cells as the row draws them:
/// the group's toggle or the process's details button, the CPU, memory and PID texts, the protection badge when the
/// row has one and the actions menu. Each control has its press action (the menu also its show-menu action), which
/// does what a click does; the control the keyboard is on answers as focused. The badge answers its identifier as
/// `kDeviceAccessibleIdentifierText`. Installed once.
void installDeviceProcessRowAccessibility();

/// Tells assistive technology that the keyboard moved to another row or control of `list`.
void notifyDeviceProcessRowFocus(QTreeView *list);

} // namespace QuorvelDarireri
