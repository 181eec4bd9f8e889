#include "ZazovoruVoda/Fixtures/FaultInjectingVaultFileSystem.h"

#include "ZazovoruVoda/Foundation/FileError.h"

#include <signal.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ZazovoruVoda {

FaultInjectingVaultFileSystem::Fault FaultInjectingVaultFileSystem::failingStep(std::size_t step, int code)
{
    return [step, code](std::size_t current, const std::string &, const std::string &) {
        return current == step ? code : 0;
    };
}

FaultInjectingVaultFileSystem::Hook FaultInjectingVaultFileSystem::killingAtStep(std::size_t step)
{
    return [step](std::size_t current, const std::string &, const std::string &) {
        if (current == step)
            ::kill(::getpid(), SIGKILL);
    };
}

void FaultInjectingVaultFileSystem::enter(const std::string &operation, const fs::path &path)
{
    const std::size_t step = m_steps++;
    const std::string name = path.filename().string();
    log.push_back(operation + " " + name);
    if (before)
        before(step, operation, name);
    if (failWith)
        if (const int code = failWith(step, operation, name); code != 0)
            throw FileError::fromErrno(FileError::Kind::write, code, path);
}

std::optional<VaultFileSystem::Attributes> FaultInjectingVaultFileSystem::attributes(const fs::path &path)
{
    enter("attributes", path);
    return PosixVaultFileSystem::attributes(path);
}

std::optional<std::string> FaultInjectingVaultFileSystem::read(const fs::path &path, std::uint64_t capBytes)
{
    enter("read", path);
    return PosixVaultFileSystem::read(path, capBytes);
}

std::vector<std::string> FaultInjectingVaultFileSystem::list(const fs::path &folder)
{
    enter("list", folder);
    return PosixVaultFileSystem::list(folder);
}

void FaultInjectingVaultFileSystem::createFolders(const fs::path &folder)
{
    enter("createFolders", folder);
    PosixVaultFileSystem::createFolders(folder);
}

FileDescriptor FaultInjectingVaultFileSystem::createExclusively(const fs::path &path)
{
    enter("createExclusively", path);
    return PosixVaultFileSystem::createExclusively(path);
}

void FaultInjectingVaultFileSystem::write(const FileDescriptor &file, std::string_view bytes, const fs::path &path)
{
    enter("write", path);
    PosixVaultFileSystem::write(file, bytes, path);
}

void FaultInjectingVaultFileSystem::synchronize(const FileDescriptor &file, const fs::path &path)
{
    enter("synchronize", path);
    PosixVaultFileSystem::synchronize(file, path);
}

void FaultInjectingVaultFileSystem::close(FileDescriptor &file, const fs::path &path)
{
    enter("close", path);
    PosixVaultFileSystem::close(file, path);
}

void FaultInjectingVaultFileSystem::link(const fs::path &from, const fs::path &to)
{
    enter("link", to);
    PosixVaultFileSystem::link(from, to);
}

void FaultInjectingVaultFileSystem::rename(const fs::path &from, const fs::path &to)
{
    enter("rename", to);
    PosixVaultFileSystem::rename(from, to);
}

void FaultInjectingVaultFileSystem::renameExclusively(const fs::path &from, const fs::path &to)
{
    enter("renameExclusively", to);
    PosixVaultFileSystem::renameExclusively(from, to);
}

void FaultInjectingVaultFileSystem::synchronizeFolder(const fs::path &folder)
{
    enter("synchronizeFolder", folder);
    PosixVaultFileSystem::synchronizeFolder(folder);
}

void FaultInjectingVaultFileSystem::setOwnerOnly(const fs::path &path)
{
    enter("setOwnerOnly", path);
    PosixVaultFileSystem::setOwnerOnly(path);
}

void FaultInjectingVaultFileSystem::remove(const fs::path &path)
{
    enter("remove", path);
    PosixVaultFileSystem::remove(path);
}

} // namespace ZazovoruVoda
