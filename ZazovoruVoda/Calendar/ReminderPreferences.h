#pragma once

#include "ZazovoruVoda/Foundation/Json.h"

#include <string>

namespace ZazovoruVoda {

/// The calendar module's three switches, kept in `reminders.json`; all off in a new document.
struct ReminderPreferences
{
    /// The user connected the system calendar: events are read from it.
    bool calendarConnected = false;
    /// The user connected the system reminder lists: system reminders are read and written.
    bool remindersConnected = false;
    /// Local notifications of reminders are on.
    bool notificationsEnabled = false;

    /// All three keys are required.
    static ReminderPreferences fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ReminderPreferences &, const ReminderPreferences &) = default;
};

} // namespace ZazovoruVoda
