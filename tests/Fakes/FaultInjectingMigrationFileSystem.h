#pragma once

#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Migration/PosixMigrationFileSystem.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ZazovoruVodaTests {

enum class MigrationCall {
    resolved,
    attributes,
    list,
    digest,
    createFolder,
    copyTree,
    read,
    writeAtomically,
    setPermissions,
    renameExclusively,
    removeTree,
};

/// The real file system with a log of every call (a copy is logged under its source) and two seams: `before`
/// runs ahead of a call (it may change files, as a concurrent writer would, or throw to fail the call), `after`
/// runs once the call returned. A failure registered with `fail` throws the `FileError` a failed system call
/// would, without needing file permissions that a root test run ignores.
class FaultInjectingMigrationFileSystem : public ZazovoruVoda::PosixMigrationFileSystem
{
public:
    using Hook = std::function<void(MigrationCall, const std::filesystem::path &)>;

    Hook before;
    Hook after;
    std::vector<std::pair<MigrationCall, std::filesystem::path>> calls;

    /// Makes the first call of `call` whose path ends with `fileName` (any path when empty) throw.
    void fail(MigrationCall call, std::string fileName, ZazovoruVoda::FileError::Kind kind, int code)
    {
        m_failure = Failure{call, std::move(fileName), kind, code};
    }

    bool touched(const std::filesystem::path &prefix) const
    {
        for (const auto &[call, path] : calls) {
            const auto relative = path.lexically_relative(prefix);
            if (!relative.empty() && *relative.begin() != "..")
                return true;
        }
        return false;
    }
    std::size_t count(MigrationCall call) const
    {
        std::size_t n = 0;
        for (const auto &entry : calls)
            n += entry.first == call ? 1 : 0;
        return n;
    }

    std::filesystem::path resolved(const std::filesystem::path &path) override
    {
        enter(MigrationCall::resolved, path);
        auto result = PosixMigrationFileSystem::resolved(path);
        leave(MigrationCall::resolved, path);
        return result;
    }
    std::optional<ZazovoruVoda::MigrationItemAttributes> attributes(const std::filesystem::path &path) override
    {
        enter(MigrationCall::attributes, path);
        auto result = PosixMigrationFileSystem::attributes(path);
        leave(MigrationCall::attributes, path);
        return result;
    }
    std::vector<std::string> list(const std::filesystem::path &folder) override
    {
        enter(MigrationCall::list, folder);
        auto result = PosixMigrationFileSystem::list(folder);
        leave(MigrationCall::list, folder);
        return result;
    }
    std::optional<ZazovoruVoda::Bytes> digest(const std::filesystem::path &file) override
    {
        enter(MigrationCall::digest, file);
        auto result = PosixMigrationFileSystem::digest(file);
        leave(MigrationCall::digest, file);
        return result;
    }
    void createFolder(const std::filesystem::path &folder, unsigned permissions) override
    {
        enter(MigrationCall::createFolder, folder);
        PosixMigrationFileSystem::createFolder(folder, permissions);
        leave(MigrationCall::createFolder, folder);
    }
    void copyTree(const std::filesystem::path &source, const std::filesystem::path &destination) override
    {
        enter(MigrationCall::copyTree, source);
        PosixMigrationFileSystem::copyTree(source, destination);
        leave(MigrationCall::copyTree, source);
    }
    std::optional<std::string> read(const std::filesystem::path &file, std::size_t capBytes) override
    {
        enter(MigrationCall::read, file);
        auto result = PosixMigrationFileSystem::read(file, capBytes);
        leave(MigrationCall::read, file);
        return result;
    }
    void writeAtomically(std::string_view bytes, const std::filesystem::path &file) override
    {
        enter(MigrationCall::writeAtomically, file);
        PosixMigrationFileSystem::writeAtomically(bytes, file);
        leave(MigrationCall::writeAtomically, file);
    }
    void setPermissions(const std::filesystem::path &path, unsigned permissions) override
    {
        enter(MigrationCall::setPermissions, path);
        PosixMigrationFileSystem::setPermissions(path, permissions);
        leave(MigrationCall::setPermissions, path);
    }
    void renameExclusively(const std::filesystem::path &source, const std::filesystem::path &destination) override
    {
        enter(MigrationCall::renameExclusively, destination);
        PosixMigrationFileSystem::renameExclusively(source, destination);
        leave(MigrationCall::renameExclusively, destination);
    }
    void removeTree(const std::filesystem::path &path) noexcept override
    {
        calls.emplace_back(MigrationCall::removeTree, path);
        PosixMigrationFileSystem::removeTree(path);
    }

private:
    struct Failure
    {
        MigrationCall call;
        std::string fileName;
        ZazovoruVoda::FileError::Kind kind;
        int code;
    };

    void enter(MigrationCall call, const std::filesystem::path &path)
    {
        calls.emplace_back(call, path);
        if (before)
            before(call, path);
        if (m_failure && m_failure->call == call &&
            (m_failure->fileName.empty() || path.filename() == m_failure->fileName)) {
            const Failure failure = *m_failure;
            m_failure.reset();
            throw ZazovoruVoda::FileError(failure.kind, failure.code, path);
        }
    }
    void leave(MigrationCall call, const std::filesystem::path &path)
    {
        if (after)
            after(call, path);
    }

    std::optional<Failure> m_failure;
};

} // namespace ZazovoruVodaTests
