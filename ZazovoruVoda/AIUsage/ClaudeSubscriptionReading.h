#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaSnapshot.h"
#include "ZazovoruVoda/AIUsage/ClaudeLoginRemedy.h"

#include <optional>
#include <string>
#include <utility>

namespace ZazovoruVoda {

/// The result of one attempt to read the Claude subscription quota. Only `ready` carries a snapshot; every other
/// case carries the sentence the user sees, and `loginRequired` also the remedy to offer.
class ClaudeSubscriptionReading
{
public:
    enum class Kind {
        /// A validated reading: provider claude, source claudeCLI.
        ready,
        /// The client's login cannot give subscription quota.
        loginRequired,
        /// No quota right now (rate limited, not yet returned, client too old); not the user's error.
        unavailable,
        /// The reading failed.
        failed,
    };

    static ClaudeSubscriptionReading ready(AIQuotaSnapshot snapshot)
    {
        return ClaudeSubscriptionReading(Kind::ready, std::move(snapshot), {}, std::nullopt);
    }
    static ClaudeSubscriptionReading loginRequired(std::string message, ClaudeLoginRemedy remedy)
    {
        return ClaudeSubscriptionReading(Kind::loginRequired, std::nullopt, std::move(message), remedy);
    }
    static ClaudeSubscriptionReading unavailable(std::string message)
    {
        return ClaudeSubscriptionReading(Kind::unavailable, std::nullopt, std::move(message), std::nullopt);
    }
    static ClaudeSubscriptionReading failed(std::string message)
    {
        return ClaudeSubscriptionReading(Kind::failed, std::nullopt, std::move(message), std::nullopt);
    }

    Kind kind() const { return m_kind; }
    /// The reading of a `ready` result.
    const std::optional<AIQuotaSnapshot> &snapshot() const { return m_snapshot; }
    /// The user-facing sentence of every case but `ready`.
    const std::string &message() const { return m_message; }
    /// The remedy of a `loginRequired` result.
    std::optional<ClaudeLoginRemedy> remedy() const { return m_remedy; }

    friend bool operator==(const ClaudeSubscriptionReading &, const ClaudeSubscriptionReading &) = default;

private:
    ClaudeSubscriptionReading(Kind kind, std::optional<AIQuotaSnapshot> snapshot, std::string message,
                              std::optional<ClaudeLoginRemedy> remedy)
        : m_kind(kind), m_snapshot(std::move(snapshot)), m_message(std::move(message)), m_remedy(remedy)
    {
    }

    Kind m_kind;
    std::optional<AIQuotaSnapshot> m_snapshot;
    std::string m_message;
    std::optional<ClaudeLoginRemedy> m_remedy;
};

} // namespace ZazovoruVoda
