#pragma once

#include "QuorvelDarireri/DesignKit/WorkbenchFocusReturn.h"

#include <QString>
#include <QWidget>

namespace QuorvelDarireri::WorkbenchFocusTakeOver {

/// The first control inside `part` in the window's Tab order that takes the keyboard focus; nullptr when none.
inline QWidget *firstControlIn(QWidget *part)
{
    if (part == nullptr)
        return nullptr;
    for (QWidget *candidate = part->nextInFocusChain(); candidate != nullptr && candidate != part;
         candidate = candidate->nextInFocusChain())
        if (part->isAncestorOf(candidate) && WorkbenchFocusReturn::takesKeyboardFocus(candidate) &&
            candidate->focusProxy() == nullptr)
            return candidate;
    return nullptr;
}

/// Gives a part of a page shown in place of another the focus that one held: the control named `name` in it, else
/// its first control. So the keyboard goes on in the page's content, not on the header's first button, where Qt
/// passes the focus of a control that is hidden.
inline void takeOver(QWidget *part, const QString &name = {})
{
    if (part == nullptr || !part->isVisible())
        return;
    QWidget *target = nullptr;
    if (!name.isEmpty())
        for (QWidget *candidate : part->findChildren<QWidget *>(name))
            if (WorkbenchFocusReturn::takesKeyboardFocus(candidate)) {
                target = candidate;
                break;
            }
    if (target == nullptr)
        target = firstControlIn(part);
    if (target != nullptr)
        target->setFocus(Qt::OtherFocusReason);
}

} // namespace QuorvelDarireri::WorkbenchFocusTakeOver
