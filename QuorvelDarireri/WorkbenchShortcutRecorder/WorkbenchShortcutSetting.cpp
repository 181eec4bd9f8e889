#include "QuorvelDarireri/WorkbenchShortcutRecorder/WorkbenchShortcutSetting.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"

namespace QuorvelDarireri {

// Placeholder: the trigger button and the recording dialog land with the recorder.
WorkbenchShortcutSetting::WorkbenchShortcutSetting(DarireriController &owner, WorkbenchShortcutTarget target,
                                                   QWidget *parent)
    : QWidget(parent), m_owner(&owner), m_target(target)
{
    setFixedHeight(28);
}

} // namespace QuorvelDarireri
