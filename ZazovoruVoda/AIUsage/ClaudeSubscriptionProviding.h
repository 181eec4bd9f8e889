#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionReading.h"

#include <functional>

namespace ZazovoruVoda {

/// Reads the Claude subscription quota through the official command-line client; implemented by the application,
/// called by the AI usage model. Every request answers once through its completion, on the implementation's own
/// executor; failures arrive as readings (`failed`, `loginRequired`, `unavailable`), never as errors.
class ClaudeSubscriptionProviding
{
public:
    using ReadingCompletion = std::function<void(ClaudeSubscriptionReading)>;
    using FlagCompletion = std::function<void(bool)>;

    virtual ~ClaudeSubscriptionProviding() = default;

    /// The current reading; may come from the implementation's cache.
    virtual void reading(ReadingCompletion completion) = 0;
    /// A reading taken anew: the cached reading and the retry back-off are dropped first, except within 5 seconds
    /// of the last attempt or while a rate-limited reading waits for its retry time, when the cached reading
    /// answers.
    virtual void refresh(ReadingCompletion completion) = 0;
    /// The official subscription login through the client, then a reading.
    virtual void signIn(ReadingCompletion completion) = 0;
    /// A login the application keeps apart from the machine-wide client login, then a reading.
    virtual void signInSeparately(ReadingCompletion completion) = 0;
    /// Back to the machine-wide client login.
    virtual void useLocalLogin(ReadingCompletion completion) = 0;
    /// Whether the separately kept login is in use.
    virtual void usesSeparateLogin(FlagCompletion completion) = 0;
};

} // namespace ZazovoruVoda
