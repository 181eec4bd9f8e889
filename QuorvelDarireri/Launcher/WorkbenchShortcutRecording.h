#pragma once

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <QObject>

namespace QuorvelDarireri {

/// What the launcher controller needs of the open recording of a global shortcut: the global hot keys it hears go
/// to the recording first, and a quit closes it. The workbench's shortcut recorder implements it; the controller
/// keeps a guarded reference to the open one.
class WorkbenchShortcutRecording : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    /// A global hot key was pressed; true means the recording took it as the candidate and the caller must not act.
    virtual bool handleKey(const ZazovoruVoda::BindingHotKey &combination) = 0;
    /// Closes the recording without saving; may be called any number of times.
    virtual void dismiss() = 0;
};

} // namespace QuorvelDarireri
