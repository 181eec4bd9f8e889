/*
 * Stores simulator devices as JSON and builds their display titles from runtime identifiers. Both
 * the device method and title go through the free runtimeTitle, so the wording stays the same
 * everywhere it is used here.
 */
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulatorDevice.h"

#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningText.h"

namespace ZazovoruVoda {

std::string SpaceCleaningSimulatorDevice::runtimeTitle() const
{
    return SpaceCleaningSimulators::runtimeTitle(runtime);
}

SpaceCleaningSimulatorDevice SpaceCleaningSimulatorDevice::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    auto lastUsedAt = reader.optional<Date>("lastUsedAt");
    // A number too large for a double reads as infinity: such a date is no date, as it is in the device folder.
    if (lastUsedAt && !lastUsedAt->isFinite())
        lastUsedAt.reset();
    return SpaceCleaningSimulatorDevice{
        reader.required<std::string>("udid"),    reader.required<std::string>("name"),
        reader.required<std::string>("runtime"), reader.required<std::string>("deviceType"),
        reader.required<std::int64_t>("state"),  lastUsedAt};
}

Json SpaceCleaningSimulatorDevice::toJson() const
{
    Json json = Json::object();
    json["udid"] = udid;
    json["name"] = name;
    json["runtime"] = runtime;
    json["deviceType"] = deviceType;
    json["state"] = state;
    // JSON has no number for infinity, so such a date is left out, and fromJson reads the missing
    // key as no date.
    if (lastUsedAt && lastUsedAt->isFinite())
        json["lastUsedAt"] = lastUsedAt->secondsSinceReferenceDate;
    return json;
}

namespace SpaceCleaningSimulators {

// Turns "a.b.iOS-17-2" into "iOS 17.2": the last dot segment is split at hyphens into a name and
// version numbers. Text that does not fit this shape comes back as its last segment.
std::string runtimeTitle(std::string_view runtime)
{
    const auto segments = SpaceCleaningText::splitDroppingEmpty(runtime, '.');
    // Text that is empty or only dots has no segments and is returned whole.
    const std::string last = segments.empty() ? std::string(runtime) : segments.back();
    const auto parts = SpaceCleaningText::split(last, '-');
    if (parts.size() < 2 || parts.front().empty())
        return last;
    // One part that is not numeric, as in "iOS-17-beta", returns the segment unchanged.
    for (std::size_t index = 1; index < parts.size(); ++index)
        if (!SpaceCleaningText::isAllNumeric(parts[index]))
            return last;
    std::string result = parts.front() == "xrOS" ? std::string("visionOS") : parts.front();
    result += " ";
    for (std::size_t index = 1; index < parts.size(); ++index) {
        // The first number follows the space, and only later ones get a dot before them.
        if (index > 1)
            result += ".";
        result += parts[index];
    }
    return result;
}

std::string title(const SpaceCleaningSimulatorDevice &device)
{
    return "模拟器 · " + device.name + "（" + runtimeTitle(device.runtime) + "）";
}

} // namespace SpaceCleaningSimulators
} // namespace ZazovoruVoda
