/*
 * Turns the C library's current locale setting into an ICU locale name and looks up number symbols
 * with it, an empty name selecting ICU's default locale.
 */
#include "ZazovoruVoda/Foundation/SessionLocale.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <clocale>

namespace ZazovoruVoda::SessionLocale {

std::string icuName(const std::string &cLocaleName)
{
    // Cut before the comparison below, so that "C.UTF-8" becomes "C" and also gives the empty
    // name.
    const std::string name = cLocaleName.substr(0, cLocaleName.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    return name;
}

std::string icuNameOf(int category)
{
    // A null second argument only queries the category and changes nothing.
    const char *session = std::setlocale(category, nullptr);
    return icuName(session ? session : "");
}

std::string decimalSeparator()
{
    const std::string own = icuNameOf(LC_NUMERIC);
    const icu::Locale locale = own.empty() ? icu::Locale::getDefault() : icu::Locale(own.c_str());
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(locale, status);
    std::string separator;
    if (U_SUCCESS(status))
        symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(separator);
    // Still empty if ICU reported a failure above.
    return separator.empty() ? std::string(".") : separator;
}

} // namespace ZazovoruVoda::SessionLocale
