#pragma once

#include "QuorvelDarireri/UsageConnectionManager/UsageSubscriptionConnecting.h"

#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The one scripted subscription connection of the tests and the self-checks: every request is recorded and
/// answered with `answer` at once, or held until `release` when `holds` is set. Nothing reaches the AI model.
class FakeUsageSubscriptionConnecting final : public UsageSubscriptionConnecting
{
public:
    struct Request
    {
        ZazovoruVoda::AIProvider provider = ZazovoruVoda::AIProvider::codex;
        /// Which flow was asked for: "local", "folder" or "claude".
        const char *flow = "local";
        std::optional<ZazovoruVoda::ClaudeConnectionAction> action;
    };

    void connectLocalSubscription(ZazovoruVoda::AIProvider provider, Completion done) override
    {
        take({provider, "local", std::nullopt}, std::move(done));
    }
    void connectChoosingFolder(ZazovoruVoda::AIProvider provider, Completion done) override
    {
        take({provider, "folder", std::nullopt}, std::move(done));
    }
    void connectClaudeSubscription(ZazovoruVoda::ClaudeConnectionAction action, Completion done) override
    {
        take({ZazovoruVoda::AIProvider::claude, "claude", action}, std::move(done));
    }
    bool claudeUsesSeparateLogin() const override { return separateLogin; }

    /// Answers the held requests, oldest first; answers how many there were.
    int release()
    {
        std::vector<Completion> held;
        held.swap(m_held);
        for (auto &done : held)
            done(answer);
        return static_cast<int>(held.size());
    }

    ZazovoruVoda::AISubscriptionConnectionResult answer =
        ZazovoruVoda::AISubscriptionConnectionResult::ready("Codex 订阅额度已连接。");
    bool holds = false;
    bool separateLogin = false;
    std::vector<Request> requests;

private:
    void take(Request request, Completion done)
    {
        requests.push_back(request);
        if (holds)
            m_held.push_back(std::move(done));
        else
            done(answer);
    }

    std::vector<Completion> m_held;
};

} // namespace QuorvelDarireri
