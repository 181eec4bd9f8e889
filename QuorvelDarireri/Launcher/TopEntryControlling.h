#pragma once

namespace QuorvelDarireri {

/// What the launcher controller uses of the top-edge entry (the island at the top of the screen). Until the entry
/// is built the launcher makes `NoTopEntry`, which starts nothing.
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
