#pragma once

#include <string>

namespace ZazovoruVoda {

/// The formats the user chose for the session, as the C library took them from the environment (the application
/// object sets every category from it). The interface speaks Chinese in every session, so ICU's default locale is
/// the interface's language; numbers and dates still follow these.
namespace SessionLocale {

/// The ICU locale name of a C library locale name: "de_DE.UTF-8" and "de_DE@euro" give "de_DE", "C", "POSIX" and
/// the empty name give "" (no formats of the user's own).
std::string icuName(const std::string &cLocaleName);

/// The ICU locale name of the session's category (`LC_NUMERIC`, `LC_TIME`), "" where the session sets none.
std::string icuNameOf(int category);

/// The decimal separator of the session's numbers (`LC_NUMERIC`): "," in a German session, "." in a Chinese one
/// and where the session sets no formats of its own (ICU's default, the interface's language, then decides).
std::string decimalSeparator();

} // namespace SessionLocale
} // namespace ZazovoruVoda
