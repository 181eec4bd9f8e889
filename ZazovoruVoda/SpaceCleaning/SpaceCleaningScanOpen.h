#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace ZazovoruVoda::SpaceCleaningScanOpen {

/// Opens an absolute directory path read-only, non-blocking and close-on-exec, refusing a symbolic link in any
/// component of the path. Uses openat2 with RESOLVE_NO_SYMLINKS where the kernel has it, otherwise walks the
/// path one component at a time with O_NOFOLLOW. Returns the descriptor, or -1 with errno set.
int openDirectoryRefusingLinks(const std::string &path);

/// The same walk without openat2, so both ways can be exercised on one kernel.
int openDirectoryRefusingLinksByComponents(const std::string &path);

/// openat(2) of one name inside an open directory with O_RDONLY, O_NONBLOCK, O_DIRECTORY, O_NOFOLLOW and O_CLOEXEC.
int openSubdirectory(const std::string &name, int directoryDescriptor);

/// Opens an absolute directory path as a location only (O_PATH: no read permission needed), refusing a symbolic link
/// in any component, the last included. Returns the descriptor, or -1 with errno set; ENOSYS when the kernel cannot
/// refuse links in one call (no openat2), so the caller checks component by component instead.
int openLocationRefusingLinks(const std::string &path);

/// Absolute, without empty, "." or ".." components and without a trailing slash ("/" itself is fine).
bool isPlainAbsolutePath(std::string_view path);

/// `isCanonical(path)` and, when it holds, the status of the object there read without following a final link, in
/// one walk of the path where the kernel has openat2. False when the path is not canonical or cannot be read.
bool canonicalStatus(const std::string &path, struct ::stat &status);

/// realpath(3) of a path; none when any component is missing or cannot be resolved.
bool canonicalPath(const std::string &path, std::string &resolved);

/// The path exists and is already canonical: absolute, without empty, "." or ".." components or a trailing slash,
/// and no component (the last included) is a symbolic link; the same answer as comparing `canonicalPath` with the
/// path. Where the kernel has openat2 this is one walk of the path instead of a readlink per component.
bool isCanonical(const std::string &path);

} // namespace ZazovoruVoda::SpaceCleaningScanOpen
