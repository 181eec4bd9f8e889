#pragma once

#include "ZazovoruVoda/Foundation/WallClock.h"

#include <cstddef>
#include <exception>
#include <functional>

namespace ZazovoruVoda {

class ProviderUsageBrowserByteInput;
class ProviderUsageBrowserByteOutput;
class ProviderUsageBrowserMailbox;

/// One connection of the native host with the browser extension: frames are read one at a time, each body is
/// handed to `ProviderUsageBrowserNativeProtocol::handle` with the time taken just before, and its reply is framed
/// back before the next frame is read. The first refused or failed frame ends the connection without a reply, so
/// the extension sees the port close and has to connect again. Nothing is kept between frames.
namespace ProviderUsageBrowserNativeConnection {

enum class Ending {
    /// The input ended at a frame boundary (or right after a length): the browser closed the port.
    endOfInput,
    /// The input ended inside a length or a body.
    truncatedFrame,
    /// A frame announced 0 bytes or more than 16,384.
    lengthRefused,
    readFailed,
    /// The handler refused the message or the mailbox failed; `Outcome::failure` holds what it threw.
    messageRefused,
    writeFailed,
};

struct Outcome
{
    Ending ending = Ending::endOfInput;
    /// Replies written before the end.
    std::size_t replies = 0;
    /// With `messageRefused`: the handler's exception.
    std::exception_ptr failure;
};

/// Serves until the connection ends, dating each message on `clock`; never throws.
Outcome serve(ProviderUsageBrowserByteInput &input, ProviderUsageBrowserByteOutput &output,
              const ProviderUsageBrowserMailbox &mailbox, const WallClock &clock);

} // namespace ProviderUsageBrowserNativeConnection
} // namespace ZazovoruVoda
