#pragma once

#include "ZazovoruVoda/Fixtures/FaultInjectingVaultFileSystem.h"

#include "Support/TemporaryFolder.h"
#include "Support/VaultFixtures.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace ZazovoruVodaTests {

/// `stalled`: the forked copy did not end within `kChildDeadline` and was killed. A copy of a process whose other
/// threads held a lock at the fork (a test binary with a GUI, a bus and calendar threads) can wait on that lock for
/// ever; killing it is still a kill at some point of the operation, but not at the step asked for, so callers that
/// need that step run it again over the same files.
enum class StepRun { killed, completed, failed, stalled };

inline constexpr int kChildDeadlineSeconds = 20;

/// Whether a step changes what is on disk. Killing a process before a step that only looks (attributes, read, list)
/// leaves the disk as killing it right before the next step that changes something, so the kill runs visit only
/// these.
inline bool changesTheDisk(const std::string &operation)
{
    return operation != "attributes" && operation != "read" && operation != "list";
}

/// Runs `operation` in a forked copy of the test process in which `fileSystem` ends it with SIGKILL on reaching the
/// `killAt`-th step that changes the disk. For an operation of an object made before the fork over `fileSystem` (the
/// model, holding state that costs a key derivation to reach): the parent's copy never runs it. `completed` means
/// the operation ended before that: there is nothing further to kill.
inline StepRun runKilledAtStep(std::size_t killAt, ZazovoruVoda::FaultInjectingVaultFileSystem &fileSystem,
                               const std::function<void()> &operation)
{
    const pid_t child = ::fork();
    if (child < 0)
        return StepRun::failed;
    if (child == 0) {
        std::size_t changing = 0;
        fileSystem.failWith = nullptr;
        fileSystem.before = [&](std::size_t, const std::string &operation, const std::string &) {
            if (changesTheDisk(operation) && changing++ == killAt)
                ::kill(::getpid(), SIGKILL);
        };
        try {
            operation();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    bool stalled = false;
    for (int waited = 0;; ++waited) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0)
            return StepRun::failed;
        if (waited >= kChildDeadlineSeconds * 100) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            stalled = true;
            break;
        }
        ::usleep(10'000);
    }
    if (stalled)
        return StepRun::stalled;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return StepRun::killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? StepRun::completed : StepRun::failed;
}

/// `runKilledAtStep` over a file system of the child's own, handed to `operation`.
inline StepRun runKilledAtStep(std::size_t killAt,
                               const std::function<void(ZazovoruVoda::FaultInjectingVaultFileSystem &)> &operation)
{
    ZazovoruVoda::FaultInjectingVaultFileSystem fileSystem;
    return runKilledAtStep(killAt, fileSystem, [&] { operation(fileSystem); });
}

/// Every regular file of a folder with its bytes.
inline std::map<std::string, std::string> folderFiles(const std::filesystem::path &folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = TemporaryFolder::read(entry.path());
    return files;
}

/// The name of the first file in `folder` that holds the shared vaults' plaintext or one of their keys, in the
/// clear or as Base64; empty when none does.
inline std::string fileHoldingSecrets(const std::filesystem::path &folder)
{
    std::vector<std::string> secrets{kPlaintextMarker};
    for (const SharedVault *shared : {&primaryVault(), &otherPasswordVault()}) {
        const auto key = shared->vault.key.bytes();
        secrets.emplace_back(key.begin(), key.end());
        secrets.push_back(ZazovoruVoda::Base64::encode(ZazovoruVoda::Bytes(key.begin(), key.end())));
    }
    for (const auto &[name, bytes] : folderFiles(folder))
        for (const auto &secret : secrets)
            if (bytes.find(secret) != std::string::npos)
                return name;
    return {};
}

} // namespace ZazovoruVodaTests
