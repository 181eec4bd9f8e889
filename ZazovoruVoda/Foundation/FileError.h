#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <filesystem>
#include <string>

namespace ZazovoruVoda {

/// A failed file-system call. `code` is the errno value the call left (0 when the failure is not a
/// system call's, such as a location that is not an absolute path).
class FileError : public Error
{
public:
    enum class Kind {
        unsupportedLocation, // not an absolute local path
        noPermission,        // the temporary file could not be created
        notFound,
        read,
        write,
        synchronize,
        close,
        copy,
        attributes,
        createFolder,
        rename,
    };

    FileError(Kind kind, int code, std::filesystem::path path);

    Kind kind() const noexcept { return m_kind; }
    int code() const noexcept { return m_code; }
    const std::filesystem::path &path() const noexcept { return m_path; }

    /// The error for a failed call that set errno: ENOENT becomes `notFound`, EACCES/EPERM `noPermission`,
    /// anything else the given kind.
    static FileError fromErrno(Kind kind, int code, const std::filesystem::path &path);

private:
    Kind m_kind;
    int m_code;
    std::filesystem::path m_path;
};

} // namespace ZazovoruVoda
