/*
 * Copies the title, action, label and identifier onto the button, replacing those of the previous
 * rebuild, and then requests a repaint.
 */
#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTrigger.h"

#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutTriggerButton.h"

namespace QuorvelDarireri {

void WorkbenchShortcutTrigger::apply(WorkbenchShortcutTriggerButton &button) const
{
    button.setTitle(title);
    button.setActivate(action);
    button.setAccessibleName(label);
    button.setObjectName(identifier);
    button.update();
}

} // namespace QuorvelDarireri
