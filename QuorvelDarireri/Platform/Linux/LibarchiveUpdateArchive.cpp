/*
 * Checks a downloaded update against an expected length and SHA-256, and unpacks a tar.gz into a
 * staging folder that it creates itself. An empty optional means success; otherwise the first
 * problem met ends the work and comes back as a refusal with a kind and a text. Unpacking handles
 * one entry at a time: its name is split and tested, its parent folder is opened step by step from
 * the staging descriptor, and only then is the item created. Running totals of entries and bytes
 * hold the whole archive to the caller's limits, and a refusal while unpacking removes the staging
 * folder again.
 */
#include "QuorvelDarireri/Platform/Linux/LibarchiveUpdateArchive.h"

#include "ZazovoruVoda/Foundation/FileDescriptor.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

namespace QuorvelDarireri {

using ZazovoruVoda::FileDescriptor;
using Refusal = UpdateArchive::Refusal;

namespace {

constexpr std::size_t kReadBlock = 256 * 1024;

// Writes two lower-case digits per byte, high half first, so 0xA7 becomes "a7". The digest is
// compared as text, so the expected value must be lower-case too.
std::string hexadecimal(const unsigned char *bytes, unsigned length)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned index = 0; index < length; ++index) {
        out += digits[bytes[index] >> 4];
        out += digits[bytes[index] & 0xF];
    }
    return out;
}

