#include "QuorvelDarireri/Launcher/ApplicationIconController.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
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

void DarireriController::Testing::setPanel(decltype(DarireriController::panel) value)
{
    m_launcher.panel = std::move(value);
}

void DarireriController::Testing::setBackground(decltype(DarireriController::background) value)
{
    m_launcher.background = std::move(value);
}

void DarireriController::Testing::setContent(decltype(DarireriController::content) value)
{
    m_launcher.content = std::move(value);
}

void DarireriController::Testing::setLastSize(decltype(DarireriController::lastSize) value)
{
    m_launcher.lastSize = std::move(value);
}

void DarireriController::Testing::setHoverLabel(decltype(DarireriController::hoverLabel) value)
{
    m_launcher.hoverLabel = std::move(value);
}

void DarireriController::Testing::setHotKey(decltype(DarireriController::hotKey) &&value)
{
    m_launcher.hotKey = std::move(value);
}

void DarireriController::Testing::setCatalog(decltype(DarireriController::catalog) &&value)
{
    m_launcher.catalog = std::move(value);
}

void DarireriController::Testing::setDarireri(decltype(DarireriController::darireri) &&value)
{
    m_launcher.darireri = std::move(value);
}

void DarireriController::Testing::setEditing(decltype(DarireriController::editing) &&value)
{
    m_launcher.editing = std::move(value);
}

void DarireriController::Testing::setAlertSound(decltype(DarireriController::alertSound) value)
{
    m_launcher.alertSound = std::move(value);
}

void DarireriController::Testing::setBindingHotKeys(decltype(DarireriController::bindingHotKeys) &&value)
{
    m_launcher.bindingHotKeys = std::move(value);
}

void DarireriController::Testing::setCommandRunner(decltype(DarireriController::commandRunner) &&value)
{
    m_launcher.commandRunner = std::move(value);
}

} // namespace QuorvelDarireri
