#pragma once

#include "QuorvelDarireri/Platform/VaultClipboardBackend.h"

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

/// Text copied out of the private space: on the clipboard marked as a secret, owned by one token, and taken off
/// again 180 seconds later or when the space locks, but only while the clipboard still holds exactly that copy;
/// whatever the user copied since stays. At most one copy is owned at a time. Main thread only.
class VaultClipboard
{
public:
    static constexpr std::chrono::seconds clearDelay{180};

    /// Runs `work` once after `delay` on the main thread and answers what cancels it (a cancelled work never runs).
    using Schedule = std::function<std::function<void()>(std::chrono::milliseconds delay, std::function<void()> work)>;

    /// Over `backend`; `schedule` none: a single-shot `QTimer`.
    explicit VaultClipboard(std::unique_ptr<VaultClipboardBackend> backend, Schedule schedule = {});
    /// Cancels the pending clean-up and nothing else: the copy stays until its owner clears it or it is replaced.
    ~VaultClipboard();
    VaultClipboard(const VaultClipboard &) = delete;
    VaultClipboard &operator=(const VaultClipboard &) = delete;

    /// Puts `contents` on the clipboard as the owned copy, every representation marked, and schedules its removal.
    /// Empty text changes nothing and answers false; a failed write leaves the clipboard empty, owns nothing and
    /// answers false.
    bool copy(const VaultClipboardContents &contents);
    /// A copy of plain text only (the private space's text fields).
    bool copy(const QString &text) { return copy(VaultClipboardContents{text, QString()}); }
    /// Cancels the scheduled removal and empties the clipboard when it still holds the owned copy; afterwards
    /// nothing is owned. Never fails.
    void clearOwnedContents();

    /// Whether a copy is owned and its removal pending.
    bool ownsCopy() const { return m_ownedToken.has_value(); }

    /// A schedule on `QTimer::singleShot`.
    static Schedule timerSchedule();

private:
    std::unique_ptr<VaultClipboardBackend> m_backend;
    Schedule m_schedule;
    std::optional<QString> m_ownedToken;
    /// Bumped by every write and every clear, so a clean-up scheduled for an older copy does nothing.
    std::shared_ptr<int> m_generation = std::make_shared<int>(0);
    std::function<void()> m_cancelCleanup;
};

} // namespace QuorvelDarireri
