#pragma once

#include <vector>

class QWidget;

namespace QuorvelDarireri::CalendarFocusOrder {

/// Puts the widgets of `parts` into the window's Tab order right after `anchor`: the first part with everything in
/// it, then the next, each part's own widgets in the order they had. The toolkit orders by creation, so a card
/// filled after its neighbours, a banner shown later or a list row built while scrolling would otherwise be
/// reached after everything else; the page and its lists call this each time they place new children. Widgets that
/// hand their focus to another (a focus proxy) are left where they are: the proxy is the Tab stop. Absent parts
/// are skipped.
void chain(QWidget *anchor, const std::vector<QWidget *> &parts);

} // namespace QuorvelDarireri::CalendarFocusOrder
