#pragma once

namespace ZazovoruVoda {

/// Whether the user asked to quit or to force-quit.
enum class DeviceProcessActionMode { quit, force };

} // namespace ZazovoruVoda
