#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionProviding.h"

#include <deque>
#include <string>
#include <utility>

namespace QuorvelDarireriTests {

/// Answers the Claude subscription requests in the client's place: each request waits, named by what was asked
/// ("reading", "refresh", "signIn", ...), until the test answers it, oldest first.
class FakeClaudeSubscription final : public ZazovoruVoda::ClaudeSubscriptionProviding
{
public:
    void reading(ReadingCompletion completion) override { hold("reading", std::move(completion)); }
    void refresh(ReadingCompletion completion) override { hold("refresh", std::move(completion)); }
    void signIn(ReadingCompletion completion) override { hold("signIn", std::move(completion)); }
    void signInSeparately(ReadingCompletion completion) override { hold("signInSeparately", std::move(completion)); }
    void useLocalLogin(ReadingCompletion completion) override { hold("useLocalLogin", std::move(completion)); }
    void usesSeparateLogin(FlagCompletion completion) override { completion(separateLogin); }

    /// Answers the oldest waiting request; false when none waits.
    bool answer(ZazovoruVoda::ClaudeSubscriptionReading reading)
    {
        if (pending.empty())
            return false;
        ReadingCompletion completion = std::move(pending.front().second);
        pending.pop_front();
        completion(std::move(reading));
        return true;
    }

    bool separateLogin = false;
    std::deque<std::pair<std::string, ReadingCompletion>> pending;

private:
    void hold(std::string request, ReadingCompletion completion)
    {
        pending.emplace_back(std::move(request), std::move(completion));
    }
};

} // namespace QuorvelDarireriTests
