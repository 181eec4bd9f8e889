#pragma once

#include <QString>
#include <functional>

namespace QuorvelDarireri {

class WorkbenchShortcutTriggerButton;

/// What a shortcut row hands its button at every rebuild: the title it shows, its accessible label and
/// identifier, and what pressing it does.
struct WorkbenchShortcutTrigger
{
    QString title;
    QString label;
    QString identifier;
    std::function<void()> action;

    /// Brings the button up to date (a new title changes its size).
    void apply(WorkbenchShortcutTriggerButton &button) const;
};

} // namespace QuorvelDarireri
