#pragma once

#include "QuorvelDarireri/Platform/VaultBiometricStore.h"

#include <filesystem>
#include <optional>

namespace QuorvelDarireri {

/// A fingerprint key store with a scripted key store and reader. Like the real one it knows whether the key store
/// accepts the access group only after a probe, and it counts the probes.
class FakeVaultBiometricStore final : public VaultBiometricStore
{
public:
    struct Script
    {
        /// The key store accepts the build's access group (seen only after a probe).
        bool acceptsGroup = false;
        /// The reader can be used.
        bool readerUsable = false;
        /// What the probe answers.
        std::optional<QString> probeReason;
        /// What `unavailableReason` answers.
        std::optional<QString> storeReason;
    };

    explicit FakeVaultBiometricStore(Script script, int *probes = nullptr)
        : m_script(std::move(script)), m_probes(probes)
    {
    }

    std::optional<QString> probeAuthorization() override
    {
        m_probed = true;
        if (m_probes)
            ++*m_probes;
        return m_script.probeReason;
    }
    bool canRemoveKey() const override { return m_probed && m_script.acceptsGroup; }
    bool isAvailable() const override { return canRemoveKey() && m_script.readerUsable; }
    std::optional<QString> unavailableReason() const override { return m_script.storeReason; }

private:
    Script m_script;
    int *m_probes = nullptr;
    bool m_probed = false;
};

} // namespace QuorvelDarireri
