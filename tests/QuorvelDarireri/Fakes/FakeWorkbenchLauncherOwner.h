/*
 * Plays the launcher's side of the workbench for a test, which sets the public fields as answers
 * and reads the log afterwards. Settings changes, including the opacity one, meet in a single
 * method that either refuses with an error text or applies the change and then notifies. Quit and
 * update steps do no work of their own: they log their name and return a preset answer, or run or
 * keep the callback they were given. Plain getters stay out of the log, so polling them does not
 * disturb an assertion on call order.
 */
#pragma once

#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <functional>
#include <string>
#include <vector>

namespace QuorvelDarireri {

/// A launcher controller as the workbench model sees it: settings in memory, every call recorded by name.
class FakeWorkbenchLauncherOwner final : public WorkbenchLauncherOwner
{
public:
    explicit FakeWorkbenchLauncherOwner(std::filesystem::path folder = {}) : folder(std::move(folder)) {}

    // Returns a reference to the live object, so a caller holding it sees later changes without
    // asking again.
    const ZazovoruVoda::DarireriSettings &settings() const override { return currentSettings; }
    std::filesystem::path configurationFolder() const override { return folder; }
    bool updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change) override
    {
        calls.push_back("updateSettings");
        // A refusal returns before `change` runs: the settings stay as they were, no notice goes
        // out, and the attempt is still logged.
        if (refuseSettings) {
            saveError = "设置未保存";
            return false;
        }
        // Applied before the notice, so a callback that reads `settings` already sees the new
        // values.
        change(currentSettings);
        if (onSettingsCommitted)
            onSettingsCommitted();
        return true;
    }
    bool setInterfaceOpacity(double opacity) override
    {
        calls.push_back("setInterfaceOpacity");
        // Both ends are accepted. 0.7 logs "setInterfaceOpacity" and then "updateSettings"; 0.95
        // logs only the first and changes nothing.
        if (opacity < 0.5 || opacity > 0.9)
            return false;
        return updateSettings([opacity](ZazovoruVoda::DarireriSettings &settings) { settings.glassOpacity = opacity; });
    }
    std::optional<std::string> lastSaveError() const override { return saveError; }
    std::optional<std::string> storageProblem() const override { return problem; }
    void setStatusItemVisible(bool visible) override
    {
        calls.push_back(visible ? "statusItem:shown" : "statusItem:hidden");
    }
    void refreshPanelIfVisible() override { calls.push_back("refreshPanelIfVisible"); }
    void rebuildContent() override { calls.push_back("rebuildContent"); }
    void showDarireri() override { calls.push_back("showDarireri"); }
    void showAbout() override { calls.push_back("showAbout"); }
    // Counted apart from `calls`, so hiding the panel does not show up in an expected call
    // sequence.
    void hidePanel() override { ++panelHides; }
    void setWorkbenchActivationPolicy(bool regular) override
    {
        calls.push_back(regular ? "policy:regular" : "policy:accessory");
    }
    bool resolveUnsavedChangesBeforeQuit() override
    {
        calls.push_back("resolveUnsavedChangesBeforeQuit");
        return mayQuit;
    }
    void cancelPendingSystemTermination() override { calls.push_back("cancelPendingSystemTermination"); }
    void finishTermination() override { calls.push_back("finishTermination"); }
    void reportFailedQuitPreparation(const QString &message) override
    {
        calls.push_back("reportFailedQuitPreparation");
        failureReports.push_back(message);
    }
    bool preparingUpdateRelaunch() const override { return updateRelaunch; }
    void prepareUpdateForTermination(std::function<void()> completion) override
    {
        calls.push_back("prepareUpdateForTermination");
        // When held, the test must invoke the stored completion itself, and a second held hand-off
        // replaces the first. Otherwise the completion runs before this method returns.
        if (holdUpdateHandOff)
            pendingUpdateCompletion = std::move(completion);
        else
            completion();
    }
    void openWorkbench(std::optional<ZazovoruVoda::WorkbenchRoute>) override { calls.push_back("openWorkbench"); }
    bool holdsInput() const override { return inputHeld; }
    // Leaves no log entry; a test checks the flag itself.
    void setPreparingUpdateRelaunch(bool preparing) override { updateRelaunch = preparing; }
    void terminate() override { calls.push_back("terminate"); }

    std::filesystem::path folder;
    ZazovoruVoda::DarireriSettings currentSettings;
    /// Called after every accepted settings change (a test posts the configuration-changed notice from here).
    std::function<void()> onSettingsCommitted;
    bool refuseSettings = false;
    std::optional<std::string> saveError;
    std::optional<std::string> problem;
    bool mayQuit = true;
    int panelHides = 0;
    bool updateRelaunch = false;
    bool inputHeld = false;
    /// Keeps the update hand-off's completion in `pendingUpdateCompletion` instead of calling it.
    bool holdUpdateHandOff = false;
    std::function<void()> pendingUpdateCompletion;
    std::vector<std::string> calls;
    /// The sentences of `reportFailedQuitPreparation`, oldest first.
    std::vector<QString> failureReports;
};

} // namespace QuorvelDarireri
