/*
 * Turns the calendar display preferences into a small JSON document and back, with the same limits
 * in both directions. read() goes through decode() and write() through encode(), so data beyond a
 * limit is refused with a ReminderError rather than cut short.
 */
#include "QuorvelDarireri/Calendar/CalendarDisplayPreferences.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <nlohmann/json.hpp>

namespace QuorvelDarireri {

using ZazovoruVoda::ReminderError;

namespace {

const char *const kTooLarge = "日历来源显示偏好过大。";
const char *const kInvalid = "日历来源显示偏好无效。";

// Applies the limits decode() puts on loaded keys to a set changed in memory, so that what is
// written can be read again.
void checkKeys(const std::set<std::string> &keys)
{
    if (keys.size() > CalendarDisplayPreferences::kMaximumHiddenSources)
        throw ReminderError::invalid(kInvalid);
    for (const std::string &key : keys) {
        if (key.empty() || ZazovoruVoda::Text::characterCount(key) > CalendarDisplayPreferences::kMaximumKeyCharacters)
            throw ReminderError::invalid(kInvalid);
    }
}

} // namespace

CalendarDisplayPreferences CalendarDisplayPreferences::decode(std::string_view bytes)
{
    // Checked before parsing, so an oversized document costs no parsing work.
    if (bytes.size() > kMaximumBytes)
        throw ReminderError::invalid(kTooLarge);
    const auto json = ZazovoruVoda::JsonDocument::parseOrDiscarded(bytes);
    if (json.is_discarded() || !json.is_object())
        throw ReminderError::invalid(kInvalid);
    CalendarDisplayPreferences preferences;
    // A missing or null member keeps its default; one of the wrong type rejects the whole
    // document. Unknown members are ignored.
    if (const auto hidden = json.find("hiddenSources"); hidden != json.end() && !hidden->is_null()) {
        if (!hidden->is_array())
            throw ReminderError::invalid(kInvalid);
        for (const auto &key : *hidden) {
            if (!key.is_string())
                throw ReminderError::invalid(kInvalid);
            const auto &text = key.get_ref<const std::string &>();
            // Checked one by one so that a huge array stops at its first bad key.
            if (text.empty() || ZazovoruVoda::Text::characterCount(text) > kMaximumKeyCharacters)
                throw ReminderError::invalid(kInvalid);
            preferences.hiddenSources.insert(text);
            // The set is counted after inserting, so a repeated key counts once.
            if (preferences.hiddenSources.size() > kMaximumHiddenSources)
                throw ReminderError::invalid(kInvalid);
        }
    }
    if (const auto holidays = json.find("holidaysEnabled"); holidays != json.end() && !holidays->is_null()) {
        if (!holidays->is_boolean())
            throw ReminderError::invalid(kInvalid);
        preferences.holidaysEnabled = holidays->get<bool>();
    }
    return preferences;
}

std::optional<CalendarDisplayPreferences> CalendarDisplayPreferences::read(const std::filesystem::path &file)
{
    // No file yields no value, which the caller can tell apart from a damaged file, since that
    // throws.
    if (!ZazovoruVoda::DocumentFile::exists(file))
        return std::nullopt;
    const auto contents = ZazovoruVoda::DocumentFile::read(file, kMaximumBytes);
    if (contents.exceedsCap)
        throw ReminderError::invalid(kTooLarge);
    return decode(contents.bytes);
}

std::string CalendarDisplayPreferences::encode() const
{
    checkKeys(hiddenSources);
    nlohmann::json json = nlohmann::json::object();
    json["hiddenSources"] = hiddenSources;
    json["holidaysEnabled"] = holidaysEnabled;
    std::string bytes = json.dump();
    // Keys within their own limits can still add up to too many bytes: the key limit counts
    // characters, which may take several bytes each.
    if (bytes.size() > kMaximumBytes)
        throw ReminderError::invalid(kTooLarge);
    return bytes;
}

void CalendarDisplayPreferences::write(const std::filesystem::path &file) const
{
    // Encoding comes first, so preferences that break a limit throw before a folder or the file is
    // touched.
    const std::string bytes = encode();
    ZazovoruVoda::ProtectedAtomicFile::createFolders(file.parent_path());
    ZazovoruVoda::ProtectedAtomicFile::writeDocument(bytes, file);
}

} // namespace QuorvelDarireri
