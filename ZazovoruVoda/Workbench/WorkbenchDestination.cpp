#include "ZazovoruVoda/Workbench/WorkbenchDestination.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace ZazovoruVoda {
namespace WorkbenchDestinationDetail {

constexpr std::string_view kAIProviderKeyPrefix = "provider:";
constexpr std::string_view kUsageSourceKeyPrefix = "source:";
constexpr std::string_view kUsageBalanceKeyPrefix = "balance:";
constexpr std::string_view kReminderKeyPrefix = "reminder:";

WorkbenchDestination destinationOn(WorkbenchRoute route, std::string key)
{
    WorkbenchDestination made;
    made.route = route;
    made.key = std::move(key);
    return made;
}

/// The rest of `key` after `prefix`, on `route` only.
std::optional<std::string_view> keyRest(const WorkbenchDestination &destination, WorkbenchRoute route,
                                        std::string_view prefix)
{
    const std::string_view key = destination.key;
    if (destination.route != route || !key.starts_with(prefix))
        return std::nullopt;
    return key.substr(prefix.size());
}

/// Ids in keys are written in lower case, as the Mini's card ids write them.
std::string lowerCaseKeyText(const Uuid &id)
{
    std::string text = id.text();
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char character) { return static_cast<char>(std::tolower(character)); });
    return text;
}

std::optional<Uuid> keyedUuid(const WorkbenchDestination &destination, std::string_view prefix)
{
    const std::optional<std::string_view> rest = keyRest(destination, WorkbenchRoute::ai, prefix);
    return rest ? Uuid::parse(*rest) : std::nullopt;
}

} // namespace WorkbenchDestinationDetail

using namespace WorkbenchDestinationDetail;

WorkbenchDestination WorkbenchDestination::arriving(WorkbenchArrival how) const
{
    WorkbenchDestination made = *this;
    made.arrival = how;
    return made;
}

WorkbenchDestination WorkbenchDestination::page(WorkbenchRoute route)
{
    return destinationOn(route, {});
}

WorkbenchDestination WorkbenchDestination::deviceReading(DeviceCardID card)
{
    return destinationOn(WorkbenchRoute::device, std::string(rawValue(card)));
}

std::optional<DeviceCardID> WorkbenchDestination::deviceReading() const
{
    if (route != WorkbenchRoute::device)
        return std::nullopt;
    return enumFromRawValue<DeviceCardID>(key);
}

WorkbenchDestination WorkbenchDestination::aiProvider(AIProvider provider)
{
    return destinationOn(WorkbenchRoute::ai, std::string(kAIProviderKeyPrefix) + std::string(rawValue(provider)));
}

std::optional<AIProvider> WorkbenchDestination::aiProvider() const
{
    const std::optional<std::string_view> rest = keyRest(*this, WorkbenchRoute::ai, kAIProviderKeyPrefix);
    return rest ? enumFromRawValue<AIProvider>(*rest) : std::nullopt;
}

WorkbenchDestination WorkbenchDestination::aiOverview()
{
    return destinationOn(WorkbenchRoute::ai, "providers");
}

WorkbenchDestination WorkbenchDestination::aiSourcesFromSettings()
{
    return destinationOn(WorkbenchRoute::ai, "sources-from-settings");
}

WorkbenchDestination WorkbenchDestination::usageSource(const Uuid &source)
{
    return destinationOn(WorkbenchRoute::ai, std::string(kUsageSourceKeyPrefix) + lowerCaseKeyText(source));
}

std::optional<Uuid> WorkbenchDestination::usageSource() const
{
    return keyedUuid(*this, kUsageSourceKeyPrefix);
}

WorkbenchDestination WorkbenchDestination::usageBalance(const Uuid &balance)
{
    return destinationOn(WorkbenchRoute::ai, std::string(kUsageBalanceKeyPrefix) + lowerCaseKeyText(balance));
}

std::optional<Uuid> WorkbenchDestination::usageBalance() const
{
    return keyedUuid(*this, kUsageBalanceKeyPrefix);
}

WorkbenchDestination WorkbenchDestination::usageOverview()
{
    return destinationOn(WorkbenchRoute::ai, "selection-none");
}

WorkbenchDestination WorkbenchDestination::reminder(const std::string &reminderID)
{
    return destinationOn(WorkbenchRoute::calendar, std::string(kReminderKeyPrefix) + reminderID);
}

std::optional<std::string> WorkbenchDestination::reminder() const
{
    const std::optional<std::string_view> rest = keyRest(*this, WorkbenchRoute::calendar, kReminderKeyPrefix);
    return rest ? std::optional<std::string>(std::string(*rest)) : std::nullopt;
}

WorkbenchDestination WorkbenchDestination::calendarAgenda()
{
    return destinationOn(WorkbenchRoute::calendar, "agenda");
}

WorkbenchDestination WorkbenchDestination::calendarSources()
{
    return destinationOn(WorkbenchRoute::calendar, "sources");
}

WorkbenchDestination WorkbenchDestination::calendarSourcesFromPrivacy()
{
    return destinationOn(WorkbenchRoute::calendar, "sources-from-privacy");
}

WorkbenchDestination WorkbenchDestination::citySettings()
{
    return destinationOn(WorkbenchRoute::calendar, "city-settings");
}

} // namespace ZazovoruVoda
