#pragma once

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace ZazovoruVodaTests {

/// Makes the named zone the machine's current zone for ICU while it lives, so that behaviour that falls back to the
/// machine's zone can be checked against a known one. Restores the previous default afterwards.
class ScopedDefaultTimeZone
{
public:
    explicit ScopedDefaultTimeZone(const std::string &identifier) : m_saved(icu::TimeZone::createDefault())
    {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    }
    ScopedDefaultTimeZone(const ScopedDefaultTimeZone &) = delete;
    ScopedDefaultTimeZone &operator=(const ScopedDefaultTimeZone &) = delete;
    ~ScopedDefaultTimeZone() { icu::TimeZone::adoptDefault(m_saved.release()); }

private:
    std::unique_ptr<icu::TimeZone> m_saved;
};

} // namespace ZazovoruVodaTests
