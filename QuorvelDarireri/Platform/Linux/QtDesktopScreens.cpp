#include "QuorvelDarireri/Platform/Linux/QtDesktopScreens.h"

#include <QGuiApplication>
#include <QScreen>

namespace QuorvelDarireri {

QtDesktopScreens::QtDesktopScreens(QObject *parent) : DesktopScreens(parent)
{
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (gui == nullptr)
        return;
    connect(gui, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watch(screen);
        Q_EMIT screenAdded();
    });
    connect(gui, &QGuiApplication::screenRemoved, this, &DesktopScreens::screenRemoved);
    connect(gui, &QGuiApplication::primaryScreenChanged, this, &DesktopScreens::mainScreenChanged);
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
}

void QtDesktopScreens::watch(QScreen *screen)
{
    for (auto signal : {&QScreen::geometryChanged, &QScreen::availableGeometryChanged})
        connect(screen, signal, this, &DesktopScreens::areasChanged);
}

std::vector<DesktopScreen> QtDesktopScreens::screens() const
{
    std::vector<DesktopScreen> attached;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary == nullptr)
        return attached;
    attached.push_back({primary->geometry(), primary->availableGeometry()});
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != primary)
            attached.push_back({screen->geometry(), screen->availableGeometry()});
    return attached;
}

} // namespace QuorvelDarireri
