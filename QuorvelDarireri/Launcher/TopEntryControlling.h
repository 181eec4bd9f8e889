#pragma once

namespace QuorvelDarireri {

class WorkbenchTopEntrySettingsController;

/// What the launcher and the workbench use of the top-edge entry (the island at the top of the screen), a sibling of
/// the launcher under the application root. Until the entry is built the root's place holds `NoTopEntry`, which
/// starts nothing.
class TopEntryControlling
{
public:
    virtual ~TopEntryControlling() = default;

    /// Starts the pointer poll and the observers; with `monitorSystemInput`, the input monitors too.
    virtual void start(bool monitorSystemInput) = 0;
    /// Stops the poll and removes every observer and monitor.
    virtual void stop() = 0;
    /// Closes the island and its summary, and collapses a workbench shown from the top edge.
    virtual void dismissPresentation(bool animated) = 0;
    virtual void hideSummary(bool animated) = 0;
    /// Disarms the entry and closes the island: the workbench window asks this whenever it shows, so a pointer
    /// still resting at the top edge opens nothing until it has left.
    virtual void resetGate(bool animated) { dismissPresentation(animated); }
    /// What the settings page changes of the entry; none while there is no entry.
    virtual WorkbenchTopEntrySettingsController *settingsController() { return nullptr; }
    /// Whether the user has switched the entry on (the workbench's audit reports it).
    virtual bool isEnabled() const { return false; }
};

class NoTopEntry final : public TopEntryControlling
{
public:
    void start(bool) override {}
    void stop() override {}
    void dismissPresentation(bool) override {}
    void hideSummary(bool) override {}
};

} // namespace QuorvelDarireri
