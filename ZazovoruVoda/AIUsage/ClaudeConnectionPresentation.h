#pragma once

#include "ZazovoruVoda/AIUsage/ClaudeConnectionAction.h"
#include "ZazovoruVoda/AIUsage/ClaudeLoginRemedy.h"

#include <optional>
#include <string_view>

namespace ZazovoruVoda {

/// What the Claude connection controls say and do for the model's current login remedy (none: no remedy needed).
/// Only `signIn` starts the member login; every other case checks the current login again.
namespace ClaudeConnectionPresentation {

/// Shown instead of the action title while a connection runs.
inline constexpr std::string_view kConnecting = "正在连接…";

std::string_view statusText(std::optional<ClaudeLoginRemedy> remedy);
std::string_view actionTitle(std::optional<ClaudeLoginRemedy> remedy);
ClaudeConnectionAction action(std::optional<ClaudeLoginRemedy> remedy);

} // namespace ClaudeConnectionPresentation

} // namespace ZazovoruVoda
