#pragma once

// What the benchmarks of the real workbench window share: the launcher as the window sees it, its settings in
// memory and every request to the launcher answered at once, and the window's surroundings on the benchmark machine.

#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/FakeDesktopWindowFacts.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Launcher/DarireriSettings.h"
#include "ZazovoruVoda/Workbench/WorkbenchRoute.h"

#include <QString>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace QuorvelBench {

/// The launcher as the workbench sees it, with its settings in memory.
class WorkbenchBenchOwner final : public QuorvelDarireri::WorkbenchLauncherOwner
{
public:
    explicit WorkbenchBenchOwner(std::filesystem::path folder) : m_folder(std::move(folder)) {}
    const ZazovoruVoda::DarireriSettings &settings() const override { return m_settings; }
    std::filesystem::path configurationFolder() const override { return m_folder; }
    bool updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change) override
    {
        change(m_settings);
        return true;
    }
    bool setInterfaceOpacity(double) override { return true; }
    void showAbout() override {}
    void hidePanel() override {}
    std::optional<std::string> lastSaveError() const override { return std::nullopt; }
    std::optional<std::string> storageProblem() const override { return std::nullopt; }
    void setStatusItemVisible(bool) override {}
    void showDarireri() override {}
    void setWorkbenchActivationPolicy(bool) override {}
    bool resolveUnsavedChangesBeforeQuit() override { return true; }
    void cancelPendingSystemTermination() override {}
    void finishTermination() override {}
    void reportFailedQuitPreparation(const QString &) override {}
    bool preparingUpdateRelaunch() const override { return false; }
    void prepareUpdateForTermination(std::function<void()> completion) override { completion(); }
    void refreshPanelIfVisible() override {}
    void rebuildContent() override {}
    void openWorkbench(std::optional<ZazovoruVoda::WorkbenchRoute>) override {}
    bool holdsInput() const override { return false; }
    void setPreparingUpdateRelaunch(bool) override {}
    void terminate() override {}

private:
    std::filesystem::path m_folder;
    ZazovoruVoda::DarireriSettings m_settings;
};

/// The window's surroundings: no compositor, so that every frame draws the opaque window the benchmarks time.
inline QuorvelDarireri::WorkbenchWindowEnvironment workbenchBenchWindowEnvironment()
{
    QuorvelDarireri::WorkbenchWindowEnvironment environment;
    environment.screens = &QuorvelDarireri::displayScreens();
    environment.windowFacts = &QuorvelDarireri::withoutCompositor;
    return environment;
}

} // namespace QuorvelBench
