/*
 * Picks the first of two settings programs that is found and keeps its full path with its page;
 * `open` later starts exactly that pair without searching again.
 */
#include "QuorvelDarireri/Platform/Linux/DesktopNotificationSettings.h"

#include <QProcess>
#include <QStandardPaths>

namespace QuorvelDarireri {

std::unique_ptr<DesktopNotificationSettings> DesktopNotificationSettings::find(const QStringList &searchPaths)
{
    const struct
    {
        const char *program;
        const char *page;
    } kSettingsPrograms[] = {{"gnome-control-center", "notifications"}, {"systemsettings", "kcm_notifications"}};
    // Row order is the preference: with both programs installed, the first row wins.
    for (const auto &settings : kSettingsPrograms) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(settings.program), searchPaths);
        if (!path.isEmpty())
            return std::unique_ptr<DesktopNotificationSettings>(
                new DesktopNotificationSettings(path, QString::fromLatin1(settings.page)));
    }
    return nullptr;
}

DesktopNotificationSettings::DesktopNotificationSettings(QString program, QString page)
    : m_program(std::move(program)), m_page(std::move(page))
{
}

void DesktopNotificationSettings::open()
{
    // The page is passed as its own argument, not through a shell, and the program outlives this
    // process.
    QProcess::startDetached(m_program, {m_page});
}

} // namespace QuorvelDarireri
