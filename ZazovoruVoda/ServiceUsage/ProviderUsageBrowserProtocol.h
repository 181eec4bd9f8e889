#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The fixed constants and field rules of the browser connector, the exchange between the application, its
/// native-messaging host and the companion browser extension that reads an IPRoyal order's traffic allowance.
namespace ProviderUsageBrowserProtocol {

/// The only version written or accepted.
inline constexpr std::int64_t version = 1;
/// Upper bound of every JSON text given to the key check, of every mailbox file and of every native message.
inline constexpr std::size_t maximumMessageBytes = 16384;
/// Requests that may wait in the mailbox at once.
inline constexpr std::size_t maximumPendingRequests = 16;
/// The name under which the native-messaging host is registered with the browser.
inline constexpr std::string_view nativeHostName = "com.vintrope.quorvel.iproyal";

/// The identifier of the companion extension: 32 lower-case letters from a to p. A build setting
/// (QUORVEL_BROWSER_EXTENSION_ID); the default is the extension this source tree ships with.
extern const std::string_view extensionIdentifier;
/// "chrome-extension://" + the identifier + "/" (52 characters): the only caller origin the native host accepts.
extern const std::string_view allowedOrigin;

/// 1 to 20 ASCII decimal digits without a leading zero ("0" alone is refused).
bool isValidOrderID(std::string_view text);

/// A calendar day written "YYYY-MM-DD" with ASCII digits, year 2000 to 9999, that exists in the Gregorian
/// calendar (30 February and month 13 are refused rather than rolled over).
bool isValidResetDateText(std::string_view text);

/// The caller check of the native host: among `arguments` (the program path included), the ones that begin with
/// "chrome-extension://" must be exactly one, equal to `allowedOrigin` character for character. None, two (even
/// equal ones), or one that differs in any way refuses the caller.
bool acceptsCallerArguments(const std::vector<std::string> &arguments);

} // namespace ProviderUsageBrowserProtocol
} // namespace ZazovoruVoda
