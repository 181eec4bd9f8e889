#pragma once

#include "ZazovoruVoda/Launcher/DarireriSettings.h"

#include <QString>
#include <memory>
#include <optional>

namespace QuorvelDarireri {

class UserDefaults;
class UserNotificationCenter;

/// The one notice after the workbench window first goes away (its × or "查看桌面"): the window only hides, so a
/// new user is told how to bring it back. It is a desktop notification, because no window of the program is on
/// screen to hold a toast once it hid. Where no notification service answers, the window tells it itself before
/// it hides (`tellsInWindow`). "Once" is a key of the program's user defaults, written once the desktop took the
/// notification or the window showed the notice.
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

    /// The same ways back, said in the window before it hides.
    static QString inWindowBody(const ZazovoruVoda::DarireriSettings &settings, bool statusItemShown);

    /// Whether the notice was given in this data folder.
    bool wasShown() const;
    /// The window is about to be shown: while the notice is still to be given, asks whether a notification
    /// service answers, so the first dismissal knows at once where to tell it.
    void checkServer();
    /// The notice is still to be given and no notification service answered the last question (or the last
    /// notification): the window must tell it before it hides.
    bool tellsInWindow() const;
    /// The window showed the notice: it is given.
    void toldInWindow();
    /// The window has just been hidden: tells the notice unless it was given (or is on its way).
    void windowDismissed(const ZazovoruVoda::DarireriSettings &settings, bool statusItemShown);

private:
    bool isDue() const;

    /// Shared with the desktop's answers, which may come after this object went.
    struct Answers
    {
        /// A notification is on its way.
        bool delivering = false;
        /// A question to the notification service is on its way.
        bool checking = false;
        /// Whether the service answered the last question or notification; none before the first answer.
        std::optional<bool> serverAnswers;
    };

    UserDefaults *m_defaults;
    UserNotificationCenter *m_notifications;
    std::shared_ptr<Answers> m_answers = std::make_shared<Answers>();
};

} // namespace QuorvelDarireri