/// The components of an entry name, "./" and empty parts dropped; none for an absolute name or a ".." component.
std::optional<std::vector<std::string>> components(const std::string &name)
{
    if (name.empty() || name.front() == '/')
        return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The bound includes name.size() so that a trailing slash yields one last empty part, which is
    // dropped. "./bin//tool/" gives {bin, tool}, and "./" gives an empty list, which differs from
    // a refused name.
    while (start <= name.size()) {
        const auto slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

/// An install holds `bin/`, `lib/quorvel/` and `share/`, and the folder `lib/` above the program tree.
bool isInstallPath(const std::vector<std::string> &parts)
{
    // {lib} passes alone because archives may list that folder as an entry of its own; {lib,
    // other} does not pass.
    if (parts.empty())
        return false;
    if (parts[0] == "bin" || parts[0] == "share")
        return true;
    return parts[0] == "lib" && (parts.size() == 1 || parts[1] == "quorvel");
}

/// Whether a link at `parts` with `target` stays inside the tree: a relative target whose ".." never climbs above
/// the tree's root, ending at an install path.
bool linkStaysInside(const std::vector<std::string> &parts, const std::string &target)
{
    if (target.empty() || target.front() == '/')
        return false;
    // A relative target counts from the folder that holds the link, so the link's own name is left
    // off; `parts` must therefore not be empty. For lib/quorvel/a with target "../../bin/x" the
    // list goes from {lib, quorvel} to empty to {bin, x} and passes. One more ".." would find the
    // list empty and fail.
    std::vector<std::string> resolved(parts.begin(), parts.end() - 1);
    std::size_t start = 0;
    while (start <= target.size()) {
        const auto slash = target.find('/', start);
        const std::string part = target.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..") {
            if (resolved.empty())
                return false;
            resolved.pop_back();
        } else if (!part.empty() && part != ".") {
            resolved.push_back(part);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return isInstallPath(resolved);
}

/// Opens the folder of an entry below the staging root, making missing folders (0755) on the way; never follows a
/// link, so an earlier link entry cannot lead a later file outside the tree.
FileDescriptor openParent(int root, const std::vector<std::string> &parts, std::size_t depth)
{
    // Works on a duplicate, because each step replaces and closes the descriptor it came from
    // while the caller still needs `root`. With a depth of 0 the duplicate itself is the result.
    FileDescriptor current(fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (std::size_t index = 0; index < depth && current.valid(); ++index) {
        if (mkdirat(current.get(), parts[index].c_str(), 0755) != 0 && errno != EEXIST)
            return FileDescriptor();
        // A name that already existed gets past mkdirat, so this open decides whether it is a real
        // folder: a file or a link fails here, which ends the loop and hands the caller an invalid
        // descriptor.
        current.reset(openat(current.get(), parts[index].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return current;
}

struct ArchiveReader
{
    archive *handle = archive_read_new();
    ~ArchiveReader() { archive_read_free(handle); }
};

/// The share of an archive of `size` bytes that `reader` has read from it.
double shareRead(archive *reader, std::int64_t size)
{
    // Also keeps the division below from dividing by zero.
    if (size <= 0)
        return 1.0;
    // Index -1 asks for the filter nearest the file, so this counts compressed bytes, the same
    // unit as `size`. With 256 KiB read of 1 MiB the share is 0.25.
    const la_int64_t read = archive_filter_bytes(reader, -1);
    return std::clamp(double(read) / double(size), 0.0, 1.0);
}

// Processes entries until the end of the archive or the first refusal. Whatever was written before
// a refusal stays in place here; unpack removes it.
std::optional<Refusal> unpackInto(archive *reader, int root, UpdateArchive::Limits limits, std::int64_t size,
                                  const std::function<void(double)> &progress)
{
    std::uint64_t bytes = 0;
    std::size_t entries = 0;
    std::vector<char> block(kReadBlock);
    archive_entry *entry = nullptr;
    while (true) {
        const int status = archive_read_next_header(reader, &entry);
        if (status == ARCHIVE_EOF) {
            if (progress)
                progress(1.0);
            return std::nullopt;
        }
        // Reading this header means the previous entry is finished, so progress moves once per
        // entry, and nothing is reported before the first one.
        if (progress && entries > 0)
            progress(shareRead(reader, size));
        // Warnings count as failures as well, since only ARCHIVE_OK goes on.
        if (status != ARCHIVE_OK)
            return Refusal{Refusal::Kind::notAnArchive,
                           archive_error_string(reader) ? archive_error_string(reader) : "unreadable archive"};
        if (++entries > limits.maximumEntries)
            return Refusal{Refusal::Kind::tooLarge, "too many entries"};
        // libarchive may return null for a name; the empty string put in its place is refused by
        // components.
        const char *rawName = archive_entry_pathname(entry);
        const std::string name = rawName ? rawName : "";
        const auto parts = components(name);
        if (parts && parts->empty() && archive_entry_filetype(entry) == AE_IFDIR)
            continue; // "./", the staging root itself
        if (!parts || parts->empty())
            return Refusal{Refusal::Kind::unsafePath, name};
        if (!isInstallPath(*parts))
            return Refusal{Refusal::Kind::unsafePath, name};
        if (archive_entry_hardlink(entry))
            return Refusal{Refusal::Kind::unsafeEntry, name + " (hard link)"};
        const mode_t mode = archive_entry_mode(entry);
        if (mode & (S_ISUID | S_ISGID))
            return Refusal{Refusal::Kind::unsafeEntry, name + " (setuid or setgid)"};

        FileDescriptor parent = openParent(root, *parts, parts->size() - 1);
        if (!parent.valid())
            return Refusal{Refusal::Kind::unsafePath, name + " (below something that is no folder)"};
        const std::string &leaf = parts->back();
        switch (archive_entry_filetype(entry)) {
        case AE_IFDIR:
            // The folder may already exist because an earlier entry below it made openParent
            // create it.
            if (mkdirat(parent.get(), leaf.c_str(), 0755) != 0 && errno != EEXIST)
                return Refusal{Refusal::Kind::writeFailed, name + ": " + std::strerror(errno)};
            break;
        case AE_IFLNK: {
            const char *target = archive_entry_symlink(entry);
            if (!target || !linkStaysInside(*parts, target))
                return Refusal{Refusal::Kind::linkLeavesTree, name + " (link leaving the tree)"};
            // Fails when the name is taken, so a second entry of the same name is refused instead
            // of replacing the first.
            if (symlinkat(target, parent.get(), leaf.c_str()) != 0)
                return Refusal{errno == EEXIST ? Refusal::Kind::unsafeEntry : Refusal::Kind::writeFailed,
                               name + ": " + std::strerror(errno)};
            break;
        }
        case AE_IFREG: {
            const la_int64_t declared = archive_entry_size(entry);
            // `bytes` never exceeds the limit at this point, so the unsigned subtraction cannot
            // wrap. With a limit of 100 and 80 already written, a declared size of 25 is refused
            // before the file is created.
            if (declared < 0 || std::uint64_t(declared) > limits.maximumBytes - bytes)
                return Refusal{Refusal::Kind::tooLarge, name};
            // O_EXCL makes a repeated name an error instead of an overwrite. Of the archived mode
            // only the execute bits matter: any of them gives 0755, none gives 0644, both reduced
            // by the umask.
            FileDescriptor file(openat(parent.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                       (mode & 0111) ? 0755 : 0644));
            if (!file.valid())
                return Refusal{errno == EEXIST ? Refusal::Kind::unsafeEntry : Refusal::Kind::writeFailed,
                               name + ": " + std::strerror(errno)};
            while (true) {
                const la_ssize_t read = archive_read_data(reader, block.data(), block.size());
                if (read == 0)
                    break;
                if (read < 0)
                    return Refusal{Refusal::Kind::notAnArchive, name + " (damaged data)"};
                // Counts the bytes that really arrive, so the limit does not rest on the declared
                // size alone.
                bytes += std::uint64_t(read);
                if (bytes > limits.maximumBytes)
                    return Refusal{Refusal::Kind::tooLarge, name};
                // write may take fewer bytes than offered, so the rest is offered again from where
                // it stopped.
                for (la_ssize_t written = 0; written < read;) {
                    const ssize_t step = ::write(file.get(), block.data() + written, std::size_t(read - written));
                    if (step < 0) {
                        if (errno == EINTR)
                            continue;
                        return Refusal{Refusal::Kind::writeFailed, name + ": " + std::strerror(errno)};
                    }
                    written += step;
                }
            }
            // Closed explicitly because some file systems report a failed write only at this
            // point.
            if (file.close() != 0)
                return Refusal{Refusal::Kind::writeFailed, name + ": " + std::strerror(errno)};
            break;
        }
        default:
            return Refusal{Refusal::Kind::unsafeEntry, name + " (not a file, folder or link)"};
        }
    }
}

} // namespace

std::optional<Refusal> LibarchiveUpdateArchive::verify(const std::filesystem::path &path, std::int64_t length,
                                                       const std::string &sha256) const
{
    // Non-blocking, so that a named pipe in the download's place is refused instead of waited on.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status
    {
    };
    // fstat asks about the opened file itself, so the type and length tested belong to the same
    // file that is hashed below.
    if (!file.valid() || fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return Refusal{Refusal::Kind::wrongLength, path.string() + " is no regular file"};
    // Compared before hashing, so a truncated download is refused without reading it.
    if (status.st_size != length)
        return Refusal{Refusal::Kind::wrongLength,
                       std::to_string(status.st_size) + " bytes, signed " + std::to_string(length)};
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
        return Refusal{Refusal::Kind::wrongDigest, "no SHA-256"};
    std::vector<unsigned char> block(kReadBlock);
    std::int64_t total = 0;
    while (true) {
        const ssize_t read = ::read(file.get(), block.data(), block.size());
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return Refusal{Refusal::Kind::wrongLength, std::strerror(errno)};
        if (read == 0)
            break;
        total += read;
        EVP_DigestUpdate(digest.get(), block.data(), std::size_t(read));
    }
    // The file may have grown or shrunk since fstat, so the bytes actually hashed are compared
    // again.
    if (total != length)
        return Refusal{Refusal::Kind::wrongLength, "changed while read"};
    std::array<unsigned char, EVP_MAX_MD_SIZE> value{};
    unsigned size = 0;
    EVP_DigestFinal_ex(digest.get(), value.data(), &size);
    if (hexadecimal(value.data(), size) != sha256)
        return Refusal{Refusal::Kind::wrongDigest, "SHA-256 differs"};
    return std::nullopt;
}

std::optional<Refusal> LibarchiveUpdateArchive::unpack(const std::filesystem::path &archivePath,
                                                       const std::filesystem::path &staging, Limits limits,
                                                       const std::function<void(double)> &progress) const
{
    // The staging folder must not exist yet, while its parent must. When this fails nothing is
    // removed, so a folder that was already there keeps its contents.
    if (mkdir(staging.c_str(), 0700) != 0)
        return Refusal{Refusal::Kind::writeFailed, staging.string() + ": " + std::strerror(errno)};
    // The inner block ends the reader and both descriptors before the folder is removed. The
    // reader is declared last and so goes first, while the input it reads from is still open.
    std::optional<Refusal> refusal;
    {
        FileDescriptor root(open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        FileDescriptor input(open(archivePath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status
        {
        };
        if (input.valid() && (fstat(input.get(), &status) != 0 || !S_ISREG(status.st_mode)))
            input.reset();
        ArchiveReader reader;
        // Gzip is the only compression and tar the only format enabled, so a zip file, for
        // instance, comes back as notAnArchive.
        archive_read_support_filter_gzip(reader.handle);
        archive_read_support_format_tar(reader.handle);
        if (!root.valid() || !input.valid())
            refusal = Refusal{Refusal::Kind::writeFailed, std::strerror(errno)};
        else if (archive_read_open_fd(reader.handle, input.get(), kReadBlock) != ARCHIVE_OK)
            refusal = Refusal{Refusal::Kind::notAnArchive, "not a tar.gz"};
        else
            refusal = unpackInto(reader.handle, root.get(), limits, std::int64_t(status.st_size), progress);
    }
    if (refusal) {
        // An error while cleaning up is dropped, so the caller still gets the refusal that caused
        // it.
        std::error_code ignored;
        std::filesystem::remove_all(staging, ignored);
    }
    return refusal;
}

} // namespace QuorvelDarireri
