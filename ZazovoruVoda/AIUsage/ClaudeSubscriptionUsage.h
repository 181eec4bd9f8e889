#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionReading.h"
#include "ZazovoruVoda/Foundation/Date.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The client-independent core of reading the Claude subscription quota through the official command-line client:
/// the client's login state, its usage answer, its error text and the environment it runs in. Pure functions.
namespace ClaudeSubscriptionUsage {

/// How the client is logged in.
enum class Authentication { subscription, signedOut, consoleLogin, configuredKey, otherProvider, other };

/// The message of a rate-limited reading; a cached reading carrying it waits for its retry time.
inline constexpr std::string_view rateLimitedMessage = "Claude 暂时限制额度查询，请等待几分钟后重试。";
/// What the user runs in a terminal to switch the client to the subscription login.
inline constexpr std::string_view terminalLoginCommand = "claude auth logout && claude auth login --claudeai";
/// The client's `authMethod` for a login to the consumer subscription, named after the vendor's consumer site.
inline constexpr std::string_view defaultSubscriptionAuthMethod = "claude.ai";
/// Largest status or usage document read, and the part of the error output read.
inline constexpr std::size_t maximumDocumentBytes = 262144;

/// The login the client's authentication-status document describes; none for a document that is too large or
/// does not decode (the caller then classifies the client's error output instead).
std::optional<Authentication> authentication(std::string_view statusDocument,
                                             std::string_view subscriptionAuthMethod = defaultSubscriptionAuthMethod);
/// The reading that explains a login other than the subscription login; none for `subscription`.
std::optional<ClaudeSubscriptionReading> loginReading(Authentication authentication);
/// The reading the client's usage answer gives at `now`; never fails, a bad answer is a `failed` reading.
ClaudeSubscriptionReading readingFromUsage(std::string_view usageDocument, Date now);
/// The reading the client's error output describes; never `ready`.
ClaudeSubscriptionReading readingFromFailureOutput(std::string_view errorOutput);
/// The environment for the client process: the caller's variables without the ones that would redirect the client
/// to another login or mark it as running inside another client, plus "CLAUDE_CONFIG_DIR" when a configuration
/// directory is given.
std::map<std::string, std::string> environment(const std::map<std::string, std::string> &variables,
                                               const std::optional<std::string> &configurationDirectory);

} // namespace ClaudeSubscriptionUsage
} // namespace ZazovoruVoda
