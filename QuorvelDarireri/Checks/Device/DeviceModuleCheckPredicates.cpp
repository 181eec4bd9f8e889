/*
 * Answers small yes/no questions about device values and builds the sensor text, working from what
 * the caller hands in plus the process id, the user id and the clock; nothing is kept between
 * calls. The list predicates stop at the first entry that fails, so an empty list passes. The
 * evidence line runs through the two formatters, which is why a missing sensor reads the same in
 * each place. The card lookups return copies, while the two card edits change the card they are
 * given in place.
 */
#include "QuorvelDarireri/Checks/Device/DeviceModuleChecks.h"

#include "ZazovoruVoda/Device/DeviceProcessActions.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace QuorvelDarireri {

namespace DeviceModuleCheckPredicateParts {
namespace {

constexpr double kTemperatureCeiling = 130;
// Inclusive, unlike the temperature ceiling: a fan at exactly 20000 passes, a temperature of
// exactly 130 does not.
constexpr double kFanCeiling = 20000;
constexpr const char *kUnavailable = "unavailable";

} // namespace
} // namespace DeviceModuleCheckPredicateParts

using namespace DeviceModuleCheckPredicateParts;

bool DeviceModuleChecks::processRowsArePopulated(const std::vector<ZazovoruVoda::DeviceProcess> &processes)
{
    for (const ZazovoruVoda::DeviceProcess &process : processes)
        if (process.startedMicroseconds == 0 || !process.ownerUID)
            return false;
    return true;
}

std::optional<ZazovoruVoda::DeviceProcess>
DeviceModuleChecks::ownProcessRow(const std::vector<ZazovoruVoda::DeviceProcess> &processes)
{
    // The row is returned as a copy, so it stays usable after the list is gone.
    for (const ZazovoruVoda::DeviceProcess &process : processes)
        if (process.pid == static_cast<std::int32_t>(::getpid()))
            return process;
    return std::nullopt;
}

bool DeviceModuleChecks::isProtectedProcess(const ZazovoruVoda::DeviceProcess &process)
{
    return !ZazovoruVoda::DeviceProcessActions::isAllowed(process, ::getuid(), static_cast<std::int32_t>(::getpid()),
                                                          std::nullopt);
}

std::int64_t DeviceModuleChecks::countMatchingRecords(std::int64_t start,
                                                      const std::vector<ZazovoruVoda::DeviceProcessGroup> &rows)
{
    // Starting from the caller's figure lets several lists be added up in turn: start 3 with
    // groups of 2 and 0 processes gives 5.
    std::int64_t count = start;
    for (const ZazovoruVoda::DeviceProcessGroup &row : rows)
        count += static_cast<std::int64_t>(row.processes.size());
    return count;
}

bool DeviceModuleChecks::networkPointsAreRecent(const std::vector<WorkbenchMiniNetworkPoint> &points,
                                                const ZazovoruVoda::WallClock *clock)
{
    return std::all_of(points.begin(), points.end(), [clock](const WorkbenchMiniNetworkPoint &point) {
        // The bound is inclusive and there is no upper one: with the clock at 1000, a point at 939
        // passes, one at 938 fails and one dated later than the clock passes.
        return point.date.secondsSinceReferenceDate >= ZazovoruVoda::nowOn(clock).secondsSinceReferenceDate - 61;
    });
}

bool DeviceModuleChecks::isPlausibleTemperature(double celsius)
{
    // NaN fails both comparisons and so is not plausible.
    return celsius >= 0 && celsius < kTemperatureCeiling;
}

bool DeviceModuleChecks::readingsAreInRange(const std::vector<std::optional<double>> &readings)
{
    // The range is tested in its negated form so that NaN fails; asking for "below 0 or above the
    // ceiling" would let it through.
    for (const std::optional<double> &reading : readings)
        if (reading && !(*reading >= 0 && *reading <= kFanCeiling))
            return false;
    return true;
}

std::string DeviceModuleChecks::formatReading(double reading)
{
    // Not printf: the program runs in the user's locale, and the evidence line must read "54.5" in every one.
    char buffer[64];
    // A value whose digits do not fit the 64 characters, such as 1e70, comes back as an error and
    // turns into the unavailable text.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, reading, std::chars_format::fixed, 1);
    if (result.ec != std::errc())
        return kUnavailable;
    // to_chars writes no terminating zero, so the end pointer must give the length.
    return std::string(buffer, result.ptr);
}

std::vector<std::string> DeviceModuleChecks::formattedReadings(const std::vector<std::optional<double>> &readings)
{
    std::vector<std::string> texts;
    texts.reserve(readings.size());
    // The upper test is >= because the largest 64-bit count rounds up to 2^63 as a double, which
    // no longer fits; the lower limit is exact, so < is enough. A reading of 1999.9 gives "1999".
    for (const std::optional<double> &reading : readings) {
        // A value that is no number or lies past a 64-bit count is no fan speed either.
        if (!reading || !std::isfinite(*reading) ||
            std::trunc(*reading) >= static_cast<double>(std::numeric_limits<std::int64_t>::max()) ||
            std::trunc(*reading) < static_cast<double>(std::numeric_limits<std::int64_t>::min())) {
            // An unusable reading still takes its place in the list, so each text keeps the index
            // of its fan.
            texts.emplace_back(kUnavailable);
            continue;
        }
        texts.push_back(std::to_string(static_cast<std::int64_t>(std::trunc(*reading))));
    }
    return texts;
}

std::string DeviceModuleChecks::sensorEvidenceLine(const ZazovoruVoda::DeviceSnapshot &snapshot)
{
    const auto temperature = [](const std::optional<double> &value) -> std::string {
        return value ? formatReading(*value) : kUnavailable;
    };
    // No fan list gives "unavailable", an empty list gives nothing after "fans=", and the readings
    // 1200.7 and absent give "1200,unavailable".
    std::string fans = kUnavailable;
    if (snapshot.fanRPM) {
        fans.clear();
        const std::vector<std::string> texts = formattedReadings(*snapshot.fanRPM);
        for (std::size_t index = 0; index < texts.size(); ++index)
            fans += (index == 0 ? "" : ",") + texts[index];
    }
    return "SENSOR EVIDENCE cpu=" + temperature(snapshot.cpuTemperature) +
           " gpu=" + temperature(snapshot.gpuTemperature) + " fans=" + fans + " source=" + snapshot.sensorSource;
}

std::optional<ZazovoruVoda::DeviceCardPreference>
DeviceModuleChecks::cardPreference(ZazovoruVoda::DeviceCardID id,
                                   const std::vector<ZazovoruVoda::DeviceCardPreference> &cards)
{
    for (const ZazovoruVoda::DeviceCardPreference &card : cards)
        if (card.id == id)
            return card;
    return std::nullopt;
}

void DeviceModuleChecks::memoryCardEdit(ZazovoruVoda::DeviceCardPreference &card)
{
    card.columns = 6;
    card.rows = 5;
    card.visible = false;
    card.meter = ZazovoruVoda::DeviceMeterStyle::ring;
}

void DeviceModuleChecks::showCardEdit(ZazovoruVoda::DeviceCardPreference &card)
{
    card.visible = true;
}

std::vector<ZazovoruVoda::DeviceCardPreference>
DeviceModuleChecks::hiddenDashboardCards(const std::vector<ZazovoruVoda::DeviceCardPreference> &cards)
{
    std::vector<ZazovoruVoda::DeviceCardPreference> hidden;
    for (const ZazovoruVoda::DeviceCardPreference &card : cards)
        if (!card.visible)
            hidden.push_back(card);
    return hidden;
}

} // namespace QuorvelDarireri
