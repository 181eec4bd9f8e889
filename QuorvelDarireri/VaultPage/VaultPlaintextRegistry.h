#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"

#include <functional>

namespace QuorvelDarireri {

/// The private-space model's registry of clearing actions: every lock takes all of them, empties the registry and
/// calls each once, synchronously, on the main thread.
class VaultPlaintextRegistry
{
public:
    virtual ~VaultPlaintextRegistry() = default;

    /// A later registration under the same id replaces the action.
    virtual void registerPlaintextClearer(const ZazovoruVoda::Uuid &id, std::function<void()> clear) = 0;
    /// Nothing when the id is not registered (a lock emptied the registry meanwhile).
    virtual void unregisterPlaintextClearer(const ZazovoruVoda::Uuid &id) = 0;
};

} // namespace QuorvelDarireri
