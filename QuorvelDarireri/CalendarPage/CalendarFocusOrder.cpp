#include "QuorvelDarireri/CalendarPage/CalendarFocusOrder.h"

#include <QWidget>

namespace QuorvelDarireri::CalendarFocusOrder {

namespace {

/// Moves `second` right after `first`. The toolkit moves only widgets that take the focus; a day of the month grid
/// that is no Tab stop now may become the one later, so each widget keeps its place in the order whatever its policy
/// is at this moment: it takes a Tab policy for the move and gets its own back.
void placeAfter(QWidget *first, QWidget *second)
{
    const Qt::FocusPolicy firstPolicy = first->focusPolicy();
    const Qt::FocusPolicy secondPolicy = second->focusPolicy();
    if (firstPolicy == Qt::NoFocus)
        first->setFocusPolicy(Qt::TabFocus);
    if (secondPolicy == Qt::NoFocus)
        second->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(first, second);
    if (firstPolicy == Qt::NoFocus)
        first->setFocusPolicy(Qt::NoFocus);
    if (secondPolicy == Qt::NoFocus)
        second->setFocusPolicy(Qt::NoFocus);
}

} // namespace

void chain(QWidget *anchor, const std::vector<QWidget *> &parts)
{
    if (anchor == nullptr || anchor->focusProxy() != nullptr)
        return;
    QWidget *window = anchor->window();
    // One walk round the window's order sorts its widgets into the parts.
    std::vector<std::vector<QWidget *>> members(parts.size());
    QWidget *widget = window;
    do {
        for (std::size_t index = 0; index < parts.size(); ++index) {
            QWidget *part = parts[index];
            if (part != nullptr && part != anchor && (widget == part || part->isAncestorOf(widget))) {
                members[index].push_back(widget);
                break;
            }
        }
        widget = widget->nextInFocusChain();
    } while (widget != window);
    QWidget *last = anchor;
    for (const auto &group : members)
        for (QWidget *member : group) {
            if (member->focusProxy() != nullptr)
                continue;
            if (last->nextInFocusChain() != member)
                placeAfter(last, member);
            last = member;
        }
}

} // namespace QuorvelDarireri::CalendarFocusOrder
