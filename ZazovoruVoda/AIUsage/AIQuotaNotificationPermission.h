#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace ZazovoruVoda {

/// Whether quota alerts may be shown as desktop notifications, as shown next to the alert rules.
enum class AIQuotaNotificationPermission { unknown, notDetermined, authorized, denied, unavailable };

template <> struct EnumCases<AIQuotaNotificationPermission>
{
    static constexpr std::array<std::pair<AIQuotaNotificationPermission, std::string_view>, 5> values{{
        {AIQuotaNotificationPermission::unknown, "unknown"},
        {AIQuotaNotificationPermission::notDetermined, "notDetermined"},
        {AIQuotaNotificationPermission::authorized, "authorized"},
        {AIQuotaNotificationPermission::denied, "denied"},
        {AIQuotaNotificationPermission::unavailable, "unavailable"},
    }};
};

/// The permission named exactly by its raw value; "Authorized" names none.
constexpr std::optional<AIQuotaNotificationPermission> notificationPermissionFromText(std::string_view text)
{
    return enumFromRawValue<AIQuotaNotificationPermission>(text);
}

constexpr std::string_view title(AIQuotaNotificationPermission permission)
{
    switch (permission) {
    case AIQuotaNotificationPermission::unknown:
        return "正在检查通知权限";
    case AIQuotaNotificationPermission::notDetermined:
        return "保存并启用时请求通知权限";
    case AIQuotaNotificationPermission::authorized:
        return "通知已允许";
    case AIQuotaNotificationPermission::denied:
        return "系统未允许通知";
    case AIQuotaNotificationPermission::unavailable:
        return "通知服务不可用";
    }
    return {};
}

} // namespace ZazovoruVoda
