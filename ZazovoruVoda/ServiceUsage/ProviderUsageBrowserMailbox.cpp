#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileDescriptor.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

namespace ZazovoruVoda {
namespace {

namespace fs = std::filesystem;
using ProtocolError = ProviderUsageBrowserProtocolError;

/// A heartbeat counts while it is at most this old ...
constexpr double kHeartbeatMaximumAgeSeconds = 20;
/// ... and at most this far ahead of the reader's clock.
constexpr double kHeartbeatMaximumLeadSeconds = 5;
/// Within this much before a request's expiry, a late result is dropped rather than reported.
constexpr double kJustLapsedSeconds = 0.001;

/// Owns a directory stream.
class DirectoryStream
{
public:
    explicit DirectoryStream(DIR *stream) : m_stream(stream) {}
    DirectoryStream(const DirectoryStream &) = delete;
    DirectoryStream &operator=(const DirectoryStream &) = delete;
    ~DirectoryStream()
    {
        if (m_stream != nullptr)
            ::closedir(m_stream);
    }
    DIR *get() const { return m_stream; }

private:
    DIR *m_stream;
};

bool isOwnerOnly(const struct stat &info)
{
    return info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

/// The UUID in front of `suffix`, when `name` is such a name.
std::optional<Uuid> stemUuid(std::string_view name, std::string_view suffix)
{
    if (!endsWith(name, suffix))
        return std::nullopt;
    return Uuid::parse(name.substr(0, name.size() - suffix.size()));
}

std::string requestFileName(const Uuid &requestID)
{
    return requestID.text() + std::string(ProviderUsageBrowserMailbox::kRequestSuffix);
}

std::string resultFileName(const Uuid &requestID)
{
    return requestID.text() + std::string(ProviderUsageBrowserMailbox::kResultSuffix);
}

/// Opens the mailbox folder and checks it (creating it when missing). The descriptor is the only way the file
/// operations reach the folder, so they act on exactly the directory that was checked.
FileDescriptor openCheckedFolder(const fs::path &directory)
{
    if (directory.empty() || !directory.is_absolute())
        throw ProtocolError::insecureMailbox();

    // Every link on the way is resolved for comparison. Parts of the path that do not exist yet stay as written,
    // so a missing folder below a link still differs from its stored path and is refused before it is created.
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(directory, error);
    if (error)
        throw ProtocolError::insecureMailbox();
    const std::string stored = withoutTrailingSlashes(directory.string());
    if (ProviderUsageBrowserMailbox::comparablePath(resolved.string()) !=
        ProviderUsageBrowserMailbox::comparablePath(stored))
        throw ProtocolError::insecureMailbox();

    struct stat existing
    {
    };
    if (::lstat(stored.c_str(), &existing) != 0)
        ProtectedAtomicFile::createFolders(stored);

    // Without trailing slashes: "link/" would make the kernel follow a final link despite O_NOFOLLOW.
    FileDescriptor folder(::open(stored.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid())
        throw ProtocolError::insecureMailbox();
    struct stat info
    {
    };
    if (::fstat(folder.get(), &info) != 0 || !S_ISDIR(info.st_mode) || !isOwnerOnly(info))
        throw ProtocolError::insecureMailbox();
    return folder;
}

/// The names in the folder, in the order the file system lists them, at most `kMaximumEntries`. Temporary files are
/// neither listed nor counted: a writer that was killed before its rename leaves one that nothing else would ever
/// remove, and enough of them would otherwise fill the listing for good. The old ones are removed on the way.
std::vector<std::string> listNames(int folderFd, const fs::path &directory)
{
    // fdopendir takes the descriptor over, so it gets its own copy.
    const int listingFd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (listingFd < 0)
        throw FileError(FileError::Kind::read, errno, directory);
    DirectoryStream stream(::fdopendir(listingFd));
    if (stream.get() == nullptr) {
        const int failure = errno;
        ::close(listingFd);
        throw FileError(FileError::Kind::read, failure, directory);
    }
    ::rewinddir(stream.get());
    std::vector<std::string> names;
    while (true) {
        errno = 0;
        const dirent *entry = ::readdir(stream.get());
        if (entry == nullptr) {
            if (errno != 0)
                throw FileError(FileError::Kind::read, errno, directory);
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (ProviderUsageBrowserMailbox::isTemporaryFileName(name)) {
            ProtectedAtomicFile::removeAbandonedTemporary(folderFd, std::string(name),
                                                          ProviderUsageBrowserMailbox::kAbandonedTemporaryAgeSeconds);
            continue;
        }
        if (names.size() == ProviderUsageBrowserMailbox::kMaximumEntries)
            throw ProtocolError::queueFull();
        names.emplace_back(name);
    }
    return names;
}

/// A stored request, or none when the file breaks the key check or does not decode: such a file is tidied away by
/// the listing rather than reported.
std::optional<ProviderUsageBrowserRequestMessage> decodeStoredRequest(std::string_view bytes)
{
    try {
        return ProviderUsageBrowserJSON::decodeRequest(bytes);
    } catch (const ProtocolError &) {
        return std::nullopt;
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

} // namespace

ProviderUsageBrowserMailbox::ProviderUsageBrowserMailbox(const fs::path &directory)
    : m_directory(directory.lexically_normal())
{
}

bool ProviderUsageBrowserMailbox::isValidFileName(std::string_view name)
{
    return name == kHeartbeatFileName || stemUuid(name, kRequestSuffix) || stemUuid(name, kResultSuffix);
}

bool ProviderUsageBrowserMailbox::isTemporaryFileName(std::string_view name)
{
    return name.starts_with('.') && stemUuid(name.substr(1), kTemporarySuffix).has_value();
}

std::string ProviderUsageBrowserMailbox::comparablePath(std::string_view path)
{
    std::string comparable = withoutTrailingSlashes(std::string(path));
    constexpr std::string_view kPrivateVar = "/private/var";
    if (comparable == kPrivateVar || std::string_view(comparable).starts_with(std::string(kPrivateVar) + "/"))
        comparable.erase(0, std::string_view("/private").size());
    return comparable;
}

std::optional<std::string> ProviderUsageBrowserMailbox::readFile(const std::string &name) const
{
    const FileDescriptor folder = openCheckedFolder(m_directory);
    // Non-blocking, so that a named pipe planted under the name cannot hang the open; it fails the checks below.
    FileDescriptor file(::openat(folder.get(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (!file.valid()) {
        if (errno == ENOENT)
            return std::nullopt;
        throw ProtocolError::insecureMailbox();
    }
    return readOpenedFile(file.get());
}

std::optional<std::string> ProviderUsageBrowserMailbox::readOpenedFile(int fd)
{
    // One status, one decision: asking twice would let the file change between the answers.
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !isOwnerOnly(info) || info.st_size < 1 ||
        static_cast<std::uint64_t>(info.st_size) > kMaximumFileBytes)
        throw ProtocolError::insecureMailbox();
    // The other side withdraws and replaces files at any moment. One that lost its last name after the open is gone,
    // just as if the open had found nothing. Removing a name changes only the link count, so a file that was wrong
    // in any other way is still refused even when it has gone.
    if (info.st_nlink == 0)
        return std::nullopt;
    if (info.st_nlink != 1)
        throw ProtocolError::insecureMailbox();

    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t received = 0;
    while (received < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + received, bytes.size() - received);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw ProtocolError::io();
        received += static_cast<std::size_t>(n);
    }
    return bytes;
}

void ProviderUsageBrowserMailbox::writeFile(std::string_view bytes, const std::string &name) const
{
    if (!isValidFileName(name) || bytes.empty() || bytes.size() > kMaximumFileBytes)
        throw ProtocolError::invalidMessage();
    const FileDescriptor folder = openCheckedFolder(m_directory);

    // A temporary name outside the file-name rule, so a listing never takes a write in progress for a message.
    const std::string temporaryName = "." + Uuid::random().text() + std::string(kTemporarySuffix);
    try {
        ProtectedAtomicFile::writeInFolder(bytes, folder.get(), m_directory / name, temporaryName);
    } catch (const FileError &) {
        throw ProtocolError::io();
    }
}

void ProviderUsageBrowserMailbox::removeFile(const std::string &name) const
{
    const FileDescriptor folder = openCheckedFolder(m_directory);
    if (::unlinkat(folder.get(), name.c_str(), 0) != 0 && errno != ENOENT)
        throw ProtocolError::io();
}

void ProviderUsageBrowserMailbox::enqueue(const ProviderUsageBrowserRequestMessage &request, Date now) const
{
    if (!request.isValid(now))
        throw ProtocolError::invalidMessage();
    if (pendingRequests(now).size() >= ProviderUsageBrowserProtocol::maximumPendingRequests)
        throw ProtocolError::queueFull();
    writeFile(ProviderUsageBrowserJSON::encode(request), requestFileName(request.requestID));
}

std::vector<ProviderUsageBrowserRequestMessage> ProviderUsageBrowserMailbox::pendingRequests(Date now) const
{
    std::vector<std::string> names;
    {
        const FileDescriptor folder = openCheckedFolder(m_directory);
        names = listNames(folder.get(), m_directory);
    }

    std::vector<ProviderUsageBrowserRequestMessage> pending;
    for (const auto &name : names) {
        const auto stem = stemUuid(name, kRequestSuffix);
        if (!stem)
            continue;
        const auto bytes = readFile(name);
        if (!bytes)
            continue;

        const auto request = decodeStoredRequest(*bytes);
        if (!request || !request->isValid(now)) {
            // A broken or lapsed request is tidied away with whatever answer was filed under the file's own name.
            removeFile(name);
            removeFile(resultFileName(*stem));
            continue;
        }
        if (readFile(resultFileName(request->requestID)))
            continue;
        pending.push_back(std::move(*request));
    }
    std::stable_sort(pending.begin(), pending.end(),
                     [](const auto &a, const auto &b) { return a.createdAt < b.createdAt; });
    return pending;
}

std::optional<ProviderUsageBrowserResultMessage>
ProviderUsageBrowserMailbox::result(const ProviderUsageBrowserRequestMessage &request, Date now) const
{
    const auto bytes = readFile(resultFileName(request.requestID));
    if (!bytes)
        return std::nullopt;
    auto filed = ProviderUsageBrowserJSON::decodeResult(*bytes);
    if (!filed.answers(request, now))
        throw ProtocolError::invalidMessage();
    return filed;
}

bool ProviderUsageBrowserMailbox::writeResult(const ProviderUsageBrowserResultMessage &result, Date now) const
{
    if (!result.isValid())
        throw ProtocolError::invalidMessage();
    const auto bytes = readFile(requestFileName(result.requestID));
    if (!bytes)
        return false;
    const auto request = ProviderUsageBrowserJSON::decodeRequest(*bytes);
    // The extension may finish just after the request lapsed; that is not its fault, so the late answer is
    // dropped quietly instead of ending its connection.
    if (now.unixSeconds() >= request.expiresAt &&
        request.isValid(Date::fromUnixSeconds(request.expiresAt - kJustLapsedSeconds)))
        return false;
    if (!result.answers(request, now))
        throw ProtocolError::invalidMessage();
    writeFile(ProviderUsageBrowserJSON::encode(result), resultFileName(result.requestID));
    return true;
}

void ProviderUsageBrowserMailbox::removeFiles(const Uuid &requestID) const
{
    removeFile(requestFileName(requestID));
    removeFile(resultFileName(requestID));
}

void ProviderUsageBrowserMailbox::writeHeartbeat(Date at) const
{
    const Json heartbeat{{"version", ProviderUsageBrowserProtocol::version}, {"observedAt", at.unixSeconds()}};
    writeFile(ProviderUsageBrowserJSON::encodeCompact(heartbeat), std::string(kHeartbeatFileName));
}

std::optional<double> ProviderUsageBrowserMailbox::heartbeatObservedAt(std::string_view bytes)
{
    const Json json = JsonDocument::parseOrDiscarded(bytes);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    const auto observedAt = json.find("observedAt");
    if (observedAt == json.end() || !observedAt->is_number())
        return std::nullopt;
    const double seconds = observedAt->get<double>();
    if (!std::isfinite(seconds))
        return std::nullopt;
    return seconds;
}

bool ProviderUsageBrowserMailbox::isHeartbeatFresh(Date now) const noexcept
{
    try {
        const auto bytes = readFile(std::string(kHeartbeatFileName));
        const auto observedAt = bytes ? heartbeatObservedAt(*bytes) : std::nullopt;
        if (!observedAt)
            return false;
        const double age = now.unixSeconds() - *observedAt;
        return age >= -kHeartbeatMaximumLeadSeconds && age <= kHeartbeatMaximumAgeSeconds;
    } catch (...) {
        // The bridge only asks whether the host is there; any doubt about the heartbeat means it is not.
        return false;
    }
}

} // namespace ZazovoruVoda
