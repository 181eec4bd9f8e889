#pragma once

#include "QuorvelDarireri/Launcher/LauncherSiblings.h"

#include <functional>
#include <memory>

namespace QuorvelDarireri {

/// The places the launcher's siblings live in: each made on first use by its factory, or by a stand-in that does
/// nothing when there is none. The application root keeps one set; a launcher made without a root (a test, a
/// self-check) keeps its own.
class LauncherSiblingSlots final : public LauncherSiblings
{
public:
    /// What each place is made with: what the sibling may ask of the launcher, never the launcher itself. The
    /// root's factories also capture what it hands every sibling (the services, the one set of modules).
    struct Factories
    {
        WorkbenchFactory workbench;
        std::function<std::unique_ptr<AppUpdateControlling>()> updates;
        std::function<std::unique_ptr<TopEntryControlling>(std::shared_ptr<WorkbenchLauncherOwner> launcher)> topEntry;
        std::function<std::unique_ptr<MiniWindowControlling>(std::shared_ptr<WorkbenchLauncherOwner> launcher)> mini;
    };

    explicit LauncherSiblingSlots(Factories factories);
    ~LauncherSiblingSlots() override;
    LauncherSiblingSlots(const LauncherSiblingSlots &) = delete;
    LauncherSiblingSlots &operator=(const LauncherSiblingSlots &) = delete;

    void attachLauncher(std::shared_ptr<WorkbenchLauncherOwner> launcher) override;
    /// What the launcher attached; none before and after it.
    const std::shared_ptr<WorkbenchLauncherOwner> &launcher() const { return m_launcher; }

    WorkbenchWindowControlling *workbench() const override { return m_workbench.get(); }
    WorkbenchWindowControlling &makeWorkbench(const WorkbenchFactory &factory) override;
    void replaceWorkbench(std::unique_ptr<WorkbenchWindowControlling> workbench) override;
    AppUpdateControlling &updates() override;
    void replaceUpdates(std::unique_ptr<AppUpdateControlling> updates) override;
    TopEntryControlling *topEntry() const override { return m_topEntry.get(); }
    TopEntryControlling &makeTopEntry() override;
    MiniWindowControlling &mini() override;
    void releaseForLauncher() override;

private:
    Factories m_factories;
    std::shared_ptr<WorkbenchLauncherOwner> m_launcher;
    std::unique_ptr<WorkbenchWindowControlling> m_workbench;
    std::unique_ptr<MiniWindowControlling> m_mini;
    std::unique_ptr<TopEntryControlling> m_topEntry;
    std::unique_ptr<AppUpdateControlling> m_updates;
};

} // namespace QuorvelDarireri
