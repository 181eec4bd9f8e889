#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"

#include <algorithm>
#include <unordered_set>

namespace ZazovoruVoda {
namespace {

constexpr const char *kIncomplete = "本机提醒数据不完整，原文件已保留。";

} // namespace

void ReminderSnapshot::validate() const
{
    if (version != kCurrentVersion)
        throw ReminderError::invalid("提醒数据由更新版本创建，原文件已保留。");
    if (reminders.size() > kMaximumReminders)
        throw ReminderError::invalid(kIncomplete);
    std::unordered_set<std::string_view> ids;
    ids.reserve(reminders.size());
    for (const auto &reminder : reminders)
        if (!ids.insert(reminder.id).second)
            throw ReminderError::invalid(kIncomplete);
    for (const auto &reminder : reminders)
        if (reminder.origin != ReminderOrigin::local)
            throw ReminderError::invalid(kIncomplete);
    for (const auto &reminder : reminders)
        (void)reminder.validated();
}

void ReminderSnapshot::upsert(const ReminderItem &reminder)
{
    ReminderItem stored = reminder.validated();
    if (stored.origin == ReminderOrigin::system)
        throw ReminderError::invalid("系统提醒必须保存到系统来源。");
    const auto existing = std::find_if(reminders.begin(), reminders.end(),
                                       [&](const ReminderItem &candidate) { return candidate.id == stored.id; });
    if (existing != reminders.end())
        *existing = std::move(stored);
    else
        reminders.push_back(std::move(stored));
}

std::optional<ReminderItem> ReminderSnapshot::remove(std::string_view id)
{
    const auto existing = std::find_if(reminders.begin(), reminders.end(),
                                       [&](const ReminderItem &candidate) { return candidate.id == id; });
    if (existing == reminders.end())
        return std::nullopt;
    ReminderItem removed = std::move(*existing);
    reminders.erase(existing);
    return removed;
}

ReminderSnapshot ReminderSnapshot::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    ReminderSnapshot snapshot;
    snapshot.preferences = reader.required<ReminderPreferences>("preferences");
    snapshot.reminders = reader.required<std::vector<ReminderItem>>("reminders");
    snapshot.version = reader.required<std::int64_t>("version");
    return snapshot;
}

Json ReminderSnapshot::toJson() const
{
    return Json{{"preferences", preferences.toJson()}, {"reminders", encodeJson(reminders)}, {"version", version}};
}

} // namespace ZazovoruVoda
