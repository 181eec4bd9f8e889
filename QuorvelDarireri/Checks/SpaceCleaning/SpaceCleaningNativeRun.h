#pragma once

// The run state of the cleaning page suite, shared by the run's frame and its stretches.

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeFixtures.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <QSize>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>

namespace ZazovoruVoda {
class FakeCalendarSystem;
class FakeReminderNotifications;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class CalendarModel;
class DarireriController;
class SpaceCleaningModel;
class SpaceCleaningModule;
class WorkbenchAppModel;
class WorkbenchWindowController;

struct SpaceCleaningViewport
{
    const char *name;
    QSize size;
};
inline constexpr SpaceCleaningViewport kSpaceCleaningViewports[] = {
    {"window", QSize(1120, 758)}, {"compact", QSize(900, 620)}, {"large", QSize(1728, 978)}};

struct SpaceCleaningNativeRun
{
    SpaceCleaningNativeRun(CheckCounts &counts, QStringList arguments);
    ~SpaceCleaningNativeRun();

    CheckCounts &counts;
    QStringList arguments;
    /// The unresolved workspace "quorvel-space-native-<UUID>" and its resolved form R; H = R/Home.
    std::filesystem::path unresolvedRoot;
    std::filesystem::path fixtureRoot;
    std::filesystem::path home;
    /// Held for the whole run, so that a neighbour run's pruning leaves this workspace alone however long it takes.
    SpaceCleaningCheckLock workspaceLock;
    std::optional<SpaceCleaningCheckEvidence> evidence;

    std::unique_ptr<SpaceCleaningFixtureTrash> trash;
    std::unique_ptr<ZazovoruVoda::SerialExecutor> work;
    std::unique_ptr<ZazovoruVoda::SerialExecutor> projection;
    std::shared_ptr<SpaceCleaningModule> cleaning;
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> calendarSystem;
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> calendarNotifications;
    std::shared_ptr<CalendarModel> calendar;
    std::unique_ptr<DarireriController> launcher;
    WorkbenchWindowController *windowController = nullptr;
    WorkbenchAppModel *appModel = nullptr;

    void record(bool passed, const QString &title) { counts.record(passed, title); }
    SpaceCleaningModel &model() const;
    QWidget *window() const;
    /// The content view, the root of every lookup.
    QWidget *root() const;
    /// Sets the window's content size.
    void setContentSize(QSize size);
    /// Writes an owned-view image of the content view into the evidence folder; throws SpaceCleaningFixtureError.
    void image(const QString &name);
    /// Runs the event loop until the model's scan, transaction or projection has finished.
    void waitUntilIdle();
    std::filesystem::path evidenceFolder() const { return evidence ? evidence->url() : std::filesystem::path(); }
};

/// The stretches after the window is presented, in their fixed order.
void spaceCleaningPreparationStretch(SpaceCleaningNativeRun &run);
void spaceCleaningScanAndResultsStretch(SpaceCleaningNativeRun &run);
void spaceCleaningTransactionStretch(SpaceCleaningNativeRun &run);

} // namespace QuorvelDarireri
