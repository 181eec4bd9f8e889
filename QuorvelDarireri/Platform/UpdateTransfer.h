#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace QuorvelDarireri {

/// The update engine's network: https reads of the feed, its signature and an archive. Only https addresses are
/// read and only https redirects followed. Every callback runs on the main thread on a later turn of its event
/// loop, never inside the call that started the transfer; releasing the returned handle stops the transfer at once
/// and no callback of it runs afterwards.
class UpdateTransfer
{
public:
    virtual ~UpdateTransfer() = default;

    /// Why a transfer ended without its body; `detail` is for the log.
    struct Failure
    {
        enum class Kind {
            timedOut,
            cannotFindHost,
            cannotConnect,
            connectionLost,
            notConnected,
            /// Not the body asked for: a status other than 200, too many redirects.
            badResponse,
            /// A body, announced or received, longer than the cap.
            tooLarge,
            /// An address or a redirect that is not https.
            insecureAddress,
            /// The download file could not be made or written.
            writeFailed,
        };
        Kind kind;
        std::string detail;
    };

    using Fetched = std::function<void(std::optional<std::string> bytes, std::optional<Failure> failure)>;

    struct DownloadHandlers
    {
        /// The length the server announced.
        std::function<void(std::uint64_t length)> expectedLength;
        /// A chunk of `length` bytes was written to the file.
        std::function<void(std::uint64_t length)> received;
        /// The whole body is in the file, or the error that ended the transfer.
        std::function<void(std::optional<Failure> failure)> finished;
    };

    /// Reads `url` into memory; a body longer than `capBytes` fails.
    virtual std::shared_ptr<void> fetch(const std::string &url, std::size_t capBytes, Fetched done) = 0;
    /// Writes the body of `url` into `file`, which must not exist yet and is made readable by its owner only; a
    /// body longer than `capBytes` fails. The file is left as it is for the caller to remove.
    virtual std::shared_ptr<void> download(const std::string &url, const std::filesystem::path &file,
                                           std::uint64_t capBytes, DownloadHandlers handlers) = 0;
};

} // namespace QuorvelDarireri
