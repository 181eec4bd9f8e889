#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeProtocol.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocolError.h"

namespace ZazovoruVoda {
namespace ProviderUsageBrowserNativeProtocol {
namespace {

using ProtocolError = ProviderUsageBrowserProtocolError;

/// The two fields every incoming message starts with; other keys are the type's business.
struct Header
{
    std::int64_t version = 0;
    std::string type;

    static Header fromJson(const Json &json)
    {
        const JsonObjectReader reader(json, {});
        return Header{reader.required<std::int64_t>("version"), reader.required<std::string>("type")};
    }
};

std::string answerPoll(const Json &message, const ProviderUsageBrowserMailbox &mailbox, Date now)
{
    if (message.size() != 2 || message.contains("result"))
        throw ProtocolError::invalidMessage();
    // The heartbeat goes first: it tells the application that the extension is polling, whatever the listing says.
    mailbox.writeHeartbeat(now);
    const auto pending = mailbox.pendingRequests(now);
    if (pending.empty())
        return std::string(idleReply);
    // The request stays in the mailbox and is offered again until it is answered, lapses or is withdrawn.
    const Json reply{
        {"version", ProviderUsageBrowserProtocol::version},
        {"type", "request"},
        {"request", pending.front().toJson()},
    };
    return ProviderUsageBrowserJSON::encodeCompact(reply);
}

std::string fileResult(const Json &message, const ProviderUsageBrowserMailbox &mailbox, Date now)
{
    if (message.size() != 3 || !message.contains("result"))
        throw ProtocolError::invalidMessage();
    const Json &value = message.at("result");
    if (!value.is_object())
        throw ProtocolError::invalidMessage();
    // The nested object goes through the same key check and decoding as a result file would.
    const auto result = ProviderUsageBrowserJSON::decodeResult(ProviderUsageBrowserJSON::encodeCompact(value));
    // A result whose request has gone is not the extension's fault; it is told "idle" either way.
    mailbox.writeResult(result, now);
    return std::string(idleReply);
}

} // namespace

std::string handle(std::string_view body, const ProviderUsageBrowserMailbox &mailbox, Date now)
{
    const Json message = ProviderUsageBrowserJSON::parseWithKeys(body, messageKeys);
    const Header header = Header::fromJson(message);
    if (header.version != ProviderUsageBrowserProtocol::version)
        throw ProtocolError::invalidMessage();
    if (header.type == "poll")
        return answerPoll(message, mailbox, now);
    if (header.type == "result")
        return fileResult(message, mailbox, now);
    throw ProtocolError::invalidMessage();
}

} // namespace ProviderUsageBrowserNativeProtocol
} // namespace ZazovoruVoda
