#include "QuorvelDarireri/Platform/Linux/DesktopNotificationSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace QuorvelDarireri {

std::function<void()> desktopNotificationSettingsOpener(const QStringList &searchPaths)
{
    const struct
    {
        const char *program;
        const char *page;
    } kSettingsPrograms[] = {{"gnome-control-center", "notifications"}, {"systemsettings", "kcm_notifications"}};
    for (const auto &settings : kSettingsPrograms) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(settings.program), searchPaths);
        if (path.isEmpty())
            continue;
        const QString page = QString::fromLatin1(settings.page);
        return [path, page] { QProcess::startDetached(path, {page}); };
    }
    return {};
}

} // namespace QuorvelDarireri
