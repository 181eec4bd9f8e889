#pragma once

// The run state of the cleaning page suite, shared by the run's frame and its stretches.

#include "QuorvelDarireri/Checks/Harness/CheckIsolatedProgram.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeFixtures.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeNotificationSettings.h"
#include "QuorvelDarireri/Fixtures/QuietUsageSources.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"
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

class AIUsageModule;
class CalendarModel;
class DarireriController;
class DeviceStatusModule;
class SpaceCleaningModel;
class SpaceCleaningModule;
class WorkbenchAppModel;
class WorkbenchContextModel;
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

    std::unique_ptr<ZazovoruVoda::FakeSpaceCleaningFileOperator> trash;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> work;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> projection;
    std::shared_ptr<SpaceCleaningModule> cleaning;
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> calendarSystem;
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> calendarNotifications;
    /// The desktop's notification settings in the fixture: the notifications dialog offers its link, which opens
    /// nothing.
    FakeNotificationSettings calendarNotificationSettings;
    std::shared_ptr<CalendarModel> calendar;
    std::shared_ptr<WorkbenchContextModel> context;
    /// The AI usage page's model over switched-off sources in the fixture, with notifications that never reach
    /// the desktop: the shell checks hover its provider cards.
    FakeAIQuotaNotifications aiNotifications;
    std::shared_ptr<AIUsageModule> ai;
    /// The device module over the fixture's folder, with notifications that never reach the desktop: the
    /// cleaning page must never make it sample.
    FakeDeviceNotifications deviceNotifications;
    std::shared_ptr<DeviceStatusModule> device;
    /// The service-traffic and API-balance modules inside the fixture, services off.
    QuietUsageSources usageSources;
    /// The check's own program (an application root over no platform service) and its launcher.
    std::unique_ptr<CheckIsolatedProgram> program;
    DarireriController *launcher = nullptr;
    WorkbenchWindowController *windowController = nullptr;
    WorkbenchAppModel *appModel = nullptr;

    /// Handed from stretch to stretch: the two downloads the review checks found, the chrome frame before the
    /// detail pane opened, the batch of the Trash transaction and its first restorable record.
    std::optional<CleaningItemDisplay> installerItem;
    std::optional<CleaningItemDisplay> recordingItem;
    SpaceCleaningNativeLayout::Frame chromeFrame;
    std::optional<CleaningHistoryBatchDisplay> latestBatch;
    std::optional<CleaningHistoryItemDisplay> recoverableItem;

    void record(bool passed, const QString &title) { counts.record(passed, title); }
    /// Records each verdict in order under the prefix.
    void recordVerdicts(const QString &prefix, const SpaceCleaningNativeLayout::Verdicts &verdicts)
    {
        for (const auto &[passed, title] : verdicts)
            record(passed, prefix + title);
    }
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

inline QString viewportLabel(const SpaceCleaningViewport &viewport)
{
    return QString::fromLatin1(viewport.name);
}
/// The identifier's frame under the content view.
SpaceCleaningNativeLayout::Frame spaceCleaningFrame(const QString &identifier, QWidget *root);
/// Something exists at the path (a link counts as itself).
bool spaceCleaningPathExists(const std::filesystem::path &path);

/// The start page's six scope tiles and their short titles, in the scope groups' order.
QStringList spaceCleaningScopeTiles();
QStringList spaceCleaningScopeTitles();

/// An identifier with a record's or item's UUID in its upper-case text form appended.
QString spaceCleaningIdentifier(const char *prefix, const ZazovoruVoda::Uuid &id);

/// The stretches after the window is presented, in their fixed order.
void spaceCleaningShellStretch(SpaceCleaningNativeRun &run);
/// Inside the shell stretch, from the home page after the disk card's click: home geometry through the city modal,
/// the home cards, the calendar's day and the evidence of both pages at two sizes.
void spaceCleaningHomeStretch(SpaceCleaningNativeRun &run);
void spaceCleaningScopeEditorStretch(SpaceCleaningNativeRun &run);
void spaceCleaningPreparationStretch(SpaceCleaningNativeRun &run);
/// From the light start page: custom locations, the return to the global scope, the themes, and the first real scan,
/// whose results the next stretch reads.
void spaceCleaningHomeLocationStretch(SpaceCleaningNativeRun &run);
void spaceCleaningScanAndResultsStretch(SpaceCleaningNativeRun &run);
void spaceCleaningReviewStretch(SpaceCleaningNativeRun &run);
void spaceCleaningScrollingStretch(SpaceCleaningNativeRun &run);
void spaceCleaningPermanentStretch(SpaceCleaningNativeRun &run);
void spaceCleaningTransactionStretch(SpaceCleaningNativeRun &run);
void spaceCleaningPurgeAndRestoreStretch(SpaceCleaningNativeRun &run);

} // namespace QuorvelDarireri
