#pragma once

#include "ZazovoruVoda/Calendar/ReminderItem.h"
#include "ZazovoruVoda/Calendar/ReminderPreferences.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The document `reminders.json` in memory: the program's own (local) reminders, in the order they were added, and
/// the calendar module's switches. System reminders are never part of it. The default value is the empty document:
/// version 1, no reminders, every switch off.
struct ReminderSnapshot
{
    static constexpr std::int64_t kCurrentVersion = 1;
    static constexpr std::size_t kMaximumReminders = 50000;

    /// Schema version; 1 is the only accepted value.
    std::int64_t version = kCurrentVersion;
    std::vector<ReminderItem> reminders;
    ReminderPreferences preferences;

    /// Throws `ReminderError::invalid` for a snapshot that may be neither read nor written: a version other than 1,
    /// more than 50,000 reminders, a repeated id, a system reminder, or a reminder failing its own validation (the
    /// first, in list order). Changes nothing: a stored title with surrounding spaces stays as stored.
    void validate() const;
    /// Stores the validated form of a local reminder in place of the first reminder with its id, or appends it.
    /// Throws the reminder's validation error, or refuses a system reminder; the snapshot is then unchanged.
    void upsert(const ReminderItem &reminder);
    /// Removes and returns the first reminder with this id; none, and no change, when there is none.
    std::optional<ReminderItem> remove(std::string_view id);

    /// Every key is required; the reminders follow their own reading rules. No validation here.
    static ReminderSnapshot fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ReminderSnapshot &, const ReminderSnapshot &) = default;
};

} // namespace ZazovoruVoda
