#pragma once

namespace ZazovoruVoda {

/// What is done to one confirmed target.
enum class DeviceProcessOperation {
    /// Ask the application to quit; it may ask the user to save first.
    quitApplication,
    /// Send the terminate request (SIGTERM).
    terminate,
    /// End the process at once (SIGKILL).
    forceTerminate,
};

} // namespace ZazovoruVoda
