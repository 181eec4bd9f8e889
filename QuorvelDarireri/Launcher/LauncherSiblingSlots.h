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
    struct Factories
    {
        WorkbenchFactory workbench;
        std::function<std::unique_ptr<AppUpdateControlling>(DarireriController &)> updates;
        std::function<std::unique_ptr<TopEntryControlling>(DarireriController &)> topEntry;
    };

    explicit LauncherSiblingSlots(Factories factories);
    ~LauncherSiblingSlots() override;
    LauncherSiblingSlots(const LauncherSiblingSlots &) = delete;
    LauncherSiblingSlots &operator=(const LauncherSiblingSlots &) = delete;

    WorkbenchWindowControlling *workbench() const override { return m_workbench.get(); }
    WorkbenchWindowControlling &makeWorkbench(DarireriController &launcher, const WorkbenchFactory &factory) override;
    void replaceWorkbench(std::unique_ptr<WorkbenchWindowControlling> workbench) override;
    AppUpdateControlling &updates(DarireriController &launcher) override;
    void replaceUpdates(std::unique_ptr<AppUpdateControlling> updates) override;
    TopEntryControlling *topEntry() const override { return m_topEntry.get(); }
    TopEntryControlling &makeTopEntry(DarireriController &launcher) override;
    void releaseForLauncher() override;

private:
    Factories m_factories;
    std::unique_ptr<WorkbenchWindowControlling> m_workbench;
    std::unique_ptr<TopEntryControlling> m_topEntry;
    std::unique_ptr<AppUpdateControlling> m_updates;
};

} // namespace QuorvelDarireri
