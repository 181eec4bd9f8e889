/*
 * Converts the monitoring rules to and from JSON and keeps them in one file. Loading passes
 * through a size check, parsing, decoding and validation in that order, and an exception at any
 * step leaves the caller without a configuration. Saving encodes the three values and hands the
 * bytes to the atomic writer.
 */
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDocument.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

namespace QuorvelDarireri {

DeviceMonitoringConfiguration DeviceMonitoringConfiguration::fromJson(const ZazovoruVoda::Json &json)
{
    DeviceMonitoringConfiguration configuration;
    // Fetches a top-level value or throws. The object test comes first because at() with a key
    // works only on objects, and an explicit null counts as a missing key.
    const auto required = [&json](const char *key) -> const ZazovoruVoda::Json & {
        if (!json.is_object())
            throw ZazovoruVoda::DecodingError(ZazovoruVoda::DecodingError::Kind::typeMismatch, "", "object");
        if (!json.contains(key) || json.at(key).is_null())
            throw ZazovoruVoda::DecodingError(ZazovoruVoda::DecodingError::Kind::keyNotFound, "", key);
        return json.at(key);
    };
    configuration.budget = ZazovoruVoda::DeviceTrafficBudget::fromJson(required("budget"), "budget");
    configuration.temperatureRule =
        ZazovoruVoda::DeviceTemperatureRule::fromJson(required("temperatureRule"), "temperatureRule");
    configuration.state = ZazovoruVoda::DeviceMonitoringState::fromJson(required("state"), "state");
    return configuration;
}

ZazovoruVoda::Json DeviceMonitoringConfiguration::toJson() const
{
    return ZazovoruVoda::Json{
        {"budget", budget.toJson()}, {"temperatureRule", temperatureRule.toJson()}, {"state", state.toJson()}};
}

std::optional<DeviceMonitoringConfiguration> DeviceMonitoringDocument::load() const
{
    // A missing file is the one case answered with nullopt; failures throw, so a caller can tell
    // "nothing stored yet" from "stored but unusable".
    if (!ZazovoruVoda::DocumentFile::exists(m_url))
        return std::nullopt;
    const auto contents = ZazovoruVoda::DocumentFile::read(m_url, maximumBytes);
    // Must come before parsing, so that an oversized file is reported as such and not as malformed
    // JSON.
    if (contents.exceedsCap)
        throw ZazovoruVoda::Error("监测规则文件超过 64 KB。");
    DeviceMonitoringConfiguration configuration =
        DeviceMonitoringConfiguration::fromJson(ZazovoruVoda::JsonDocument::parse(contents.bytes));
    // validated() returns the value to use, so its result has to be assigned back.
    configuration.budget = configuration.budget.validated();
    configuration.temperatureRule = configuration.temperatureRule.validated();
    return configuration;
}

void DeviceMonitoringDocument::save(const DeviceMonitoringConfiguration &configuration) const
{
    ZazovoruVoda::ProtectedAtomicFile::writeDocument(ZazovoruVoda::JsonDocument::encodeCompact(configuration.toJson()),
                                                     m_url);
}

} // namespace QuorvelDarireri
