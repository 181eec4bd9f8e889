#pragma once

// What the navigation bar tests share: an application model on a fake launcher owner and a temporary folder, a
// clock the test steps for the bar's delayed work, and a host window in the workbench look.

#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fakes/FakeWorkbenchLauncherOwner.h"
#include "QuorvelDarireri/Fixtures/FakeAppUpdates.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "Support/TemporaryFolder.h"

#include <QWidget>
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace QuorvelDarireri::WorkbenchNavigationTesting {

/// Delayed tasks run only when the test moves the clock past their time, in the order they fall due.
class SteppedClock
{
public:
    std::function<void(std::chrono::milliseconds, std::function<void()>)> delayedCall()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> task) {
            m_pending.push_back({m_now + delay, m_sequence++, std::move(task)});
        };
    }

    void advance(std::chrono::milliseconds step)
    {
        const auto until = m_now + step;
        while (true) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending &a, const Pending &b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_pending.end() || next->due > until)
                break;
            Pending due = std::move(*next);
            m_pending.erase(next);
            m_now = due.due;
            due.task();
        }
        m_now = until;
    }

    std::size_t pendingCount() const { return m_pending.size(); }

private:
    struct Pending
    {
        std::chrono::milliseconds due;
        std::uint64_t sequence;
        std::function<void()> task;
    };
    std::chrono::milliseconds m_now{0};
    std::uint64_t m_sequence = 0;
    std::vector<Pending> m_pending;
};

/// A model on a fake owner whose configuration folder is a fresh temporary folder.
class ModelHarness
{
public:
    explicit ModelHarness(AppUpdateControlling *updates = nullptr) : owner(folder.path())
    {
        WorkbenchAppModelEnvironment environment;
        if (updates != nullptr)
            environment.updates = [updates] { return updates; };
        model = std::make_unique<WorkbenchAppModel>(&owner, workbenchRegistrations({}), false, environment);
    }

    /// The route changes elsewhere (a notification, a page button) and the model announces it.
    void showRoute(ZazovoruVoda::WorkbenchRoute route)
    {
        model->navigate(route);
        Q_EMIT model->navigationChanged();
    }

    /// The application's own reduce-motion switch, however the model takes it in (directly, or copied back from
    /// the launcher settings after the commit).
    void setAppReduceMotion(bool reduce)
    {
        owner.currentSettings.reduceMotion = reduce;
        model->setReduceMotion(reduce);
        model->configurationChanged();
        Q_EMIT model->lookChanged();
        Q_EMIT model->changed();
    }

    void setWindowVisible(bool visible)
    {
        model->setWindowVisible(visible);
        Q_EMIT model->changed();
    }

    ZazovoruVodaTests::TemporaryFolder folder;
    FakeWorkbenchLauncherOwner owner;
    std::unique_ptr<WorkbenchAppModel> model;
};

/// Puts a bar in a shown top-level host of the given width with the workbench environment applied.
inline void host(QWidget &window, QWidget *bar, int width, WorkbenchEnvironmentValues values = {})
{
    WorkbenchEnvironment::apply(&window, values);
    window.resize(width, bar->sizeHint().height());
    bar->setParent(&window);
    bar->setGeometry(0, 0, width, bar->sizeHint().height());
    window.show();
}

/// The two motion switches the bars honour: either one alone makes every change immediate.
struct MotionCase
{
    const char *name;
    bool system;
    bool application;
};
inline constexpr MotionCase kMotionCases[] = {
    {"motion on", false, false},
    {"system reduce motion", true, false},
    {"application reduce motion", false, true},
};

} // namespace QuorvelDarireri::WorkbenchNavigationTesting
