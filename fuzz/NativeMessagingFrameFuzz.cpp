#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeFrame.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace ZazovoruVoda;

namespace {

/// The fuzz input as the browser's pipe, handed out in small pieces so that the reader's reassembly is exercised.
class FuzzInput : public ProviderUsageBrowserByteInput
{
public:
    explicit FuzzInput(std::string_view bytes) : m_bytes(bytes) {}

    std::optional<std::size_t> readSome(char *buffer, std::size_t capacity) override
    {
        if (capacity == 0)
            std::abort();
        const std::size_t n = std::min({capacity, std::size_t(7), m_bytes.size() - m_position});
        std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return n;
    }

private:
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

/// Decoded messages must come back unchanged through their own JSON form.
template <class Message, class Decode> void checkRoundTrip(std::string_view body, Decode decode)
{
    Message message;
    try {
        message = decode(body);
    } catch (const Error &) {
        return;
    } catch (const ProviderUsageBrowserProtocolError &) {
        return;
    }
    std::string encoded;
    try {
        encoded = ProviderUsageBrowserJSON::encode(message);
    } catch (const Error &) {
        return;
    }
    // Compact writing can lengthen a number ("1E5" becomes "100000.0"), so a text near the cap may not fit again.
    if (encoded.size() > 16384)
        return;
    if (decode(encoded) != message)
        std::abort();
}

} // namespace

// Frames are read from the input until the connection would end; each body goes through the message handler and
// the message decoders. The mailbox is given a relative location, which every mailbox operation refuses before
// touching the disk, so the handler's own parsing and rules are what runs. Only the documented errors count as a
// clean refusal; anything else escapes and crashes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ProviderUsageBrowserMailbox mailbox("not-an-absolute-folder");
    const Date now = Date::fromUnixSeconds(1750000000);
    FuzzInput input(std::string_view(reinterpret_cast<const char *>(data), size));
    while (true) {
        const auto frame = ProviderUsageBrowserNativeFrame::read(input);
        if (frame.outcome != ProviderUsageBrowserNativeFrame::ReadOutcome::frame) {
            if (!frame.body.empty())
                std::abort();
            break;
        }
        if (frame.body.empty() || frame.body.size() > 16384 || frame.body.size() != frame.announcedLength)
            std::abort();
        try {
            const std::string reply = ProviderUsageBrowserNativeProtocol::handle(frame.body, mailbox, now);
            // Nothing can be answered without the mailbox.
            (void)reply;
            std::abort();
        } catch (const ProviderUsageBrowserProtocolError &) {
        } catch (const Error &) {
        }
        checkRoundTrip<ProviderUsageBrowserRequestMessage>(frame.body, ProviderUsageBrowserJSON::decodeRequest);
        checkRoundTrip<ProviderUsageBrowserResultMessage>(frame.body, ProviderUsageBrowserJSON::decodeResult);
    }
    return 0;
}
