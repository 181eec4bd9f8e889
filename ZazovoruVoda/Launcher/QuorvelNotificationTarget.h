#pragma once

#include "ZazovoruVoda/Foundation/AIProvider.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The page a clicked notification leads to. Reminder, AI quota and device notifications carry the route in their
/// user information (all values strings):
///   "quorvelRoute": "calendar" | "ai" | "network" | "device"
///   "reminderID":   the reminder's identifier (route "calendar")
///   "provider":     "codex" | "claude" (route "ai")
///   "detail":       "budget" (route "network") | "thermal" (route "device")
/// Without a route, the request identifiers "quorvel.local-reminder.<reminder id>" and "quorvel-device-..." are
/// still understood.
class QuorvelNotificationTarget
{
public:
    enum class Kind { reminder, ai, networkBudget, thermal, device };

    /// The calendar page, on the reminder when an identifier is given.
    static QuorvelNotificationTarget reminder(std::optional<std::string> reminderID = std::nullopt);
    /// The AI usage page, on the provider when one is given.
    static QuorvelNotificationTarget ai(std::optional<AIProvider> provider = std::nullopt);
    /// The network page, for a traffic budget alert.
    static QuorvelNotificationTarget networkBudget() { return QuorvelNotificationTarget(Kind::networkBudget); }
    /// The device page, for a temperature alert.
    static QuorvelNotificationTarget thermal() { return QuorvelNotificationTarget(Kind::thermal); }
    /// The device page, for any other device notification.
    static QuorvelNotificationTarget device() { return QuorvelNotificationTarget(Kind::device); }

    /// The target of a clicked notification from its user information and request identifier; none when neither
    /// names a page this program knows. The user information wins over the identifier. Never fails.
    static std::optional<QuorvelNotificationTarget> decode(const std::map<std::string, std::string> &fields,
                                                           std::string_view requestIdentifier);

    Kind kind() const { return m_kind; }
    /// Only a `reminder` target carries one.
    const std::optional<std::string> &reminderID() const { return m_reminderID; }
    /// Only an `ai` target carries one.
    std::optional<AIProvider> provider() const { return m_provider; }

    friend bool operator==(const QuorvelNotificationTarget &, const QuorvelNotificationTarget &) = default;

private:
    explicit QuorvelNotificationTarget(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::optional<std::string> m_reminderID;
    std::optional<AIProvider> m_provider;
};

} // namespace ZazovoruVoda
