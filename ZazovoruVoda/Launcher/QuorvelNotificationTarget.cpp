#include "ZazovoruVoda/Launcher/QuorvelNotificationTarget.h"

#include "ZazovoruVoda/Foundation/Text.h"

namespace ZazovoruVoda {
namespace {

constexpr std::size_t kMaximumRequestIdentifierCharacters = 2048;
constexpr std::size_t kMaximumReminderIDCharacters = 1024;
constexpr std::string_view kReminderIdentifierPrefix = "quorvel.local-reminder.";
constexpr std::string_view kDeviceIdentifierPrefix = "quorvel-device-";

/// The identifier when a reminder could carry it; a malformed one still leads to the calendar, just not onto a
/// reminder.
std::optional<std::string> acceptedReminderID(std::string_view text)
{
    if (text.empty() || Text::containsControlOrFormatCharacter(text) ||
        Text::characterCount(text) > kMaximumReminderIDCharacters)
        return std::nullopt;
    return std::string(text);
}

const std::string *field(const std::map<std::string, std::string> &fields, const std::string &key)
{
    const auto found = fields.find(key);
    return found == fields.end() ? nullptr : &found->second;
}

QuorvelNotificationTarget calendarTarget(const std::map<std::string, std::string> &fields)
{
    const std::string *reminderID = field(fields, "reminderID");
    return QuorvelNotificationTarget::reminder(reminderID ? acceptedReminderID(*reminderID) : std::nullopt);
}

} // namespace

QuorvelNotificationTarget QuorvelNotificationTarget::reminder(std::optional<std::string> reminderID)
{
    QuorvelNotificationTarget target(Kind::reminder);
    target.m_reminderID = std::move(reminderID);
    return target;
}

QuorvelNotificationTarget QuorvelNotificationTarget::ai(std::optional<AIProvider> provider)
{
    QuorvelNotificationTarget target(Kind::ai);
    target.m_provider = provider;
    return target;
}

std::optional<QuorvelNotificationTarget>
QuorvelNotificationTarget::decode(const std::map<std::string, std::string> &fields, std::string_view requestIdentifier)
{
    if (Text::characterCount(requestIdentifier) > kMaximumRequestIdentifierCharacters)
        return std::nullopt;

    if (const std::string *route = field(fields, "quorvelRoute")) {
        if (*route == "calendar")
            return calendarTarget(fields);
        if (*route == "ai") {
            const std::string *provider = field(fields, "provider");
            return ai(provider ? enumFromRawValue<AIProvider>(*provider) : std::nullopt);
        }
        if (*route == "network") {
            const std::string *detail = field(fields, "detail");
            if (detail && *detail == "budget")
                return networkBudget();
            return std::nullopt;
        }
        if (*route == "device") {
            const std::string *detail = field(fields, "detail");
            return detail && *detail == "thermal" ? thermal() : device();
        }
        return std::nullopt;
    }

    if (fields.contains("reminderID"))
        return calendarTarget(fields);
    if (requestIdentifier.starts_with(kReminderIdentifierPrefix))
        return reminder(acceptedReminderID(requestIdentifier.substr(kReminderIdentifierPrefix.size())));
    if (requestIdentifier.starts_with(kDeviceIdentifierPrefix))
        return device();
    return std::nullopt;
}

} // namespace ZazovoruVoda
