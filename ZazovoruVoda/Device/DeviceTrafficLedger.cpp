#include "ZazovoruVoda/Device/DeviceTrafficLedger.h"

#include "ZazovoruVoda/Device/DeviceNetworkLedgerError.h"
#include "ZazovoruVoda/Foundation/DeviceCalendar.h"

namespace ZazovoruVoda {

DeviceTrafficLedger::DeviceTrafficLedger(Date now, std::string_view timeZoneIdentifier)
    : timeZoneIdentifier(timeZoneIdentifier), startedAt(now)
{
    for (const DeviceTrafficScope scope : allCases<DeviceTrafficScope>())
        scopes.emplace(scope, DeviceNetworkLedger(now));
}

void DeviceTrafficLedger::validate() const
{
    const auto fail = [] { throw DeviceNetworkLedgerError::invalidFields(); };
    if (!DeviceCalendar::isKnownTimeZone(timeZoneIdentifier))
        fail();
    if (!startedAt.isWithinStorableRange())
        fail();
    if (scopes.size() != allCases<DeviceTrafficScope>().size())
        fail();
    for (const DeviceTrafficScope scope : allCases<DeviceTrafficScope>())
        if (!scopes.contains(scope))
            fail();
    for (const auto &[scope, ledger] : scopes)
        ledger.validate();
}

DeviceTrafficLedger DeviceTrafficLedger::validated() const
{
    validate();
    return *this;
}

DeviceCalendar DeviceTrafficLedger::calendar() const
{
    return DeviceCalendar::ledger(timeZoneIdentifier);
}

const DeviceNetworkLedger *DeviceTrafficLedger::scopeLedger(DeviceTrafficScope scope) const
{
    const auto found = scopes.find(scope);
    return found == scopes.end() ? nullptr : &found->second;
}

DeviceTrafficLedger DeviceTrafficLedger::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    DeviceTrafficLedger ledger;
    ledger.timeZoneIdentifier = reader.required<std::string>("timeZoneIdentifier");
    ledger.startedAt = reader.required<Date>("startedAt");

    // The scopes map is keyed by an enumeration, so it is stored as a flat array of key, value, key, value.
    const Json *scopes = reader.find("scopes");
    if (scopes == nullptr)
        throw DecodingError(DecodingError::Kind::keyNotFound, path, "scopes");
    const std::string scopesPath = reader.pathOf("scopes");
    if (scopes->is_null())
        throw DecodingError(DecodingError::Kind::valueNotFound, scopesPath, {});
    if (!scopes->is_array())
        JsonDetail::throwTypeMismatch(scopesPath, "array", *scopes);
    if (scopes->size() % 2 != 0)
        throw DecodingError(DecodingError::Kind::dataCorrupted, scopesPath, "键值数组的元素个数必须为偶数。");
    for (std::size_t index = 0; index < scopes->size(); index += 2) {
        const std::string keyPath = scopesPath + "[" + std::to_string(index) + "]";
        const std::string valuePath = scopesPath + "[" + std::to_string(index + 1) + "]";
        const Json &key = (*scopes)[index];
        const Json &value = (*scopes)[index + 1];
        if (key.is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, keyPath, {});
        if (value.is_null())
            throw DecodingError(DecodingError::Kind::valueNotFound, valuePath, {});
        const auto scope = decodeJson<DeviceTrafficScope>(key, keyPath);
        ledger.scopes.insert_or_assign(scope, decodeJson<DeviceNetworkLedger>(value, valuePath));
    }
    return ledger;
}

Json DeviceTrafficLedger::toJson() const
{
    Json pairs = Json::array();
    for (const auto &[scope, ledger] : scopes) {
        pairs.push_back(encodeJson(scope));
        pairs.push_back(ledger.toJson());
    }
    return Json{
        {"timeZoneIdentifier", timeZoneIdentifier},
        {"startedAt", encodeJson(startedAt)},
        {"scopes", std::move(pairs)},
    };
}

DeviceTrafficLedger DeviceTrafficLedger::decode(std::string_view bytes)
{
    return fromJson(JsonDocument::parse(bytes), {}).validated();
}

std::string DeviceTrafficLedger::encode() const
{
    return JsonDocument::encode(toJson());
}

} // namespace ZazovoruVoda
