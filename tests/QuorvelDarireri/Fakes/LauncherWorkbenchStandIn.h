#pragma once

#include "QuorvelDarireri/Launcher/ModulelessWorkbench.h"

namespace QuorvelDarireriTests {

/// The workbench seen from the launcher when only its quitting flag and the number of times it was shown matter.
class LauncherWorkbenchStandIn final : public QuorvelDarireri::ModulelessWorkbench
{
public:
    bool quitting = false;
    /// A sheet or in-window modal is up.
    bool modal = false;
    int shows = 0;

    void show(std::optional<ZazovoruVoda::WorkbenchRoute>, std::optional<ZazovoruVoda::WorkbenchSettingsTab>) override
    {
        ++shows;
    }
    void showWindow() override {}
    bool isQuitting() const override { return quitting; }
    bool presentsModal() const override { return modal; }
};

} // namespace QuorvelDarireriTests
