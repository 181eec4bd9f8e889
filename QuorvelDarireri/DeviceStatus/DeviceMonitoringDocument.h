#pragma once

#include "ZazovoruVoda/Device/DeviceMonitoringState.h"
#include "ZazovoruVoda/Device/DeviceTemperatureRule.h"
#include "ZazovoruVoda/Device/DeviceTrafficBudget.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <filesystem>
#include <optional>

namespace QuorvelDarireri {

/// The three values `monitoring-rules.json` holds: "budget", "temperatureRule" and "state", all required.
struct DeviceMonitoringConfiguration
{
    ZazovoruVoda::DeviceTrafficBudget budget;
    ZazovoruVoda::DeviceTemperatureRule temperatureRule;
    ZazovoruVoda::DeviceMonitoringState state;

    /// Throws `DecodingError` for a missing key or a value of the wrong type; other keys are ignored.
    static DeviceMonitoringConfiguration fromJson(const ZazovoruVoda::Json &json);
    ZazovoruVoda::Json toJson() const;

    friend bool operator==(const DeviceMonitoringConfiguration &, const DeviceMonitoringConfiguration &) = default;
};

/// Reads and writes `monitoring-rules.json`. The document has no schema version and is written compactly, owner-only
/// (0600) from its creation, in a 0700 folder, through the atomic writer, so a failed save leaves the old file.
class DeviceMonitoringDocument
{
public:
    static constexpr const char *fileName = "monitoring-rules.json";
    /// A rules document is a few hundred bytes; a larger file is not one and is refused unread.
    static constexpr std::size_t maximumBytes = 64 * 1024;

    explicit DeviceMonitoringDocument(std::filesystem::path url) : m_url(std::move(url)) {}

    const std::filesystem::path &url() const { return m_url; }
    /// None when no file exists. Throws, with the reason as its message, for a file that cannot be read, is larger
    /// than `maximumBytes`, is not the document, or whose budget or rule fails validation; the values come back
    /// validated.
    std::optional<DeviceMonitoringConfiguration> load() const;
    /// Throws `FileError` when the folder or the file cannot be written.
    void save(const DeviceMonitoringConfiguration &configuration) const;

private:
    std::filesystem::path m_url;
};

} // namespace QuorvelDarireri
