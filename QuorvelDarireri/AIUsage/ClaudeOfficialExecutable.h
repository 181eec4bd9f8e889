#pragma once

#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

class LocalFileInspecting;

/// Finds the Claude Code client and decides whether it may be run. Nothing is remembered between calls, so
/// installing, moving or replacing the client takes effect at the next call. A client is trusted by who may change
/// it: the file, after its links are resolved, must be a regular file owned by root or the user and writable by
/// nobody else, and so must every folder above it.
namespace ClaudeOfficialExecutable {

struct Discovery
{
    enum class Kind {
        /// `executable` holds the trusted client, its links resolved.
        found,
        /// No candidate is an executable file.
        missing,
        /// At least one candidate is executable, but none is a trusted regular file.
        untrusted,
    };
    Kind kind = Kind::missing;
    std::string executable;

    friend bool operator==(const Discovery &, const Discovery &) = default;
};

/// The places looked at, in order, each once (by its text): `home`/.local/bin/claude, /usr/local/bin/claude, then
/// each absolute entry of `searchPath` (split at ":", empty and relative entries skipped) followed by "/claude".
std::vector<std::string> candidates(const std::string &home, const std::optional<std::string> &searchPath);

/// The first trusted candidate. A candidate that is not executable is passed over; one that is executable but not
/// trusted (a folder, a file others may change, a file in a folder others may change) makes the answer
/// `untrusted` when no later candidate is trusted.
Discovery discover(const LocalFileInspecting &files, const std::vector<std::string> &candidates);

/// `discover` over the candidates of this user's home folder and the process's PATH.
Discovery discover(const LocalFileInspecting &files);

/// Whether the file at `resolvedPath` (absolute, links resolved) and every folder above it are owned by root or
/// the current user and not writable by group or others. A folder that others may write only with the sticky bit
/// set and owned by root (like /tmp) is taken as closed: nobody else can rename or replace what stands in it.
bool isTrusted(const LocalFileInspecting &files, const std::string &resolvedPath);

} // namespace ClaudeOfficialExecutable
} // namespace QuorvelDarireri
