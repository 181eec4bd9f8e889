#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeConnection.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeFrame.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeProtocol.h"

namespace ZazovoruVoda {
namespace ProviderUsageBrowserNativeConnection {

Outcome serve(ProviderUsageBrowserByteInput &input, ProviderUsageBrowserByteOutput &output,
              const ProviderUsageBrowserMailbox &mailbox, const WallClock &clock)
{
    using ProviderUsageBrowserNativeFrame::ReadOutcome;
    Outcome outcome;
    while (true) {
        std::string reply;
        {
            auto frame = ProviderUsageBrowserNativeFrame::read(input);
            switch (frame.outcome) {
            case ReadOutcome::frame:
                break;
            case ReadOutcome::endOfInput:
                outcome.ending = Ending::endOfInput;
                return outcome;
            case ReadOutcome::truncated:
                outcome.ending = Ending::truncatedFrame;
                return outcome;
            case ReadOutcome::lengthRefused:
                outcome.ending = Ending::lengthRefused;
                return outcome;
            case ReadOutcome::readFailed:
                outcome.ending = Ending::readFailed;
                return outcome;
            }
            try {
                reply = ProviderUsageBrowserNativeProtocol::handle(frame.body, mailbox, clock.now());
            } catch (...) {
                // Whatever the message or the mailbox did wrong, the host answers by closing the port; the
                // extension reconnects. Nothing may take the host process down.
                outcome.ending = Ending::messageRefused;
                outcome.failure = std::current_exception();
                return outcome;
            }
        }
        if (!ProviderUsageBrowserNativeFrame::write(output, reply)) {
            outcome.ending = Ending::writeFailed;
            return outcome;
        }
        ++outcome.replies;
    }
}

} // namespace ProviderUsageBrowserNativeConnection
} // namespace ZazovoruVoda
