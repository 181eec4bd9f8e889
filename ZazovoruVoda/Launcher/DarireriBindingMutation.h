#pragma once

#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/LaunchTarget.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// Putting a binding on a key, or taking it off, in a configuration.
namespace DarireriBindingMutation {

/// The other key that already holds the same application (kind `app`, same location), first in keyboard order;
/// none for other kinds, which may sit on several keys.
std::optional<std::string> duplicateApplicationKey(const KeyBinding &binding, const std::string &key,
                                                   const DarireriConfiguration &configuration);

/// A copy of `configuration` with `binding` on `key` (none takes the key's binding off). An application bound to
/// another key is refused unless `movingDuplicate`, which takes it off that key. Own hot keys of keys left without
/// a binding are dropped, and the result must pass `DarireriConfiguration::validate()`. Throws `DarireriError`.
DarireriConfiguration replacing(const std::optional<KeyBinding> &binding, const std::string &key,
                                const DarireriConfiguration &configuration, bool movingDuplicate);

} // namespace DarireriBindingMutation
} // namespace ZazovoruVoda
