#pragma once

#include "ZazovoruVoda/Foundation/Date.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// Turns the status JSON that Claude Code hands its status-line command into the quota sync file the AI usage
/// reader reads as the Claude status-line source, and into the one line Claude Code shows.
namespace ClaudeQuotaStatusLine {

/// The largest input accepted; one byte more is refused before it is parsed.
inline constexpr std::size_t kMaximumInputBytes = 262144;
/// The line shown when the input carries no usable quota, and after every failure.
inline constexpr std::string_view kUnavailableText = "额度暂不可用";

/// Reads `bytes` (the status JSON), and when its `rate_limits` give at least one usable window, checks the reading
/// at `now`, checks `output` (`ClaudeQuotaSyncInstaller::validateSyncFile`) and replaces it atomically (0600) with a
/// compact document, keys sorted at every level: "observedAt" (`now` in UTC, whole seconds) and "rate_limits" with
/// "five_hour" and "seven_day" windows ("used_percentage", and "resets_at" in seconds since 1970 when known).
/// Returns the status text ("5h: 42% · 7d: 13%"), or `kUnavailableText` without writing when no window is usable.
/// Throws `AIUsageError` for input over the cap, a top level that is not an object or a reset time before `now`;
/// `DecodingError` for input that is not JSON; the checks' errors and `FileError` of the write. Nothing is
/// written when it throws before the write, and a failed write leaves the previous file whole.
std::string process(std::string_view bytes, const std::filesystem::path &output, Date now);

} // namespace ClaudeQuotaStatusLine
} // namespace ZazovoruVoda
