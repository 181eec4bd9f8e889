#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <array>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

class ProviderUsageBrowserMailbox;

/// What the native-messaging host answers to each message of the browser extension. The extension polls, and is
/// offered the oldest pending request of the mailbox (or "idle"); it later sends the result, which is filed in the
/// mailbox. The handler keeps no state: everything lives in the mailbox.
///
/// Messages from the extension: {"version":1,"type":"poll"} and {"version":1,"type":"result","result":{...}}.
/// Replies: the idle text below, or {"request":{...},"type":"request","version":1}.
namespace ProviderUsageBrowserNativeProtocol {

/// The exact idle reply.
inline constexpr std::string_view idleReply = R"({"version":1,"type":"idle"})";

/// The top-level keys an incoming message may have.
inline constexpr std::array<std::string_view, 3> messageKeys = {"version", "type", "result"};

/// Answers one incoming body at `now`. A poll renews "heartbeat.json" first (even when the listing that follows
/// fails). A result whose request is gone or has just lapsed is answered "idle" without being filed.
/// Throws `ProviderUsageBrowserProtocolError` (invalidMessage for sizes, keys, version, type or a result that does
/// not answer its request; the mailbox's own cases), `DecodingError` for bytes that are not JSON or a missing or
/// mistyped field, `EncodingError`, and `FileError` when the mailbox folder cannot be created or listed. Every
/// error ends the connection without a reply.
std::string handle(std::string_view body, const ProviderUsageBrowserMailbox &mailbox, Date now);

} // namespace ProviderUsageBrowserNativeProtocol
} // namespace ZazovoruVoda
