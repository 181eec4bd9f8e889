#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeSubscriptionProviding.h"

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireriTests {

/// Answers the Claude subscription requests in the client's place: each request waits, named by what was asked
/// ("reading", "refresh", "signIn", ...), until the test answers it, oldest first. Cancellations are listed, not
/// acted on: a test answers a cancelled request as the reader would.
class FakeClaudeSubscription final : public ZazovoruVoda::ClaudeSubscriptionProviding
{
public:
    RequestId reading(ReadingCompletion completion) override { return hold("reading", std::move(completion)); }
    RequestId refresh(ReadingCompletion completion) override { return hold("refresh", std::move(completion)); }
    RequestId signIn(ReadingCompletion completion) override { return hold("signIn", std::move(completion)); }
    RequestId signInSeparately(ReadingCompletion completion) override
    {
        return hold("signInSeparately", std::move(completion));
    }
    RequestId useLocalLogin(ReadingCompletion completion) override
    {
        return hold("useLocalLogin", std::move(completion));
    }
    void usesSeparateLogin(FlagCompletion completion) override { completion(separateLogin); }
    void cancel(RequestId request) override { cancelled.push_back(names.at(request)); }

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
    /// What each cancelled request asked, in the order of the cancellations.
    std::vector<std::string> cancelled;

private:
    RequestId hold(std::string request, ReadingCompletion completion)
    {
        names.push_back(request);
        pending.emplace_back(std::move(request), std::move(completion));
        return names.size() - 1;
    }

    /// What each request asked, by its id.
    std::vector<std::string> names;
};

} // namespace QuorvelDarireriTests
