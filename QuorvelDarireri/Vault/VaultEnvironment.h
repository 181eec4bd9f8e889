#pragma once

#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/VaultBiometricStore.h"
#include "QuorvelDarireri/Vault/VaultClipboard.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"
#include "ZazovoruVoda/Foundation/WallClock.h"
#include "ZazovoruVoda/Vault/VaultEnvelope.h"
#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include <chrono>
#include <functional>
#include <memory>

namespace QuorvelDarireri {

/// What the private space's models take from the program (or from a test).
struct VaultEnvironment
{
    /// Runs `work` once after `delay` on the main thread and answers what cancels it.
    using Schedule = std::function<std::function<void()>(std::chrono::milliseconds delay, std::function<void()> work)>;

    /// Whether the system's protected data may be used now; none: always.
    std::function<bool()> protectedDataAvailable;
    // The platform's services: each must be given (a missing one is a programming error); the composition
    // takes them from the platform services, tests hand fakes.
    /// The fingerprint store.
    std::unique_ptr<VaultBiometricStore> biometrics;
    /// The clipboard texts are copied to.
    std::unique_ptr<VaultClipboard> clipboard;
    /// The open and save dialogs.
    std::unique_ptr<FileChooser> panels;
    /// Seconds on a clock that only moves forward (CLOCK_MONOTONIC); none: that clock.
    std::function<double()> uptime;
    /// The debounced write and the idle watcher; none: `QTimer`.
    Schedule schedule;
    /// Where key derivations and the opening of backups run, off the main thread; none: an executor of the
    /// space's own. Tests hand a manually stepped one to race a lock against a derivation.
    std::shared_ptr<ZazovoruVoda::SerialExecutor> executor;
    /// The vault's file calls; not owned, must outlive the model.
    ZazovoruVoda::VaultFileSystem *fileSystem = nullptr;
    /// The Argon2id cost of the keys the space derives anew (a new vault, a password change, a version-1 vault
    /// re-sealed at its unlock), asked on the derivations' thread only when one is made; none: the floors. The
    /// composition gives the cost calibrated on this machine; tests leave the floors, so none pays for calibrating.
    std::function<ZazovoruVoda::VaultKeyCost()> keyCost;
    /// The date of new and edited texts (the root's clock); none: the system's.
    const ZazovoruVoda::WallClock *clock = nullptr;
    /// Watch for idleness every 5 s from construction (the program); tests call `lockIfIdle` themselves.
    bool watchIdle = true;
};

} // namespace QuorvelDarireri
