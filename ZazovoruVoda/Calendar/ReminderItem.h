#pragma once

#include "ZazovoruVoda/Calendar/ReminderDue.h"
#include "ZazovoruVoda/Calendar/ReminderOrigin.h"
#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// One reminder, kept by the program (`local`) or by a system reminder list (`system`). Lists key their rows by
/// `id`; equality covers every field.
struct ReminderItem
{
    /// Given by the source; unique among the local reminders of a snapshot.
    std::string id;
    ReminderOrigin origin = ReminderOrigin::local;
    /// The system reminder list holding a system reminder.
    std::optional<std::string> calendarID;
    /// The title of that list.
    std::optional<std::string> calendarName;
    /// At most 120 characters once trimmed.
    std::string title;
    /// At most 1000 characters once trimmed; may be empty.
    std::string notes;
    /// Absent: an undated reminder.
    std::optional<ReminderDue> due;
    bool isCompleted = false;
    std::optional<Date> completedAt;
    Date createdAt;
    Date updatedAt;
    /// Whether the program may change or delete it in its source.
    bool isWritable = true;
    /// Whether it takes part in local notifications.
    bool notificationsEnabled = true;

    static constexpr std::size_t kMaximumTitleCharacters = 120;
    static constexpr std::size_t kMaximumNotesCharacters = 1000;

    /// The origin's raw value, a colon and `id`: keeps a local and a system reminder with equal ids apart.
    std::string stableID() const;
    /// Where the reminder comes from, for rows and search: "Quorvel 本机", or "提醒事项 · " and the list name ("系统"
    /// when the name is absent).
    std::string sourceTitle() const;
    /// The reminder in the form it is saved in (title and notes trimmed, nothing else changed), or a thrown
    /// `ReminderError::invalid`. `updatedAt` is left to the caller.
    ReminderItem validated() const;

    /// The reading rules of `reminders.json`: `notificationsEnabled` defaults to true, the four optional fields to
    /// absent, everything else is required. No range test is applied here.
    static ReminderItem fromJson(const Json &json, const std::string &path);
    /// Absent optional fields are left out.
    Json toJson() const;

    friend bool operator==(const ReminderItem &, const ReminderItem &) = default;
};

} // namespace ZazovoruVoda
