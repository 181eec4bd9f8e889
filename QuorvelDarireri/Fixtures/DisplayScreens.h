#pragma once

namespace QuorvelDarireri {

class DesktopScreens;

/// The display's own screens as the program reads them, made on the first call (once the application runs) and kept
/// for the process: for the self-checks, tests and benchmarks whose windows stand on the session's real screens.
const DesktopScreens &displayScreens();

} // namespace QuorvelDarireri
