#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceInterfaceReading.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedger.h"
#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace QuorvelDarireri {

/// One input queued for the traffic recorder.
struct DeviceTrafficInput
{
    /// One interface reading of a live sample.
    struct Sample
    {
        std::optional<DeviceInterfaceReading> reading;
        ZazovoruVoda::Date date;
        /// The sampling generation the reading belongs to.
        ZazovoruVoda::Uuid token;
        double maximumGap = 0;
        /// False when the selection changed while the reading was taken: the selected ledger must not count it.
        bool selectionIsCurrent = true;
    };
    /// The user chose other interfaces (none: back to the defaults).
    struct Select
    {
        std::optional<std::vector<std::string>> interfaceIDs;
    };
    /// The user started a new recording of the selected interfaces.
    struct Begin
    {
        ZazovoruVoda::Date date;
    };

    std::variant<Sample, Select, Begin> value;

    bool isSample() const { return std::holds_alternative<Sample>(value); }
};

/// What the recorder answers for a batch: both ledgers and its persistence problems, if any.
struct DeviceTrafficResult
{
    ZazovoruVoda::DeviceNetworkLedger selected;
    ZazovoruVoda::DeviceTrafficLedger ledger;
    std::optional<std::string> error;
};

} // namespace QuorvelDarireri
