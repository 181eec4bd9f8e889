#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Device/DeviceSensorTransport.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// How the sensor reader behaves when its sensor service fails: per-key back-off after a failed metadata read, the
/// unsupported-encoding rule, a dropped connection on a lost transport, one bounded reconnect per retry deadline
/// with a growing shared back-off, and fresh caches after a reconnection. One real reader over a scripted
/// transport and a clock moved by hand; 12 checks and the "Device sensor recovery checks: " summary. Nested in the
/// device module suite; touches no file, timer or real sensor.
class DeviceSensorRecoveryChecks
{
public:
    /// The scripted sensor service. Metadata answers carry the data size (2 for "sp78", else 4) and the first four
    /// bytes of `type`; value answers carry 54.5 as "sp78", or 60.0 as a float for any other type.
    class FixtureTransport final : public ZazovoruVoda::DeviceSensorTransport
    {
    public:
        int opens = 0;
        bool canOpen = true;
        std::string type = "sp78";
        /// Answered once, in place of the next computed answer.
        std::optional<ZazovoruVoda::DeviceSensorTransportResult> next;
        /// The command byte of every `send`, in order.
        std::vector<std::uint8_t> commands;

        bool open() override;
        void close() override {}
        ZazovoruVoda::DeviceSensorTransportResult send(std::string_view key, std::uint8_t command,
                                                       std::uint32_t dataSize) override;
        std::string sourceName() const override { return "fixture"; }
        ZazovoruVoda::DeviceSensorKeyTable keyTable(std::string_view chipName) const override;
    };

    static CheckCounts run();
    /// `beforeChecks` sees the fixture once the reader has connected (a test plants a fault there).
    static CheckCounts runWith(const std::function<void(FixtureTransport &)> &beforeChecks);
};

} // namespace QuorvelDarireri
