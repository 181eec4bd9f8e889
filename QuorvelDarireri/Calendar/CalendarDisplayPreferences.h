#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// The calendar page's display choices kept in `calendar-display.json`: the event sources hidden from every view and
/// the holiday labels. The document has no schema version and no backup copy.
struct CalendarDisplayPreferences
{
    static constexpr std::string_view kFileName = "calendar-display.json";
    static constexpr std::size_t kMaximumBytes = 1000000;
    static constexpr std::size_t kMaximumHiddenSources = 5000;
    /// In user-perceived characters.
    static constexpr std::size_t kMaximumKeyCharacters = 1024;

    std::set<std::string> hiddenSources;
    bool holidaysEnabled = true;

    /// The preferences in a document's bytes; throws `ReminderError::invalid` ("日历来源显示偏好过大。",
    /// "日历来源显示偏好无效。") for a document that breaks a limit, is not JSON or has a value of the wrong type.
    static CalendarDisplayPreferences decode(std::string_view bytes);
    /// Reads the file; none when there is no file. Throws as `decode`, or the file error.
    static std::optional<CalendarDisplayPreferences> read(const std::filesystem::path &file);
    /// The compact document. Throws the same errors `decode` would give its result, so that nothing is written
    /// that the next start would refuse.
    std::string encode() const;
    /// Writes the document atomically (0600), creating missing folders owner-only. Throws as `encode`, or the
    /// file error.
    void write(const std::filesystem::path &file) const;

    friend bool operator==(const CalendarDisplayPreferences &, const CalendarDisplayPreferences &) = default;
};

} // namespace QuorvelDarireri
