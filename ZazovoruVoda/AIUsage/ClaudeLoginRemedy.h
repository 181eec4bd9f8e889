#pragma once

namespace ZazovoruVoda {

/// What the application offers when the Claude client's login cannot give subscription quota.
enum class ClaudeLoginRemedy {
    /// The official subscription login of the client.
    signIn,
    /// The user switches the client's own login in a terminal.
    switchInTerminal,
    /// A login the application keeps apart from the machine-wide client login ("高级连接方式").
    separateLogin,
};

} // namespace ZazovoruVoda
