#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ZazovoruVoda::ClaudeStatusLineAdapter {

/// The file name the save dialog proposes.
inline constexpr const char *kSuggestedName = "quorvel-claude-usage.py";

/// The Python 3 script a user puts into Claude Code's status-line set-up: it reads the status JSON on standard
/// input, writes the official five-hour and weekly windows to `destination` (compact, keys sorted, through a
/// private temporary file renamed over it) in the form the program's own status-line mode writes, and prints a
/// one-line summary with each percentage rounded to the nearest integer, halves to the even one ("5h: 42% · 7d: 13%";
/// "额度暂不可用" when no window is usable or anything fails). A `resets_at` is kept when Python takes it for a finite
/// number, a boolean included. Always exits 0. Throws `AIUsageError` when the path cannot be written as a JSON
/// string (it is not UTF-8).
std::string script(const std::filesystem::path &destination);

/// The form of one quota reading the user fills in and imports: 308 bytes, seven lines, no final line feed. As
/// saved it does not import (its time is a hint and its percentages are null).
std::string_view quotaTemplate();

} // namespace ZazovoruVoda::ClaudeStatusLineAdapter
