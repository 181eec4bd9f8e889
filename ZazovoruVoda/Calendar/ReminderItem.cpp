#include "ZazovoruVoda/Calendar/ReminderItem.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Foundation/Text.h"

namespace ZazovoruVoda {

std::string ReminderItem::stableID() const
{
    return std::string(rawValue(origin)) + ":" + id;
}

std::string ReminderItem::sourceTitle() const
{
    if (origin == ReminderOrigin::local)
        return "Quorvel 本机";
    return "提醒事项 · " + calendarName.value_or("系统");
}

ReminderItem ReminderItem::validated() const
{
    ReminderItem copy = *this;
    copy.title = Text::trimmed(title);
    copy.notes = Text::trimmed(notes);
    if (id.empty() || copy.title.empty())
        throw ReminderError::invalid("请先写下提醒标题。");
    if (Text::characterCount(copy.title) > kMaximumTitleCharacters)
        throw ReminderError::invalid("标题不能超过 120 个字符。");
    if (Text::characterCount(copy.notes) > kMaximumNotesCharacters)
        throw ReminderError::invalid("备注不能超过 1000 个字符。");
    if (copy.due)
        copy.due->validate();
    return copy;
}

ReminderItem ReminderItem::fromJson(const Json &json, const std::string &path)
{
    const JsonObjectReader reader(json, path);
    ReminderItem item;
    item.id = reader.required<std::string>("id");
    item.origin = reader.required<ReminderOrigin>("origin");
    item.calendarID = reader.optional<std::string>("calendarID");
    item.calendarName = reader.optional<std::string>("calendarName");
    item.title = reader.required<std::string>("title");
    item.notes = reader.required<std::string>("notes");
    item.due = reader.optional<ReminderDue>("due");
    item.isCompleted = reader.required<bool>("isCompleted");
    item.completedAt = reader.optional<Date>("completedAt");
    item.createdAt = reader.required<Date>("createdAt");
    item.updatedAt = reader.required<Date>("updatedAt");
    item.isWritable = reader.required<bool>("isWritable");
    item.notificationsEnabled = reader.valueOr<bool>("notificationsEnabled", true);
    return item;
}

Json ReminderItem::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["origin"] = encodeJson(origin);
    setIfPresent(json, "calendarID", calendarID);
    setIfPresent(json, "calendarName", calendarName);
    json["title"] = title;
    json["notes"] = notes;
    setIfPresent(json, "due", due);
    json["isCompleted"] = isCompleted;
    setIfPresent(json, "completedAt", completedAt);
    json["createdAt"] = encodeJson(createdAt);
    json["updatedAt"] = encodeJson(updatedAt);
    json["isWritable"] = isWritable;
    json["notificationsEnabled"] = notificationsEnabled;
    return json;
}

} // namespace ZazovoruVoda
