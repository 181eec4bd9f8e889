#pragma once

#include "QuorvelDarireri/Platform/VaultBiometricStore.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

/// The one fingerprint key store of the tests and the self-checks: a scripted key store and reader that never
/// touches the key ring. Like the real one it knows whether the key store accepts the access group only after a
/// probe (unless the script says it is known already), and it counts the probes.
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
        /// The key store's answer is known before any probe, as after an earlier one.
        bool knownWithoutProbe = false;
    };

    explicit FakeVaultBiometricStore(Script script, int *probes = nullptr)
        : m_script(std::move(script)), m_probes(probes), m_probed(m_script.knownWithoutProbe)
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

    void hasStoredKey(std::function<void(bool)> done) override { done(!m_record.isEmpty()); }
    void storeKey(const QByteArray &key, const QByteArray &salt,
                  std::function<void(std::optional<VaultBiometricFailure>)> done) override
    {
        using Kind = VaultBiometricFailure::Kind;
        if (!isAvailable() || key.size() != 32 || salt.size() != 16)
            return done(VaultBiometricFailure::of(Kind::unavailable));
        if (storeFailure)
            return done(storeFailure);
        m_record = salt + key;
        done(std::nullopt);
    }
    void readKey(const QByteArray &salt, std::function<void(VaultBiometricKeyReading)> done) override
    {
        using Kind = VaultBiometricFailure::Kind;
        if (!isAvailable())
            return done(VaultBiometricFailure::of(Kind::unavailable));
        if (readFailure)
            return done(*readFailure);
        if (m_record.size() != 48 || m_record.left(16) != salt)
            return done(VaultBiometricFailure::of(Kind::invalidated));
        done(m_record.mid(16));
    }
    void deleteKey(std::function<void(std::optional<VaultBiometricFailure>)> done) override { done(removeKey()); }
    std::optional<VaultBiometricFailure> removeKey() override
    {
        if (removeFailure)
            return removeFailure;
        m_record.clear();
        return std::nullopt;
    }
    void invalidateAuthentication() override { ++invalidations; }

    /// The stored record: the salt, then the key; empty when none is stored.
    const QByteArray &record() const { return m_record; }
    int invalidations = 0;
    /// What stores, reads and removals fail with; none: they succeed while the store is available.
    std::optional<VaultBiometricFailure> storeFailure;
    std::optional<VaultBiometricFailure> readFailure;
    std::optional<VaultBiometricFailure> removeFailure;

private:
    Script m_script;
    int *m_probes = nullptr;
    bool m_probed = false;
    QByteArray m_record;
};

/// Makes `FakeVaultBiometricStore`s, each on `script`.
class FakeVaultBiometricStores final : public VaultBiometricStoreMaking
{
public:
    explicit FakeVaultBiometricStores(FakeVaultBiometricStore::Script script = {}) : m_script(std::move(script)) {}

    std::unique_ptr<VaultBiometricStore> makeVaultBiometricStore() override
    {
        return std::make_unique<FakeVaultBiometricStore>(m_script);
    }

private:
    FakeVaultBiometricStore::Script m_script;
};

} // namespace QuorvelDarireri
