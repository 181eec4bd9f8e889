#pragma once

#include "ZazovoruVoda/Vault/VaultFileSystem.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace ZazovoruVoda {

/// The real Linux calls of the private space's stores, each counted as one step: `before` runs ahead of every step
/// (a test stops the process there, or changes a file as another process would), and `failWith` makes a step fail
/// with an errno value (ENOSPC, EIO) without the permissions a root test run ignores. Every step is logged as
/// "operation name". Shared by the core's tests and the model's.
class FaultInjectingVaultFileSystem : public PosixVaultFileSystem
{
public:
    /// The step's number (from 0), its operation ("write", "rename", ...) and the file's name.
    using Hook = std::function<void(std::size_t step, const std::string &operation, const std::string &name)>;
    /// An errno value to fail the step with, or 0 to run it.
    using Fault = std::function<int(std::size_t step, const std::string &operation, const std::string &name)>;

    Hook before;
    Fault failWith;
    std::vector<std::string> log;

    /// Steps taken so far.
    std::size_t steps() const { return m_steps; }

    /// A fault that fails step `step` only, with `code`.
    static Fault failingStep(std::size_t step, int code);
    /// A hook that ends the process with SIGKILL on reaching step `step`: nothing after it runs, no buffer is
    /// flushed and no destructor runs, as when the machine loses power between two calls.
    static Hook killingAtStep(std::size_t step);

    std::optional<Attributes> attributes(const std::filesystem::path &path) override;
    std::optional<std::string> read(const std::filesystem::path &path, std::uint64_t capBytes) override;
    std::vector<std::string> list(const std::filesystem::path &folder) override;
    void createFolders(const std::filesystem::path &folder) override;
    FileDescriptor createExclusively(const std::filesystem::path &path) override;
    void write(const FileDescriptor &file, std::string_view bytes, const std::filesystem::path &path) override;
    void synchronize(const FileDescriptor &file, const std::filesystem::path &path) override;
    void close(FileDescriptor &file, const std::filesystem::path &path) override;
    void link(const std::filesystem::path &from, const std::filesystem::path &to) override;
    void rename(const std::filesystem::path &from, const std::filesystem::path &to) override;
    void renameExclusively(const std::filesystem::path &from, const std::filesystem::path &to) override;
    void synchronizeFolder(const std::filesystem::path &folder) override;
    void setOwnerOnly(const std::filesystem::path &path) override;
    void remove(const std::filesystem::path &path) override;

private:
    void enter(const std::string &operation, const std::filesystem::path &path);

    std::size_t m_steps = 0;
};

} // namespace ZazovoruVoda
