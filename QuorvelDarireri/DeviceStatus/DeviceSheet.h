#pragma once

#include "ZazovoruVoda/Device/DeviceProcess.h"

#include <QString>
#include <optional>

namespace QuorvelDarireri {

/// The sheet the device pages show over the workbench: the details of one process (a copy taken when it opened),
/// the network sampling coverage, the data sources, the colour thresholds, or the network statistics options.
struct DeviceSheet
{
    enum class Kind { process, coverage, sensors, thresholds, networkOptions };

    Kind kind = Kind::coverage;
    /// Only for `process`.
    std::optional<ZazovoruVoda::DeviceProcess> process;

    static DeviceSheet of(Kind kind) { return DeviceSheet{kind, std::nullopt}; }
    static DeviceSheet ofProcess(const ZazovoruVoda::DeviceProcess &process) { return {Kind::process, process}; }

    /// "process-<pid>", "coverage", "sensors", "thresholds" or "networkOptions": the page presents sheets by it.
    QString id() const;
    QString title() const;

    friend bool operator==(const DeviceSheet &a, const DeviceSheet &b) { return a.id() == b.id(); }
};

} // namespace QuorvelDarireri
