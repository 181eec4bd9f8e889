#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Where the native host's incoming bytes come from (the browser's pipe on standard input, in tests memory).
class ProviderUsageBrowserByteInput
{
public:
    virtual ~ProviderUsageBrowserByteInput() = default;
    /// Waits for and reads 1 to `capacity` bytes into `buffer`; 0 means the input has ended; none means the read
    /// failed. Never reads more than asked, so the host never consumes bytes of a frame it has not reached.
    virtual std::optional<std::size_t> readSome(char *buffer, std::size_t capacity) = 0;
};

/// Where the native host's replies go (standard output).
class ProviderUsageBrowserByteOutput
{
public:
    virtual ~ProviderUsageBrowserByteOutput() = default;
    /// Writes all bytes; false when that failed (the reader has gone, for example).
    virtual bool writeAll(std::string_view bytes) = 0;
};

/// The browser's native-messaging frame, in both directions: the body's length as an unsigned 32-bit integer in
/// this machine's byte order (the browser's convention; little-endian on the machines we support), then the body,
/// one JSON object in UTF-8. An incoming body is 1 to 16,384 bytes.
namespace ProviderUsageBrowserNativeFrame {

inline constexpr std::size_t headerBytes = 4;

enum class ReadOutcome {
    /// `body` holds one whole frame's body.
    frame,
    /// The input ended before the first byte of a frame: the connection ends normally.
    endOfInput,
    /// The input ended inside a length, right after it or inside a body.
    truncated,
    /// The announced length is 0 or above 16,384; nothing of the body was read.
    lengthRefused,
    /// Reading failed.
    readFailed,
};

struct ReadResult
{
    ReadOutcome outcome = ReadOutcome::endOfInput;
    std::string body;
    /// The length the frame announced, when its 4 bytes arrived.
    std::uint32_t announcedLength = 0;
};

/// Reads one frame, asking the input each time only for the bytes still missing.
ReadResult read(ProviderUsageBrowserByteInput &input);

/// The 4-byte length in native byte order.
std::string header(std::uint32_t length);

/// Writes the length, then the body, as two writes. False when the body does not fit a 32-bit length or a write
/// failed.
bool write(ProviderUsageBrowserByteOutput &output, std::string_view body);

} // namespace ProviderUsageBrowserNativeFrame
} // namespace ZazovoruVoda
