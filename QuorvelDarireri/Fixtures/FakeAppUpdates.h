#pragma once

#include "QuorvelDarireri/Updates/AppUpdateControlling.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The one scriptable update controller of the tests, the self-checks and the benchmarks. It checks nothing: every
/// call is kept in `calls` ("choosing" or "not choosing", "startSchedule", "backgroundCheck", "checkForUpdatesNow",
/// "showUpdates") and handed to `onCall`; it asks for the mode choice while `modeChoiceNeeded` holds; `publish`
/// changes the state its update entry shows, tells every observer still held and announces `stateChanged`. With
/// `holdsTermination` its share of a quit never finishes by itself: the completion waits in `heldTermination`. It
/// shows no update view.
class FakeAppUpdates final : public AppUpdateControlling
{
public:
    bool modeChoiceNeeded = false;
    bool holdsTermination = false;
    std::function<void(const std::string &call)> onCall;

    std::vector<std::string> calls;
    std::function<void()> heldTermination;
    /// The version the running build reports, as a packaged build has one.
    std::string running = "0.1.0";

    bool needsModeChoice() const override { return modeChoiceNeeded; }
    void setChoosingUpdateMode(bool choosing) override { record(choosing ? "choosing" : "not choosing"); }
    void startSchedule() override { record("startSchedule"); }
    void backgroundCheck() override { record("backgroundCheck"); }
    void checkForUpdatesNow() override { record("checkForUpdatesNow"); }
    void showUpdates() override { record("showUpdates"); }

    void prepareForTermination(std::function<void()> completion) override
    {
        if (holdsTermination)
            heldTermination = std::move(completion);
        else if (completion)
            completion();
    }

    std::string runningVersion() const override { return running; }
    AppUpdatePhase phase() const override { return m_phase; }
    std::optional<std::string> releaseVersion() const override { return m_version; }
    std::shared_ptr<void> observeState(std::function<void()> observer) override
    {
        auto handle = std::make_shared<std::function<void()>>(std::move(observer));
        m_observers.push_back(handle);
        return handle;
    }

    void publish(AppUpdatePhase phase, std::optional<std::string> version)
    {
        m_phase = phase;
        m_version = std::move(version);
        for (const auto &weak : m_observers) {
            if (const auto observer = weak.lock())
                (*observer)();
        }
        Q_EMIT stateChanged();
    }

private:
    void record(const std::string &call)
    {
        calls.push_back(call);
        if (onCall)
            onCall(call);
    }

    AppUpdatePhase m_phase = AppUpdatePhase::idle;
    std::optional<std::string> m_version;
    std::vector<std::weak_ptr<std::function<void()>>> m_observers;
};

} // namespace QuorvelDarireri
