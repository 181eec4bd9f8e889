#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// What the update engine asks of a downloaded program tree (.tar.gz): checked against the signed feed's length and
/// SHA-256, then unpacked into a staging folder that nothing runs from until it is whole. Only the three folders of an
/// install come out (`bin/`, `lib/quorvel/`, `share/`), as regular files, folders and links that stay inside the tree;
/// an archive holding anything else is refused whole and leaves no staging folder behind. Stateless, callable from any
/// thread.
class UpdateArchive
{
public:
    virtual ~UpdateArchive() = default;

    struct Limits
    {
        /// Bytes all files of the tree may take together once unpacked.
        std::uint64_t maximumBytes = 1024ull * 1024 * 1024;
        std::size_t maximumEntries = 20000;
    };

    /// Why an archive was refused; `detail` names the entry or the step, for the log.
    struct Refusal
    {
        enum class Kind {
            /// The download cannot be read, is not a regular file, or is not the signed length.
            wrongLength,
            /// Its SHA-256 is not the signed one.
            wrongDigest,
            /// Not a readable tar.gz, or its data is damaged.
            notAnArchive,
            /// An entry with an absolute name, a ".." component, a place outside the install's folders or below
            /// something that is no folder.
            unsafePath,
            /// A link whose target leaves the tree.
            linkLeavesTree,
            /// A device, pipe or other special file, a setuid or setgid file, a hard link, or a duplicate.
            unsafeEntry,
            /// Larger than the limits once unpacked.
            tooLarge,
            /// The staging folder could not be written (a full disk, a folder that exists already).
            writeFailed,
        };
        Kind kind;
        std::string detail;
    };

    /// Whether the file at `path` is exactly `length` bytes whose SHA-256 is `sha256` (lower-case hexadecimal). A
    /// link is not followed.
    virtual std::optional<Refusal> verify(const std::filesystem::path &path, std::int64_t length,
                                          const std::string &sha256) const = 0;
    /// Unpacks `archive` into `staging`, which must not exist yet and is made 0700; on any refusal the staging
    /// folder is removed again. Nothing is flushed here: a staged tree becomes durable when the installer records
    /// it, before anything may install it. `progress`, when given, is told after each entry the share of the
    /// archive read so far (0 to 1): how many entries a tar.gz holds is only known once it has been read through.
    virtual std::optional<Refusal> unpack(const std::filesystem::path &archive, const std::filesystem::path &staging,
                                          Limits limits, const std::function<void(double)> &progress = {}) const = 0;
};

} // namespace QuorvelDarireri
