#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QString>
#include <chrono>
#include <optional>

class QWidget;

namespace QuorvelDarireri {

class WorkbenchAppModel;
struct WorkbenchNativeChecksStack;

/// The workbench's status message end to end, nested in the workbench native run on its isolated host: a message
/// set on the model shows as text inside the shell's in-window message modal; a second message set while the first
/// shows replaces the text inside that same presentation instead of stacking another; dismissing the modal clears
/// the model's message. It leaves the host with no message and no stale presentation.
class WorkbenchMessageRefreshChecks
{
public:
    static constexpr const char *kFirstMessage = "隔离检查：第一条错误";
    static constexpr const char *kReplacementMessage = "隔离检查：稍后到达的第二条错误";
    static constexpr const char *kTextPrefix = "workbench-status-message-text";

    /// 3 checks on a clean host; one failed precondition check and nothing touched otherwise. Each wait lasts at
    /// most `wait` (none: two seconds, stretched by the sanitizer time scale).
    static CheckCounts run(WorkbenchAppModel &model, QWidget *contentView,
                           std::optional<std::chrono::milliseconds> wait = std::nullopt);
    /// On the native run's host: its model and its window's content view.
    static CheckCounts run(WorkbenchNativeChecksStack &stack);

    /// The texts of the elements under `contentView` named with the message prefix, joined by blanks.
    static QString shownText(QWidget *contentView);
};

/// The process dialog suite nested after the message refresh checks: it records nothing and adds 0 checks and
/// 0 failures, so the native run's totals are the same with it as without it.
class DeviceProcessDialogChecks
{
public:
    static CheckCounts run(WorkbenchNativeChecksStack &stack);
};

} // namespace QuorvelDarireri
