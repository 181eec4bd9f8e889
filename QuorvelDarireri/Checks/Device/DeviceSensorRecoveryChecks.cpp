#include "QuorvelDarireri/Checks/Device/DeviceSensorRecoveryChecks.h"

#include "ZazovoruVoda/Device/DeviceSensorReader.h"

#include <cstdio>
#include <memory>

namespace QuorvelDarireri {

namespace DeviceSensorRecoveryParts {
namespace {

constexpr const char *kChipName = "Apple M2 Max";

void putLittleEndian(std::array<std::uint8_t, 80> &bytes, std::size_t offset, std::uint32_t value)
{
    for (std::size_t index = 0; index < 4; ++index)
        bytes[offset + index] = static_cast<std::uint8_t>(value >> (8 * index));
}

void sensorRecoveryWriteLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace
} // namespace DeviceSensorRecoveryParts

using namespace DeviceSensorRecoveryParts;
using ZazovoruVoda::DeviceSensorTransportResult;

bool DeviceSensorRecoveryChecks::FixtureTransport::open()
{
    ++opens;
    return canOpen;
}

DeviceSensorTransportResult DeviceSensorRecoveryChecks::FixtureTransport::send(std::string_view, std::uint8_t command,
                                                                               std::uint32_t)
{
    commands.push_back(command);
    if (next) {
        const DeviceSensorTransportResult answer = *next;
        next.reset();
        return answer;
    }
    std::array<std::uint8_t, 80> bytes{};
    const bool fixedPoint = type == "sp78";
    if (command == kReadKeyInformation) {
        putLittleEndian(bytes, 28, fixedPoint ? 2 : 4);
        // The type code as the controller reports it: its first four bytes, the first one most significant.
        std::uint32_t code = 0;
        for (std::size_t index = 0; index < type.size() && index < 4; ++index)
            code = (code << 8) | static_cast<std::uint8_t>(type[index]);
        putLittleEndian(bytes, 32, code);
    } else if (fixedPoint) {
        bytes[48] = 0x36; // 54.5 in signed 7.8 fixed point
        bytes[49] = 0x80;
    } else {
        bytes[50] = 0x70; // 60.0 as a little-endian single
        bytes[51] = 0x42;
    }
    return DeviceSensorTransportResult::response(bytes);
}

ZazovoruVoda::DeviceSensorKeyTable
DeviceSensorRecoveryChecks::FixtureTransport::keyTable(std::string_view chipName) const
{
    return ZazovoruVoda::DeviceSensorKeyTable::controllerKeys(chipName);
}

CheckCounts DeviceSensorRecoveryChecks::run()
{
    return runWith({});
}

CheckCounts DeviceSensorRecoveryChecks::runWith(const std::function<void(FixtureTransport &)> &beforeChecks)
{
    CheckCounts counts;
    const auto record = [&counts](bool passed, const char *title) { counts.record(passed, QString::fromUtf8(title)); };

    auto owned = std::make_unique<FixtureTransport>();
    FixtureTransport &fixture = *owned;
    auto clock = std::make_shared<double>(100.0);
    auto reader = std::make_unique<ZazovoruVoda::DeviceSensorReader>(std::move(owned), [clock] { return *clock; });
    if (beforeChecks)
        beforeChecks(fixture);

    fixture.next = DeviceSensorTransportResult::temporaryFailure();
    record(!reader->keyInfo("TC0D"),
           "temporary metadata failure stays unavailable without marking the key unsupported");

    std::size_t count = fixture.commands.size();
    *clock = 104;
    const auto early = reader->keyInfo("TC0D");
    record(!early && fixture.commands.size() == count, "metadata retries wait for backoff rather than the next render");

    *clock = 105;
    const auto recovered = reader->keyInfo("TC0D");
    record(recovered && *recovered == 54.5, "a later scheduled sample recovers the same failed metadata key");

    fixture.type = "other";
    record(!reader->keyInfo("UNSP"), "an acknowledged unsupported metadata encoding remains unavailable");

    count = fixture.commands.size();
    *clock = 405;
    const auto unsupported = reader->keyInfo("UNSP");
    record(!unsupported && fixture.commands.size() == count,
           "a confirmed unsupported encoding does not repeatedly call the transport");

    fixture.next = DeviceSensorTransportResult::disconnected();
    record(!reader->keyInfo("TC0D"), "a lost transport does not reuse a cached sensor number");

    const int opensBefore = fixture.opens;
    reader->read(kChipName);
    record(fixture.opens == opensBefore, "one disconnected sample cannot reopen once for every sensor key");

    fixture.canOpen = false;
    *clock = 410;
    reader->read(kChipName);
    record(fixture.opens == opensBefore + 1,
           "an unavailable service gets one bounded reconnect attempt per retry deadline");

    *clock = 424;
    reader->read(kChipName);
    record(fixture.opens == opensBefore + 1, "failed reconnection increases the shared connection backoff");

    fixture.canOpen = true;
    fixture.type = "flt ";
    *clock = 425;
    const auto refreshed = reader->keyInfo("TC0D");
    record(refreshed && *refreshed == 60 && fixture.opens == opensBefore + 2,
           "reconnection refreshes metadata and resumes real samples after service recovery");

    const auto rechecked = reader->keyInfo("UNSP");
    record(rechecked && *rechecked == 60, "a new service connection rechecks earlier unsupported metadata");

    bool onlyReads = true;
    for (const std::uint8_t command : fixture.commands)
        onlyReads = onlyReads && (command == ZazovoruVoda::DeviceSensorTransport::kReadKeyInformation ||
                                  command == ZazovoruVoda::DeviceSensorTransport::kReadKeyBytes);
    record(onlyReads, "sensor recovery still sends only metadata and value read commands");

    sensorRecoveryWriteLine("Device sensor recovery checks: " + std::to_string(counts.checks - counts.failures) + "/" +
                            std::to_string(counts.checks) + " passed");
    reader.reset();
    return counts;
}

} // namespace QuorvelDarireri
