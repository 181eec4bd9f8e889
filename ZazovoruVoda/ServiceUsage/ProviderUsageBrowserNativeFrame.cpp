#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeFrame.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ZazovoruVoda {
namespace ProviderUsageBrowserNativeFrame {
namespace {

enum class FillOutcome { filled, endedAtStart, endedPartway, failed };

/// Reads until `buffer` is full, asking only for what is missing each time.
FillOutcome fill(ProviderUsageBrowserByteInput &input, char *buffer, std::size_t size)
{
    std::size_t held = 0;
    while (held < size) {
        const auto received = input.readSome(buffer + held, size - held);
        if (!received)
            return FillOutcome::failed;
        if (*received == 0)
            return held == 0 ? FillOutcome::endedAtStart : FillOutcome::endedPartway;
        held += std::min(*received, size - held);
    }
    return FillOutcome::filled;
}

} // namespace

ReadResult read(ProviderUsageBrowserByteInput &input)
{
    ReadResult result;
    char lengthBytes[headerBytes] = {};
    switch (fill(input, lengthBytes, headerBytes)) {
    case FillOutcome::filled:
        break;
    case FillOutcome::endedAtStart:
        result.outcome = ReadOutcome::endOfInput;
        return result;
    case FillOutcome::endedPartway:
        result.outcome = ReadOutcome::truncated;
        return result;
    case FillOutcome::failed:
        result.outcome = ReadOutcome::readFailed;
        return result;
    }
    std::memcpy(&result.announcedLength, lengthBytes, headerBytes);
    if (result.announcedLength == 0 || result.announcedLength > ProviderUsageBrowserProtocol::maximumMessageBytes) {
        result.outcome = ReadOutcome::lengthRefused;
        return result;
    }

    result.body.resize(result.announcedLength);
    switch (fill(input, result.body.data(), result.body.size())) {
    case FillOutcome::filled:
        result.outcome = ReadOutcome::frame;
        break;
    // A length promises its body: an input that ends right after it lost the frame as surely as one that ends
    // inside the body, and is no closed port.
    case FillOutcome::endedAtStart:
    case FillOutcome::endedPartway:
        result.outcome = ReadOutcome::truncated;
        result.body.clear();
        break;
    case FillOutcome::failed:
        result.outcome = ReadOutcome::readFailed;
        result.body.clear();
        break;
    }
    return result;
}

std::string header(std::uint32_t length)
{
    std::string bytes(headerBytes, '\0');
    std::memcpy(bytes.data(), &length, headerBytes);
    return bytes;
}

bool write(ProviderUsageBrowserByteOutput &output, std::string_view body)
{
    if (body.size() > std::numeric_limits<std::uint32_t>::max())
        return false;
    return output.writeAll(header(static_cast<std::uint32_t>(body.size()))) && output.writeAll(body);
}

} // namespace ProviderUsageBrowserNativeFrame
} // namespace ZazovoruVoda
