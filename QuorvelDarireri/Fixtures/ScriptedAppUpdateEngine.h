#pragma once

#include "QuorvelDarireri/Updates/AppUpdateEngine.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// The one scriptable update engine of the tests and the self-checks. It reaches no network: `start` fails with
/// `startError` when one is set, each session command is kept in `calls` ("start", "userCheck",
/// "informationCheck") and marks a session running until `endSession`, and every change of the two facts is told
/// to the observers still held.
class ScriptedAppUpdateEngine final : public AppUpdateEngine
{
public:
    std::optional<AppUpdateError> startError;
    std::vector<std::string> calls;

    bool canCheckForUpdates() const override { return m_canCheck && (!m_session || m_checkableDuringSession); }
    bool sessionInProgress() const override { return m_session; }
    std::optional<AppUpdateError> start() override
    {
        calls.push_back("start");
        return startError;
    }
    void startUserCheck() override { beginSession("userCheck"); }
    void startInformationCheck() override { beginSession("informationCheck"); }
    std::shared_ptr<void> observe(std::function<void()> changed) override
    {
        auto handle = std::make_shared<std::function<void()>>(std::move(changed));
        m_observers.push_back(handle);
        return handle;
    }

    int sessions(const std::string &kind) const { return int(std::count(calls.begin(), calls.end(), kind)); }
    void endSession()
    {
        m_session = false;
        m_checkableDuringSession = false;
        tell();
    }
    void setCanCheck(bool canCheck)
    {
        m_canCheck = canCheck;
        tell();
    }
    /// Says it could check again while its session still runs, as an engine may once its offer is on screen;
    /// until the session ends.
    void reportCheckableDuringSession()
    {
        m_checkableDuringSession = true;
        tell();
    }

private:
    void beginSession(const char *kind)
    {
        calls.push_back(kind);
        m_session = true;
        tell();
    }
    void tell()
    {
        for (const auto &weak : m_observers) {
            if (const auto observer = weak.lock())
                (*observer)();
        }
    }

    bool m_canCheck = true;
    bool m_session = false;
    bool m_checkableDuringSession = false;
    std::vector<std::weak_ptr<std::function<void()>>> m_observers;
};

} // namespace QuorvelDarireri
