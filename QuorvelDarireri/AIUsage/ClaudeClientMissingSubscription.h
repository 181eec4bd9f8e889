#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionProviding.h"

namespace QuorvelDarireri {

/// Stands in for the Claude subscription reader while this build has no Claude Code client runner: every reading
/// is the one of a machine without the official client, every sign-in the one of a sign-in without it. Answers at
/// once, on the caller's thread.
class ClaudeClientMissingSubscription final : public ZazovoruVoda::ClaudeSubscriptionProviding
{
public:
    static constexpr const char *kQueryMessage = "未找到官方 Claude Code。请安装官方客户端后登录会员。";
    static constexpr const char *kSignInMessage = "未找到官方 Claude Code。请先安装官方客户端。";

    void reading(ReadingCompletion completion) override { completion(query()); }
    void refresh(ReadingCompletion completion) override { completion(query()); }
    void signIn(ReadingCompletion completion) override { completion(login()); }
    void signInSeparately(ReadingCompletion completion) override { completion(login()); }
    void useLocalLogin(ReadingCompletion completion) override { completion(query()); }
    void usesSeparateLogin(FlagCompletion completion) override { completion(false); }

private:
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
