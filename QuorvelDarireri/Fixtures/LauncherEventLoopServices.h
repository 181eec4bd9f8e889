#pragma once

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Platform/Linux/QtFileChooser.h"
#include "QuorvelDarireri/Platform/Linux/QtRetryTimer.h"

#include <chrono>
#include <memory>

namespace QuorvelDarireri {

/// Hands a launcher made outside the application root (a self-check's, a test's, a benchmark's) the two services
/// the root makes for it on the event loop: the retry timer of clicked notifications and the settings' file
/// dialogs, so that it behaves as the running program's launcher does.
inline void useEventLoopServices(DarireriControllerEnvironment &environment)
{
    // Stateless: one maker serves every launcher made this way.
    static QtRetryTimers timers;
    static QtFileChoosers choosers;
    environment.retryTimers = &timers;
    environment.fileChoosers = &choosers;
}

} // namespace QuorvelDarireri
