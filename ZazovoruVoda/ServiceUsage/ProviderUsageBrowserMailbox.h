#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserRequestMessage.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserResultMessage.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The folder that the application and its native-messaging host (the same executable, started by the browser)
/// share to exchange requests and results. Neither side trusts it: every operation opens the folder anew through
/// a descriptor and checks that it is a real directory owned by this user with no group or other permission,
/// reached without symbolic links; files are owner-only, small, and replaced in one rename, so the other process
/// sees either the old or the new complete file. No locks: random, exclusively created temporary names keep
/// writers apart, and a file that disappears between listing and reading counts as absent.
///
/// Files: "<UUID>.request.json" (the application), "<UUID>.result.json" (the host), "heartbeat.json" (the host, on
/// every poll), and ".<random UUID>.tmp" during one write. Everything throws `ProviderUsageBrowserProtocolError`
/// unless said otherwise; creating or listing the folder throws `FileError`, and decoding `DecodingError`.
class ProviderUsageBrowserMailbox
{
public:
    /// Largest mailbox file, read or written.
    static constexpr std::size_t kMaximumFileBytes = 16384;
    /// A listing refuses a folder with more entries than this; temporary files of writes never count.
    static constexpr std::size_t kMaximumEntries = 128;
    /// A temporary file this old belongs to a writer that died before its rename (a write takes milliseconds);
    /// listings remove it.
    static constexpr double kAbandonedTemporaryAgeSeconds = 60;
    static constexpr std::string_view kTemporarySuffix = ".tmp";
    static constexpr std::string_view kHeartbeatFileName = "heartbeat.json";
    static constexpr std::string_view kRequestSuffix = ".request.json";
    static constexpr std::string_view kResultSuffix = ".result.json";

    /// Keeps `directory` with its dot segments resolved; nothing is checked or created yet.
    explicit ProviderUsageBrowserMailbox(const std::filesystem::path &directory);

    const std::filesystem::path &directory() const { return m_directory; }

    /// Adds the request file. invalidMessage when the request is not valid at `now`; queueFull when 16 valid
    /// unanswered requests already wait; and whatever `pendingRequests` or the write throws.
    void enqueue(const ProviderUsageBrowserRequestMessage &request, Date now) const;

    /// The valid, unanswered requests, oldest `createdAt` first (ties keep listing order). Deletes the files of
    /// lapsed or broken requests (and their result files) on the way, and the temporary files that writers killed
    /// mid-write left (`ProtectedAtomicFile::removeAbandonedTemporary`, older than
    /// `kAbandonedTemporaryAgeSeconds`). queueFull for more than 128 entries other than temporary files.
    std::vector<ProviderUsageBrowserRequestMessage> pendingRequests(Date now) const;

    /// The filed result of `request`, or none while none is filed. invalidMessage when the filed result does not
    /// answer the request. Removes nothing.
    std::optional<ProviderUsageBrowserResultMessage> result(const ProviderUsageBrowserRequestMessage &request,
                                                            Date now) const;

    /// Files the host's result. False (and nothing written) when its request is gone or has just lapsed;
    /// invalidMessage when the result is invalid or does not answer its request.
    bool writeResult(const ProviderUsageBrowserResultMessage &result, Date now) const;

    /// Removes the request file, then the result file; absent files are no failure.
    void removeFiles(const Uuid &requestID) const;

    /// Writes "heartbeat.json": {"observedAt": seconds since 1970, "version": 1}.
    void writeHeartbeat(Date at) const;

    /// A heartbeat at most 20 s old and at most 5 s ahead of `now`. Every failure gives false.
    bool isHeartbeatFresh(Date now) const noexcept;

    /// The checked read: the bytes of a regular, owner-only, singly linked file of 1 to 16,384 bytes, or none when
    /// no file of that name exists or the file lost its last name after it was opened (it was withdrawn or replaced
    /// meanwhile). insecureMailbox for anything else at that name; io when reading fails.
    std::optional<std::string> readFile(const std::string &name) const;

    /// The checks and the read of `readFile` on a file that is already open, read-only, non-blocking and reached
    /// without following a link, as `readFile` opens it. Does not take over `fd`.
    static std::optional<std::string> readOpenedFile(int fd);

    /// The checked atomic write: the protected atomic writer in the checked folder, through ".<random UUID>.tmp"
    /// (0600, flushed, renamed, the folder flushed). invalidMessage for a
    /// name outside the file-name rule or bytes empty or above 16,384; io when writing fails, which leaves the
    /// previous file intact and no temporary file behind.
    void writeFile(std::string_view bytes, const std::string &name) const;

    /// Removes the name; a missing file is no failure, any other failure is io.
    void removeFile(const std::string &name) const;

    /// "heartbeat.json", or a UUID text in either letter case followed by ".request.json" or ".result.json".
    static bool isValidFileName(std::string_view name);

    /// The name of a write in progress: "." followed by a UUID text in either letter case and ".tmp".
    static bool isTemporaryFileName(std::string_view name);

    /// The form in which the stored and the link-resolved path are compared: trailing "/" removed (but "/" stays),
    /// and "/private/var" written as "/var", the one system link a mailbox path may pass through.
    static std::string comparablePath(std::string_view path);

    /// The `observedAt` of heartbeat bytes: a JSON object whose `observedAt` is a finite number; none otherwise.
    static std::optional<double> heartbeatObservedAt(std::string_view bytes);

    friend bool operator==(const ProviderUsageBrowserMailbox &, const ProviderUsageBrowserMailbox &) = default;

private:
    std::filesystem::path m_directory;
};

} // namespace ZazovoruVoda
