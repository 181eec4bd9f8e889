#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionReading.h"

#include <cstdint>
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
    /// Names one reading request, so that its caller can give it up with `cancel`.
    using RequestId = std::uint64_t;

    virtual ~ClaudeSubscriptionProviding() = default;

    /// The current reading; may come from the implementation's cache.
    virtual RequestId reading(ReadingCompletion completion) = 0;
    /// A reading taken anew: the cached reading and the retry back-off are dropped first, except within 5 seconds
    /// of the last attempt or while a rate-limited reading waits for its retry time, when the cached reading
    /// answers.
    virtual RequestId refresh(ReadingCompletion completion) = 0;
    /// The official subscription login through the client, then a reading.
    virtual RequestId signIn(ReadingCompletion completion) = 0;
    /// A login the application keeps apart from the machine-wide client login, then a reading.
    virtual RequestId signInSeparately(ReadingCompletion completion) = 0;
    /// Back to the machine-wide client login.
    virtual RequestId useLocalLogin(ReadingCompletion completion) = 0;
    /// Whether the separately kept login is in use.
    virtual void usesSeparateLogin(FlagCompletion completion) = 0;
    /// The caller gives `request` up. A query the request started, and a sign-in or return to the machine-wide
    /// login it started or joined, stop their run of the client and answer their waiters with a cancelled reading
    /// that is neither kept nor counted as a failure; a sign-in cancelled before its login completed writes no
    /// selection and switches no login. Later requests never join what was cancelled. A request that joined a
    /// query someone else started still gets that query's reading. Nothing once the request was answered.
    virtual void cancel(RequestId request) = 0;
};

} // namespace ZazovoruVoda
