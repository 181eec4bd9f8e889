#pragma once

#include "ZazovoruVoda/Launcher/DarireriSettings.h"

#include <QString>
#include <memory>

namespace QuorvelDarireri {

class UserDefaults;
class UserNotificationCenter;

/// The one notice after the workbench window first goes away (its × or "查看桌面"): the window only hides, so a
/// new user is told how to bring it back. It is a desktop notification, because no window of the program is on
/// screen to hold a toast. "Once" is a key of the program's user defaults, written only after the desktop took
/// the notification: a close while no notification service answers tells again at the next close.
class WorkbenchCloseNotice
{
public:
    /// The user-defaults key that records the notice as given.
    static constexpr const char *kShownKey = "QuorvelWorkbenchCloseNoticeShown";
    static inline const QString identifier = QStringLiteral("quorvel.workbench.close-notice");
    static inline const QString title = QStringLiteral("Quorvel 仍在后台运行");

    /// Without `defaults` nothing is remembered and nothing is told; without `notifications` nothing is told.
    WorkbenchCloseNotice(UserDefaults *defaults, UserNotificationCenter *notifications);

    /// The sentence naming the ways back as configured: the status item when the desktop shows it, the
    /// workbench's own hot key when one is set, and the launcher's hot key.
    static QString body(const ZazovoruVoda::DarireriSettings &settings, bool statusItemShown);

    /// Whether the notice was given in this data folder.
    bool wasShown() const;
    /// The window has just been hidden: tells the notice unless it was given (or is on its way).
    void windowDismissed(const ZazovoruVoda::DarireriSettings &settings, bool statusItemShown);

private:
    UserDefaults *m_defaults;
    UserNotificationCenter *m_notifications;
    /// A notification is on its way; shared with its completion, which may come after this object went.
    std::shared_ptr<bool> m_delivering = std::make_shared<bool>(false);
};

} // namespace QuorvelDarireri
