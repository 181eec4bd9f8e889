#pragma once

#include "QuorvelDarireri/Launcher/ModulelessWorkbench.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireriTests {

/// A workbench window and its application model for launcher controller tests: the quit confirmation and the
/// quit preparation are steps the test takes (`acceptQuit`, `cancelQuit`, `finishPreparation`), and every show
/// is recorded with its route and tab.
class FakeWorkbenchWindowController final : public QuorvelDarireri::ModulelessWorkbench
{
public:
    explicit FakeWorkbenchWindowController(std::shared_ptr<QuorvelDarireri::WorkbenchLauncherOwner> owner)
        : m_owner(std::move(owner))
    {
    }

    using Show =
        std::pair<std::optional<ZazovoruVoda::WorkbenchRoute>, std::optional<ZazovoruVoda::WorkbenchSettingsTab>>;
    std::vector<Show> shows;
    int quitRequests = 0;
    int systemQuits = 0;
    int shutdowns = 0;
    std::vector<QString> vaultLocks;
    bool quitting = false;
    bool confirming = false;
    bool sheet = false;
    bool modal = false;
    bool vaultSaves = true;
    bool passwordChangePending = false;

    void show(std::optional<ZazovoruVoda::WorkbenchRoute> route,
              std::optional<ZazovoruVoda::WorkbenchSettingsTab> settingsTab) override
    {
        shows.emplace_back(route, settingsTab);
    }
    bool isQuitting() const override { return quitting; }
    bool requestQuit() override
    {
        ++quitRequests;
        if (quitting)
            return true;
        if (sheet || modal)
            return false;
        confirming = true;
        return true;
    }
    /// The user confirmed "退出 Quorvel？".
    void confirmQuit() override
    {
        if (quitting)
            return;
        if (!m_owner || !m_owner->resolveUnsavedChangesBeforeQuit()) {
            confirming = false;
            stateChanged();
            return;
        }
        quitting = true;
    }
    /// A termination signal's quit: counted, then confirmed as the user's would be.
    void confirmSystemQuit() override
    {
        ++systemQuits;
        confirmQuit();
    }
    void shutdown() override { ++shutdowns; }
    // The private space stands for the modules that lock: their save, their pending change, their page and locks.
    bool saveLockedModules() override { return vaultSaves; }
    bool hasPendingLockedModuleChange() const override { return passwordChangePending; }
    std::optional<ZazovoruVoda::WorkbenchRoute> lockedModulePage() const override
    {
        return ZazovoruVoda::WorkbenchRoute::vault;
    }
    void lockModules(const QString &reason) override { vaultLocks.push_back(reason); }

    /// The user answered the confirmation with "取消".
    void cancelQuit()
    {
        confirming = false;
        stateChanged();
    }
    /// The modules finished preparing for the quit.
    void finishPreparation()
    {
        confirming = false;
        if (m_owner)
            m_owner->finishTermination();
    }
    /// The preparation failed: the modules resume and the quit is given up.
    void failPreparation()
    {
        quitting = false;
        confirming = false;
        stateChanged();
    }

    bool isPresentingModal() const override { return modal; }
    bool activeWindowHasSheet() const override { return sheet; }
    bool confirmingQuit() const override { return confirming; }
    void showWindow() override { shows.emplace_back(std::nullopt, std::nullopt); }

private:
    void stateChanged()
    {
        if (!confirming && !quitting && m_owner)
            m_owner->cancelPendingSystemTermination();
    }

    std::shared_ptr<QuorvelDarireri::WorkbenchLauncherOwner> m_owner;
};

} // namespace QuorvelDarireriTests
