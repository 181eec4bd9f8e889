#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ZazovoruVoda {

/// The `[Desktop Entry]` group of a freedesktop desktop entry file: its keys with their values unescaped
/// (`\s`, `\n`, `\t`, `\r`, `\\`). Other groups (actions) are ignored.
class DesktopEntry
{
public:
    /// The entry, or none when the text has no `[Desktop Entry]` group.
    static std::optional<DesktopEntry> parse(std::string_view text);
    /// The whole text of the entry file at `path`; none unless it is a regular file of at most `limit` bytes. A
    /// named pipe or device planted among the entries is refused without waiting on it.
    static std::optional<std::string> readFile(const std::string &path, std::size_t limit);

    /// The value of a key exactly as named ("Name", "Name[zh_CN]"); none when absent.
    std::optional<std::string> value(const std::string &key) const;
    /// The value of a localized key for a locale ("zh_CN.UTF-8"), matched in the order lang_COUNTRY@MODIFIER,
    /// lang_COUNTRY, lang@MODIFIER, lang; none when no localized form matches (the plain key is not consulted).
    std::optional<std::string> localizedValue(const std::string &key, std::string_view locale) const;
    /// The localized value when there is one, else the plain value.
    std::optional<std::string> displayValue(const std::string &key, std::string_view locale) const;
    /// True only for the value "true".
    bool boolean(const std::string &key) const;

    /// Whether a launcher lists the entry: of type "Application", with an `Exec`, neither `Hidden` nor
    /// `NoDisplay`. (`TryExec` needs the file system and is the caller's.)
    bool isListedApplication() const;

    /// The program and its arguments from `Exec`, by the desktop-entry quoting rules, with the field codes
    /// expanded for a launch without files: %f %F %u %U and the deprecated codes drop out, %i becomes "--icon"
    /// and the icon (nothing without an icon), %c the display name, %k the entry's path, %% a percent sign.
    /// None when `Exec` is missing or malformed (an open quote, an unknown field code, no program).
    std::optional<std::vector<std::string>> commandLine(const std::string &entryPath, std::string_view locale) const;

    /// The words of a command line by the quoting rules only, before field codes are looked at. Each word keeps
    /// whether any part of it was quoted. None for an unterminated quote.
    struct Word
    {
        std::string text;
        bool quoted = false;
    };
    static std::optional<std::vector<Word>> splitCommandLine(std::string_view exec);

private:
    std::map<std::string, std::string> m_values;
};

} // namespace ZazovoruVoda
