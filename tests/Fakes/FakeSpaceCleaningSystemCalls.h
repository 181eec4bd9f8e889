#pragma once

#include "ZazovoruVoda/SpaceCleaning/LinuxSpaceCleaningSystemCalls.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

/// The real Linux calls with seams: `before` runs ahead of a named call (it may change the tree, as another
/// process would between two calls), `failWith` makes a call fail with an errno value without needing
/// permissions a root test run ignores, and inodes in `datalessInodes` read back with the placeholder flag that
/// Linux never sets. Every call is logged as "operation name".
class FakeSpaceCleaningSystemCalls : public ZazovoruVoda::LinuxSpaceCleaningSystemCalls
{
public:
    using Hook = std::function<void(const std::string &operation, const std::string &name)>;
    using Fault = std::function<int(const std::string &operation, const std::string &name)>;

    explicit FakeSpaceCleaningSystemCalls(PathResolution resolution = PathResolution::automatic)
        : LinuxSpaceCleaningSystemCalls(resolution)
    {
    }

    Hook before;
    Fault failWith;
    std::set<std::uint64_t> datalessInodes;
    mutable std::vector<std::string> log;

    int openPathNoSymlinks(const std::string &path, int flags) const override
    {
        if (int code = enter("openPath", path))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::openPathNoSymlinks(path, flags);
    }
    int openAt(int directory, const std::string &name, int flags) const override
    {
        if (int code = enter("openAt", name))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::openAt(directory, name, flags);
    }
    int fileStatus(int descriptor, ZazovoruVoda::SpaceCleaningStatus &status) const override
    {
        if (int code = enter("fileStatus", std::to_string(descriptor)))
            return fail(code);
        return mark(LinuxSpaceCleaningSystemCalls::fileStatus(descriptor, status), status);
    }
    int entryStatus(int directory, const std::string &name, ZazovoruVoda::SpaceCleaningStatus &status) const override
    {
        if (int code = enter("entryStatus", name))
            return fail(code);
        return mark(LinuxSpaceCleaningSystemCalls::entryStatus(directory, name, status), status);
    }
    int pathStatus(const std::string &path, ZazovoruVoda::SpaceCleaningStatus &status) const override
    {
        if (int code = enter("pathStatus", path))
            return fail(code);
        return mark(LinuxSpaceCleaningSystemCalls::pathStatus(path, status), status);
    }
    ssize_t readLinkAt(int directory, const std::string &name, char *buffer, std::size_t size) const override
    {
        if (int code = enter("readLinkAt", name))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::readLinkAt(directory, name, buffer, size);
    }
    int makeDirectoryAt(int directory, const std::string &name, mode_t mode) const override
    {
        if (int code = enter("makeDirectoryAt", name))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::makeDirectoryAt(directory, name, mode);
    }
    int unlinkAt(int directory, const std::string &name, int flags) const override
    {
        if (int code = enter("unlinkAt", name))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::unlinkAt(directory, name, flags);
    }
    int renameExclusive(int fromDirectory, const std::string &fromName, int toDirectory,
                        const std::string &toName) const override
    {
        if (int code = enter("renameExclusive", fromName))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::renameExclusive(fromDirectory, fromName, toDirectory, toName);
    }
    int renameReplacing(int fromDirectory, const std::string &fromName, int toDirectory,
                        const std::string &toName) const override
    {
        if (int code = enter("renameReplacing", fromName))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::renameReplacing(fromDirectory, fromName, toDirectory, toName);
    }
    ssize_t read(int descriptor, void *buffer, std::size_t size) const override
    {
        if (int code = enter("read", std::to_string(descriptor)))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::read(descriptor, buffer, size);
    }
    ssize_t write(int descriptor, const void *buffer, std::size_t size) const override
    {
        if (int code = enter("write", std::to_string(descriptor)))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::write(descriptor, buffer, size);
    }
    int synchronize(int descriptor) const override
    {
        if (int code = enter("synchronize", std::to_string(descriptor)))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::synchronize(descriptor);
    }
    int truncate(int descriptor, off_t length) const override
    {
        if (int code = enter("truncate", std::to_string(descriptor)))
            return fail(code);
        return LinuxSpaceCleaningSystemCalls::truncate(descriptor, length);
    }
    const dirent *readDirectoryEntry(DIR *stream) const override
    {
        if (int code = enter("readDirectoryEntry", std::string())) {
            errno = code;
            return nullptr;
        }
        return LinuxSpaceCleaningSystemCalls::readDirectoryEntry(stream);
    }

    std::size_t count(const std::string &operation) const
    {
        std::size_t total = 0;
        for (const auto &entry : log)
            total += entry.rfind(operation + " ", 0) == 0 ? 1 : 0;
        return total;
    }

private:
    int enter(const std::string &operation, const std::string &name) const
    {
        log.push_back(operation + " " + name);
        if (before)
            before(operation, name);
        return failWith ? failWith(operation, name) : 0;
    }
    static int fail(int code)
    {
        errno = code;
        return -1;
    }
    int mark(int result, ZazovoruVoda::SpaceCleaningStatus &status) const
    {
        if (result == 0 && datalessInodes.count(status.inode) != 0)
            status.flags |= ZazovoruVoda::kSpaceCleaningDatalessFlag;
        return result;
    }
};

} // namespace ZazovoruVodaTests
