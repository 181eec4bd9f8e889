#pragma once

#include "QuorvelDarireri/Platform/ProcessSpawning.h"

namespace QuorvelDarireri {

/// Starts programs with `posix_spawn` (captured and piped runs) and a double fork with an exec-error pipe (detached
/// applications). Nothing goes through a shell: the arguments reach the program exactly as given.
class PosixProcessSpawner : public ProcessSpawning
{
public:
    std::unique_ptr<SpawnedProcess> startCaptured(const ProcessLaunch &launch) override;
    std::unique_ptr<PipedProcess> startPiped(const ProcessLaunch &launch) override;
    void startDetached(const ProcessLaunch &launch) override;

    /// The executable a program name stands for: the name itself when it holds a slash, else the first regular,
    /// executable file of that name in the folders of `searchPath` (a colon-separated list; empty entries and
    /// relative folders are skipped). None when nothing fits.
    static std::optional<std::string> findExecutable(const std::string &name, const std::string &searchPath);
};

} // namespace QuorvelDarireri
