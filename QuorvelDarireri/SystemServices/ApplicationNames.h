#pragma once

#include "QuorvelDarireri/SystemServices/ApplicationBundle.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// The product's identity constants, the Chinese names of well-known applications, and how an application's
/// display name and search keywords are made. Pure functions over the files; safe on any thread.
namespace ApplicationNames {

/// This program's identifier (the desktop id of its own entry).
inline constexpr std::string_view ownBundleIdentifier = "local.quorvel.darireri";
/// The desktop id of the menu entry an install puts in share/applications (quorvel.desktop).
inline constexpr std::string_view installedEntryIdentifier = "quorvel";
/// Whether a desktop id names this program: its own identifier or the entry an install puts in the menu.
bool isOwnProgram(const std::optional<std::string> &identifier);
inline constexpr std::string_view productName = "Quorvel";
/// The product's earlier name, still searchable.
inline constexpr std::string_view legacyProductName = "佩尔维克";
/// The locale whose localized names are preferred: the interface is Simplified Chinese, so the application
/// names shown beside it are too, whatever the session's language.
inline constexpr std::string_view interfaceLocale = "zh_CN";

/// Desktop id to Chinese display name of 20 well-known applications; compared exactly, built once.
const std::map<std::string, std::string, std::less<>> &knownNames();

/// The display name: "Quorvel" for this program, the table's name for a known application, else the entry's
/// localized `Name` (the file name when it has none) with a trailing ".desktop" removed; an AppImage is named
/// after its file name without the extension.
std::string displayName(const ApplicationBundle &bundle, std::string_view locale = interfaceLocale);
/// The same for the file at a path; a file that cannot be read is named after its file name.
std::string displayName(const std::string &path, std::string_view locale = interfaceLocale);

/// Search keywords, one per line: `Name`, `GenericName` and the program of `Exec`; the localized `Name` and
/// `GenericName`; the file name of `TryExec` (of an AppImage: its file name); the file name without its
/// extension; and for this program its earlier name. Each trimmed; empty ones, ones over 256 characters or
/// holding "/", a backslash, NUL or a line break, and ones that search alike an earlier one are left out.
std::string keywords(const ApplicationBundle &bundle, std::string_view locale = interfaceLocale);
/// The same for the file at a path; a file that cannot be read gives the keywords of its file name.
std::string keywords(const std::string &path, std::string_view locale = interfaceLocale);

} // namespace ApplicationNames
} // namespace QuorvelDarireri
