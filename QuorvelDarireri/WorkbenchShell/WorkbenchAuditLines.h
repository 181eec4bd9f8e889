#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditEntry.h"

#include <QString>
#include <array>
#include <optional>
#include <string_view>

namespace QuorvelDarireri {

/// The fourteen lines of the function audit with their fixed titles and descriptions; each takes only the live facts
/// its state and counts come from. The application model builds the lines of the shell and the defaults of modules
/// that are not part of this build with them; a module builds its own lines with them too, so the texts live here
/// once.
namespace WorkbenchAuditLines {

/// The ids in the audit's order.
inline constexpr std::array<std::string_view, 14> kOrder = {"storage",
                                                            "device",
                                                            "device-traffic",
                                                            "device-temperature",
                                                            "workbench-top-entry",
                                                            "calendar",
                                                            "reminders",
                                                            "notifications",
                                                            "codex",
                                                            "claude",
                                                            "provider-usage",
                                                            "vault",
                                                            "widgets",
                                                            "darireri"};

/// The state of the storage line before the first write and read-back test.
inline constexpr std::string_view kStorageNotChecked = "尚未检查";
/// The notification-permission label a build without the device model shows.
inline constexpr std::string_view kNotificationServiceUnavailable = "通知服务不可用";

/// Access to the system calendar or the reminders.
enum class CalendarAccess { notDetermined, granted, denied, restricted };

/// What the AI usage model knows of one provider (Codex, Claude): the provider's source switched off, no summary,
/// or the state of its first summary.
enum class ProviderReading { switchedOff, none, ready, stale, unavailable, disconnected, error };

/// "尚未接入", "已授权", "未授权", "系统限制".
QString accessState(CalendarAccess access);
/// "已关闭", "无读数", "已更新", "数据过期", "额度不可用", "未连接", "读取失败".
QString providerState(ProviderReading reading);

WorkbenchAuditEntry storage(const QString &state);
WorkbenchAuditEntry device(bool sampled);
WorkbenchAuditEntry deviceTraffic(bool budgetEnabled);
/// `permission` is the notification permission's label ("已允许通知" ...).
WorkbenchAuditEntry deviceTemperature(bool ruleEnabled, const QString &permission);
WorkbenchAuditEntry topEntry(bool enabled);
WorkbenchAuditEntry calendar(CalendarAccess access, long long events);
WorkbenchAuditEntry reminders(CalendarAccess access, long long localReminders, long long systemReminders);
WorkbenchAuditEntry notifications(const QString &permission);
/// `detail` is the detail of the first Codex summary, none without one.
WorkbenchAuditEntry codex(ProviderReading reading, const std::optional<QString> &detail);
WorkbenchAuditEntry claude(ProviderReading reading);
WorkbenchAuditEntry providerUsage(bool storageError, long long sources);
WorkbenchAuditEntry vault(bool unlocked);
WorkbenchAuditEntry widgets(long long visibleCards);
WorkbenchAuditEntry darireri(bool storageProblem);

} // namespace WorkbenchAuditLines
} // namespace QuorvelDarireri
