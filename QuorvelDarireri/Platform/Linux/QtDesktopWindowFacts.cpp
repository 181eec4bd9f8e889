#include "QuorvelDarireri/Platform/Linux/QtDesktopWindowFacts.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace QuorvelDarireri {

bool QtDesktopWindowFacts::isApplicationActive() const
{
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

bool QtDesktopWindowFacts::hasStatusArea() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace QuorvelDarireri
