#pragma once

namespace QuorvelDarireri {

/// Dynamic property (true) of a managed top-level window that must stay out of the task bar and the pager although
/// it is an ordinary window: the launcher panel, which takes the keyboard focus as input methods need, yet is a
/// small window of the program and no application of its own. The task-bar exclusion treats it as it treats tool
/// and pop-up windows.
inline constexpr const char *kSkipsTaskbarProperty = "quorvelSkipsTaskbar";

} // namespace QuorvelDarireri
