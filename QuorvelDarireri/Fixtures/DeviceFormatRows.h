#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"

#include <QString>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// One value text of the device page as a user reads it: what the page shows and the exact text expected.
struct DeviceFormatRow
{
    const char *name;
    QString shown;
    const char *expected;
};

/// The device page's value texts that the device check reads on every run and the unit tests hold: one row each for
/// bytes, rates, durations and shares, written once here so the two can never disagree.
inline std::vector<DeviceFormatRow> deviceFormatRows()
{
    return {
        {"a decimal kilobyte", DeviceFormat::bytes(1000), "1 KB"},
        {"a decimal gigabyte", DeviceFormat::bytes(1000000000), "954 MB"},
        {"a rate rounding up to ten", DeviceFormat::rate(9950), "10 KB/s"},
        {"a negative rate", DeviceFormat::rate(-1), "—"},
        {"days and hours", DeviceFormat::duration(200000), "2 天 7 小时"},
        {"a share below one percent", DeviceFormat::percent(0.4), "<1%"},
        {"a share without a reading", DeviceFormat::percent(std::nullopt), "—"},
    };
}

} // namespace QuorvelDarireri
