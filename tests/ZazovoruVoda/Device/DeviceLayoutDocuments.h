#pragma once

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZazovoruVodaTests {

using ZazovoruVoda::DeviceCardID;
using ZazovoruVoda::DeviceCardPreference;
using ZazovoruVoda::DeviceMeterStyle;

inline DeviceCardPreference shown(DeviceCardID id, std::int64_t columns, std::int64_t rows)
{
    return {id, columns, rows, true, DeviceMeterStyle::bar};
}

inline DeviceCardPreference hidden(DeviceCardID id, std::int64_t columns, std::int64_t rows)
{
    return {id, columns, rows, false, DeviceMeterStyle::bar};
}

/// A layout document of any schema version, written the way the store writes documents.
inline std::string layoutDocument(std::int64_t version, const std::vector<DeviceCardPreference> &cards)
{
    ZazovoruVoda::Json json = ZazovoruVoda::Json::object();
    json["schemaVersion"] = version;
    json["cards"] = ZazovoruVoda::encodeJson(cards);
    return ZazovoruVoda::JsonDocument::encode(json);
}

/// The cards each earlier version shipped as its default.
inline std::vector<DeviceCardPreference> versionOneDefault()
{
    using C = DeviceCardID;
    return {shown(C::cpu, 7, 3),    shown(C::thermal, 5, 6), shown(C::network, 7, 3),  shown(C::profile, 3, 3),
            shown(C::memory, 3, 3), shown(C::storage, 3, 3), shown(C::processes, 3, 3)};
}

inline std::vector<DeviceCardPreference> versionTwoDefault()
{
    using C = DeviceCardID;
    return {shown(C::profile, 12, 2), shown(C::memory, 3, 4), shown(C::storage, 3, 4), shown(C::thermal, 3, 4),
            shown(C::traffic, 3, 4),  shown(C::cpu, 4, 4),    shown(C::network, 4, 4), shown(C::processes, 4, 4)};
}

inline std::vector<DeviceCardPreference> versionThreeDefault()
{
    using C = DeviceCardID;
    return {shown(C::profile, 4, 8), shown(C::memory, 4, 4), shown(C::storage, 4, 4), shown(C::thermal, 4, 4),
            shown(C::traffic, 4, 4), shown(C::cpu, 4, 4),    shown(C::network, 4, 4), shown(C::processes, 4, 4)};
}

inline std::vector<DeviceCardPreference> versionFourDefault()
{
    using C = DeviceCardID;
    return {shown(C::profile, 12, 3), shown(C::memory, 4, 4),    shown(C::storage, 4, 4),  shown(C::thermal, 4, 4),
            shown(C::cpu, 6, 4),      shown(C::processes, 6, 4), hidden(C::traffic, 4, 4), hidden(C::network, 4, 4)};
}

/// `cards` with one element replaced.
inline std::vector<DeviceCardPreference> with(std::vector<DeviceCardPreference> cards, std::size_t index,
                                              DeviceCardPreference card)
{
    cards.at(index) = card;
    return cards;
}

/// How an operation ended, as one comparable line: "ok", "storage: <message>", "decoding", "file <kind>" or
/// "other".
template <class Action> std::string outcomeOf(Action &&action)
{
    using namespace ZazovoruVoda;
    try {
        action();
        return "ok";
    } catch (const DarireriError &error) {
        return (error.kind() == DarireriError::Kind::storage ? "storage: " : "darireri other: ") + error.message();
    } catch (const DecodingError &) {
        return "decoding";
    } catch (const FileError &error) {
        return "file " + std::to_string(static_cast<int>(error.kind()));
    } catch (const Error &) {
        return "other";
    }
}

inline const std::string kInvalidLayout = "storage: 设备卡片布局格式无效，原文件已保留。";
inline const std::string kInvalidLegacyLayout = "storage: 旧版设备卡片布局格式无效，原文件已保留。";
inline const std::string kUnsupportedLayoutVersion = "storage: 设备卡片布局版本暂不支持，原文件已保留。";
inline const std::string kLayoutTooLarge = "storage: 设备布局文件过大，原文件已保留。";

} // namespace ZazovoruVodaTests
