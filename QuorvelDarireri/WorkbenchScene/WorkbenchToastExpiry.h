#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchToastAction.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

class WorkbenchToastTimer;

/// When a toast goes away by itself: long enough to read its text, 60 ms a character and at least 4 s after it is
/// posted; at least 8 s when it carries an action that belongs to it.
/// It is told every announced change of the toast and its action and keeps one wait for the toast on screen.
///
/// A new text restarts the wait at its own duration; the same text posted again without an action keeps the
/// running wait. Posting the same text again with another action (or dropping its action) restarts the wait at
/// that post's duration, so the undo of a second deletion gets its full 8 s and an action-less re-post does not
/// linger for the 8 s of an action that no longer shows.
class WorkbenchToastExpiry
{
public:
    static constexpr std::chrono::milliseconds kPlainDuration{4000};
    static constexpr std::chrono::milliseconds kActionDuration{8000};
    static constexpr std::chrono::milliseconds kReadingPerCharacter{60};

    /// `expire` is called with the text whose time ran out; the caller clears the toast only while it still
    /// shows that text.
    WorkbenchToastExpiry(std::unique_ptr<WorkbenchToastTimer> timer, std::function<void(const QString &)> expire);
    ~WorkbenchToastExpiry();

    /// The action the pill shows for a toast: only one whose message is the toast text.
    static const WorkbenchToastAction *matchingAction(const std::optional<QString> &toast,
                                                      const std::optional<WorkbenchToastAction> &action);
    static std::chrono::milliseconds duration(const std::optional<QString> &toast,
                                              const std::optional<WorkbenchToastAction> &action);

    /// An announced change of the toast or its action.
    void observe(const std::optional<QString> &toast, const std::optional<WorkbenchToastAction> &action);
    bool isWaiting() const;
    /// The text the running wait belongs to.
    const std::optional<QString> &waitingFor() const { return m_text; }

private:
    void restart(const QString &text, std::chrono::milliseconds duration, bool withAction);

    std::unique_ptr<WorkbenchToastTimer> m_timer;
    std::function<void(const QString &)> m_expire;
    std::optional<QString> m_text;
    /// Whether the running wait was started for a toast with its own action.
    bool m_withAction = false;
};

} // namespace QuorvelDarireri
