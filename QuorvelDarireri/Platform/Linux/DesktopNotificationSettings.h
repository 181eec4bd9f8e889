#pragma once

#include <QStringList>
#include <functional>

namespace QuorvelDarireri {

/// The notification page of this desktop's settings program: GNOME's `gnome-control-center notifications`, else
/// KDE's `systemsettings kcm_notifications`, looked up once in `searchPaths` (the PATH when empty). None when
/// neither is installed, so that pages hide the link instead of offering one that opens nothing.
std::function<void()> desktopNotificationSettingsOpener(const QStringList &searchPaths = {});

} // namespace QuorvelDarireri
