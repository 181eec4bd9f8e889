#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionProviding.h"

#include <utility>

namespace QuorvelDarireri {

/// Stands in for the Claude subscription reader while this build has no Claude Code client runner: every reading
/// is the one of a machine without the official client, every sign-in the one of a sign-in without it. Answers at
/// once, on the caller's thread.
class ClaudeClientMissingSubscription final : public ZazovoruVoda::ClaudeSubscriptionProviding
{
public:
    static constexpr const char *kQueryMessage = "未找到官方 Claude Code。请安装官方客户端后登录会员。";
    static constexpr const char *kSignInMessage = "未找到官方 Claude Code。请先安装官方客户端。";

    RequestId reading(ReadingCompletion completion) override { return answer(completion, query()); }
    RequestId refresh(ReadingCompletion completion) override { return answer(completion, query()); }
    RequestId signIn(ReadingCompletion completion) override { return answer(completion, login()); }
    RequestId signInSeparately(ReadingCompletion completion) override { return answer(completion, login()); }
    RequestId useLocalLogin(ReadingCompletion completion) override { return answer(completion, query()); }
    void usesSeparateLogin(FlagCompletion completion) override { completion(false); }
    /// Every request was answered before its caller could give it up.
    void cancel(RequestId) override {}

private:
    static RequestId answer(const ReadingCompletion &completion, ZazovoruVoda::ClaudeSubscriptionReading reading)
    {
        completion(std::move(reading));
        return 0;
    }
    static ZazovoruVoda::ClaudeSubscriptionReading query()
    {
        return ZazovoruVoda::ClaudeSubscriptionReading::unavailable(kQueryMessage);
    }
    static ZazovoruVoda::ClaudeSubscriptionReading login()
    {
        return ZazovoruVoda::ClaudeSubscriptionReading::unavailable(kSignInMessage);
    }
};

} // namespace QuorvelDarireri
