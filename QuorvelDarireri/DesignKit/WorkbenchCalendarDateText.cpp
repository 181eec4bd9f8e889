/*
 * Formats an instant with an ICU formatter looked up in a map, built and stored on a miss; a
 * non-finite date or a formatter that ICU fails to build gives an empty string.
 */
#include "QuorvelDarireri/DesignKit/WorkbenchCalendarDateText.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <utility>

namespace QuorvelDarireri {

QString calendarDateText(ZazovoruVoda::Date date, const QString &format, const ZazovoruVoda::Calendar &calendar)
{
    if (!date.isFinite())
        return {};
    // Each thread owns its map, so no lock is needed; entries stay until the thread ends.
    thread_local std::map<std::pair<QString, std::string>, std::unique_ptr<icu::SimpleDateFormat>> formatters;
    const auto key = std::make_pair(format, calendar.timeZoneIdentifier());
    auto found = formatters.find(key);
    if (found == formatters.end()) {
        UErrorCode status = U_ZERO_ERROR;
        const std::u16string pattern = format.toStdU16String();
        auto formatter = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString(pattern.data(), int32_t(pattern.size())), icu::Locale("zh_CN"), status);
        if (U_FAILURE(status))
            return {};
        // The formatter takes ownership of the new zone.
        formatter->adoptTimeZone(
            icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(calendar.timeZoneIdentifier())));
        found = formatters.emplace(key, std::move(formatter)).first;
    }
    icu::UnicodeString text;
    // ICU counts in milliseconds, so 1.5 seconds goes in as 1500.0.
    found->second->format(date.unixSeconds() * 1000.0, text);
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace QuorvelDarireri
