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

void DarireriController::setShortcutRecording(WorkbenchShortcutRecording *recording)
{
    workbenchShortcutRecorder = recording;
}

DarireriControllerTesting DarireriController::testing()
{
    return DarireriControllerTesting(*this);
}

void DarireriControllerTesting::setPanel(decltype(DarireriController::panel) value)
{
    m_launcher.panel = std::move(value);
}

void DarireriControllerTesting::setBackground(decltype(DarireriController::background) value)
{
    m_launcher.background = std::move(value);
}

void DarireriControllerTesting::setContent(decltype(DarireriController::content) value)
{
    m_launcher.content = std::move(value);
}

void DarireriControllerTesting::setLastSize(QSizeF value)
{
    m_launcher.state().setLastSize(std::move(value));
}

void DarireriControllerTesting::setHoverLabel(decltype(DarireriController::hoverLabel) value)
{
    m_launcher.hoverLabel = std::move(value);
}

void DarireriControllerTesting::setHotKey(decltype(DarireriController::hotKey) &&value)
{
    m_launcher.hotKey = std::move(value);
}

void DarireriControllerTesting::setCatalog(decltype(DarireriController::catalog) &&value)
{
    m_launcher.catalog = std::move(value);
}

void DarireriControllerTesting::setDarireri(decltype(DarireriController::darireri) &&value)
{
    m_launcher.darireri = std::move(value);
}

void DarireriControllerTesting::setEditing(decltype(DarireriController::editing) &&value)
{
    m_launcher.editing = std::move(value);
}

void DarireriControllerTesting::setAlertSound(decltype(DarireriController::alertSound) value)
{
    m_launcher.alertSound = std::move(value);
}

void DarireriControllerTesting::setBindingHotKeys(decltype(DarireriController::bindingHotKeys) &&value)
{
    m_launcher.bindingHotKeys = std::move(value);
}

void DarireriControllerTesting::setCommandRunner(decltype(DarireriController::commandRunner) &&value)
{
    m_launcher.commandRunner = std::move(value);
}

} // namespace QuorvelDarireri
