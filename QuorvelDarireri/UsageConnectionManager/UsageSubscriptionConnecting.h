#pragma once

#include "ZazovoruVoda/AIUsage/AISubscriptionConnectionResult.h"
#include "ZazovoruVoda/AIUsage/ClaudeConnectionAction.h"
#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <functional>

namespace QuorvelDarireri {

/// The connection flows of the local Codex and Claude subscriptions that the connection manager starts; the AI
/// usage model owns them. Every completion runs on the GUI thread, at most once.
class UsageSubscriptionConnecting
{
public:
    using Completion = std::function<void(ZazovoruVoda::AISubscriptionConnectionResult)>;

    virtual ~UsageSubscriptionConnecting() = default;
    /// Turns the provider's local source on and waits briefly for its first live reading.
    virtual void connectLocalSubscription(ZazovoruVoda::AIProvider provider, Completion done) = 0;
    /// As `connectLocalSubscription`, but when the session folder cannot be read the user is asked for it once
    /// and the connection is tried again with the chosen folder.
    virtual void connectChoosingFolder(ZazovoruVoda::AIProvider provider, Completion done) = 0;
    virtual void connectClaudeSubscription(ZazovoruVoda::ClaudeConnectionAction action, Completion done) = 0;
    /// Claude is read through the login kept for this program alone.
    virtual bool claudeUsesSeparateLogin() const = 0;
};

} // namespace QuorvelDarireri
