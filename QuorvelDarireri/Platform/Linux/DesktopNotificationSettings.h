#pragma once

#include "QuorvelDarireri/Platform/NotificationSettingsOpening.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace QuorvelDarireri {

/// The notification page of this desktop's settings program: GNOME's `gnome-control-center notifications`, else
/// KDE's `systemsettings kcm_notifications`, started detached.
class DesktopNotificationSettings final : public NotificationSettingsOpening
{
public:
    /// The settings program looked up once in `searchPaths` (the PATH when empty); none when neither is installed,
    /// so that pages hide the link instead of offering one that opens nothing.
    static std::unique_ptr<DesktopNotificationSettings> find(const QStringList &searchPaths = {});

    void open() override;

private:
    DesktopNotificationSettings(QString program, QString page);

    QString m_program;
    QString m_page;
};

} // namespace QuorvelDarireri
