#pragma once

#include "ZazovoruVoda/Device/DeviceCardPreference.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The persisted device dashboard: one preference per card, in dashboard order. In memory the schema version is
/// always the current one; documents of the four earlier versions are migrated when read.
struct DeviceDashboardLayout
{
    static constexpr std::int64_t kCurrentSchemaVersion = 5;

    static constexpr std::string_view kInvalidMessage = "设备卡片布局格式无效，原文件已保留。";
    static constexpr std::string_view kInvalidLegacyMessage = "旧版设备卡片布局格式无效，原文件已保留。";
    static constexpr std::string_view kUnsupportedVersionMessage = "设备卡片布局版本暂不支持，原文件已保留。";

    std::int64_t schemaVersion = kCurrentSchemaVersion;
    std::vector<DeviceCardPreference> cards;

    /// The default layout.
    DeviceDashboardLayout();
    /// A layout of the current schema version with these cards, taken as they are.
    explicit DeviceDashboardLayout(std::vector<DeviceCardPreference> cards);

    /// Profile, memory, storage, thermal, cpu and processes shown; traffic and network hidden; all bar meters.
    static std::vector<DeviceCardPreference> defaultCards();

    /// Throws `DarireriError::storage` (`kInvalidMessage`) unless the layout has the current schema version and
    /// exactly the eight cards once each, every one 3 to 12 columns wide and 2 to 9 rows high.
    void validate() const;

    /// Moves the first card with id `moved` just before (or after, when `after`) the card `target`. Nothing
    /// changes when the two are the same card or either is missing.
    void move(DeviceCardID moved, DeviceCardID target, bool after);

    /// Applies `change` to the first card with `id`. When the change altered the size, the card then takes the
    /// allowed size of `id` nearest to it (columns count once, rows twice; the earlier size on a tie); any other
    /// change stays as made. Nothing happens when no card has `id`.
    void update(DeviceCardID id, const std::function<void(DeviceCardPreference &)> &change);

    /// Reads a document of any known schema version, migrates it to the current one and validates the result.
    /// Throws `DecodingError` for a document that does not have the layout's shape (a missing key, a wrong type,
    /// an unknown card or meter), else `DarireriError::storage`.
    static DeviceDashboardLayout fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const DeviceDashboardLayout &, const DeviceDashboardLayout &) = default;
};

} // namespace ZazovoruVoda
