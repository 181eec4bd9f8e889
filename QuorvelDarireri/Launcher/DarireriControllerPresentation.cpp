#include "QuorvelDarireri/Launcher/DarireriController.h"

#include "QuorvelDarireri/Editors/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"

namespace QuorvelDarireri {

// The smallest presentation that keeps the launch and search rules whole until the panel's own presentation
// replaces these bodies: the epoch moves with every show and hide, and the panel comes and goes.

void DarireriController::showToast(const std::string &, bool, std::function<void()>) {}

void DarireriController::restoreKeyFocus() {}

void DarireriController::rebuildContent() {}

void DarireriController::show()
{
    if (isQuitting())
        return;
    const bool cardOpen = editing && (editing->hasEditorPanel() || editing->showsOverlay());
    if (panel && !panel->isVisible() && !cardOpen && !draft) {
        const auto &settings = m_configuration.settings;
        searchView = !settings.actionsEnabled ||
                     (settings.defaultView == ZazovoruVoda::DarireriDefaultView::applications &&
                      settings.applicationsEnabled);
        textMode = settings.defaultSearchInputMode == ZazovoruVoda::SearchInputMode::text;
        query.clear();
        selection.reset();
        keyboardSelectionVisible = false;
        verticalSelectedIndex = 0;
        verticalScrollOrigin = QPointF();
    }
    ++launchEpoch;
    launchPending = false;
    rebuildContent();
    if (panel) {
        panel->show();
        panel->raise();
        panel->activateWindow();
    }
    restoreKeyFocus();
    scanApplications(false);
}

void DarireriController::hide(bool)
{
    if (!panel || !panel->isVisible() || pickerActive)
        return;
    ++launchEpoch;
    launchPending = false;
    panel->hide();
}

void DarireriController::enterApplicationsView(std::optional<bool> mode)
{
    if (draft || !m_configuration.settings.applicationsEnabled)
        return;
    searchView = true;
    textMode = mode.value_or(m_configuration.settings.defaultSearchInputMode == ZazovoruVoda::SearchInputMode::text);
    rebuildContent();
    restoreKeyFocus();
}

} // namespace QuorvelDarireri
