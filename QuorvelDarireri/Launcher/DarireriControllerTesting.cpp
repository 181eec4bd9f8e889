/*
 * Replaces the views, services and remembered size of a launcher controller from outside by
 * writing into the controller's own members. A caller gets the handle from testing() and calls its
 * setters; each replaces just the stored value, so objects already built on the old one are not
 * told here. Views go into m_views and services into m_services, while the size goes through
 * state(). installPanelViews uses these setters to put three connected views in place at once.
 */
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"

#include "QuorvelDarireri/Launcher/ApplicationIconController.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/WorkbenchShortcutRecording.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/SystemServices/TargetDarireri.h"

#include <QLabel>
#include <QScrollArea>
#include <utility>

namespace QuorvelDarireri {

// Stores the pointer as given, null included, and takes no ownership of it here.
void DarireriController::setShortcutRecording(WorkbenchShortcutRecording *recording)
{
    m_services.workbenchShortcutRecorder = recording;
}

// The handle holds a reference to this controller and must not outlive it; handles from several
// calls act on the same members.
DarireriControllerTesting DarireriController::testing()
{
    return DarireriControllerTesting(*this);
}

void DarireriControllerTesting::setPanel(decltype(LauncherViews::panel) value)
{
    m_launcher.m_views.panel = std::move(value);
}

void DarireriControllerTesting::setBackground(decltype(LauncherViews::background) value)
{
    m_launcher.m_views.background = std::move(value);
}

void DarireriControllerTesting::setContent(decltype(LauncherViews::content) value)
{
    m_launcher.m_views.content = std::move(value);
}

// The backdrop starts without a parent and is handed to the panel, and the surface is then made on
// the backdrop. All three get 1080 by 560 by hand, so their sizes agree before anything is shown.
DarireriPanel *DarireriControllerTesting::installPanelViews()
{
    auto *panel = new DarireriPanel();
    auto *backdrop = new BackdropView(QRect(0, 0, 1080, 560), false, nullptr);
    panel->setContentView(backdrop);
    panel->resize(1080, 560);
    setPanel(panel);
    setBackground(backdrop);
    auto *surface = new DarireriContentSurface(backdrop);
    surface->setGeometry(0, 0, 1080, 560);
    setContent(surface);
    return panel;
}

void DarireriControllerTesting::setLastSize(QSizeF value)
{
    m_launcher.state().setLastSize(std::move(value));
}

void DarireriControllerTesting::setHoverLabel(decltype(LauncherViews::hoverLabel) value)
{
    m_launcher.m_views.hoverLabel = std::move(value);
}

// The rvalue parameter makes the caller give its value up: it takes a temporary or a std::move.
void DarireriControllerTesting::setHotKey(decltype(LauncherServices::hotKey) &&value)
{
    m_launcher.m_services.hotKey = std::move(value);
}

void DarireriControllerTesting::setCatalog(decltype(LauncherServices::catalog) &&value)
{
    m_launcher.m_services.catalog = std::move(value);
}

void DarireriControllerTesting::setDarireri(decltype(LauncherServices::darireri) &&value)
{
    m_launcher.m_services.darireri = std::move(value);
}

void DarireriControllerTesting::setEditing(decltype(LauncherViews::editing) &&value)
{
    m_launcher.m_views.editing = std::move(value);
}

void DarireriControllerTesting::setAlertSound(decltype(LauncherServices::alertSound) value)
{
    m_launcher.m_services.alertSound = std::move(value);
}

void DarireriControllerTesting::setBindingHotKeys(decltype(LauncherServices::bindingHotKeys) &&value)
{
    m_launcher.m_services.bindingHotKeys = std::move(value);
}

void DarireriControllerTesting::setCommandRunner(decltype(LauncherServices::commandRunner) &&value)
{
    m_launcher.m_services.commandRunner = std::move(value);
}

// Moves the member out instead of copying it, so the controller keeps a moved-from runner until
// setCommandRunner puts another in.
decltype(LauncherServices::commandRunner) DarireriControllerTesting::takeCommandRunner()
{
    return std::move(m_launcher.m_services.commandRunner);
}

} // namespace QuorvelDarireri
