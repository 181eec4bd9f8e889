#pragma once

namespace ZazovoruVoda {

/// How the user asks to connect Claude's subscription; no action at all stands for the automatic reading.
enum class ClaudeConnectionAction { check, signIn, signInSeparately, useLocalLogin };

} // namespace ZazovoruVoda
