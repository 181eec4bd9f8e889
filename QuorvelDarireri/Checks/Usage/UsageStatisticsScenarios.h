#pragma once

#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserBridgeInstaller.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>

namespace QuorvelDarireri {

class UsageConnectionManager;
class UsageStatisticsFixture;

/// A fixture step of a scenario that could not be done (the launcher's file could not be moved aside): the run
/// records it as one "isolated usage fixture: " failure and ends.
class UsageFixtureStepError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The usage UI scenario of the usage page's suite, one stretch a function, in the order the run calls them. Each
/// records its checks into `counts` and leaves the page where the next one starts.
namespace UsageStatisticsScenarios {

struct Run
{
    UsageStatisticsFixture &fixture;
    CheckCounts &counts;
    const QStringList &arguments;
    /// The program the connector kit and the native host are made for; none: this executable and the resources
    /// beside it.
    std::optional<ZazovoruVoda::ProviderUsageBrowserBridgeInstaller::Application> connector{};
    /// Runs after the export (with the kit folder) and after the first registration (with its host manifest).
    std::function<void(const std::filesystem::path &written)> afterConnectorWrite{};
    /// Runs once the manager has parked the new connection's draft to show a saved connection.
    std::function<void(UsageConnectionManager &)> afterDraftsParked{};
};

/// A render kept as an artifact (`writeFixtureRender`): only with an output folder, and then recorded as `title`.
void renderArtifact(Run &run, const QString &fileName, const QString &title);

/// The token history over the fixture's ledger: both tabs at three sizes, light then dark, then the record and month
/// pagers, the source filter and the page sizes (UsageTokenHistoryScenario.cpp).
void tokenHistory(Run &run);
/// The card heading (name and category tag on one row at 170 and 300 points) and the source icon's 32-point
/// footprint for three kinds of artwork, each in a small window of its own (UsageCardHeaderChecks.cpp).
void cardHeaders(Run &run);
/// The failed appearance save, then the card grid at three widths dark and light, then every card hidden.
void surfaceGrid(Run &run);
/// The empty page at four widths, its placeholder, the sources kept, the title, the token entrance, the AI card
/// order and the collection switches; ends with the connection manager opened from the overview.
void emptyStateAndSwitches(Run &run);
/// The open connection manager: its form's controls per service, its geometry at three widths in both looks, its
/// drafts and its close protocol.
void connectionManager(Run &run);
/// The API-balance detail page, opened from its card and left by its return action.
void balanceDetail(Run &run);
/// On the open API-balance detail: its "编辑连接" opens the manager on that source, whose unsaved draft outlives the
/// overview navigation and is dropped, key first, only after the discard prompt (UsageBalanceEditingScenario.cpp).
void balanceEditing(Run &run);
/// The Codex card's editor opened and its name typed: a navigation to another source before the editor shows keeps
/// the draft, and closing it asks first; ends with every editor closed on the overview
/// (UsageAIDisplayDraftScenario.cpp).
void aiDisplayDraft(Run &run);
/// The service detail of the date-only traffic source and the editing of that connection in the shared modal host.
void serviceDetail(Run &run);

/// The shared category catalog: a custom category saved through the modal editor, a real balance card filtered by
/// it, the choice kept by a presentation model made afresh, and the filtered empty page's return to all categories.
void categoryCatalog(Run &run);

/// The traffic-source editor's refusals, round trip and save wording, and the reset texts in time zones; ends on
/// the VPS sample instance's detail (UsageTrafficEditorScenario.cpp).
void trafficEditor(Run &run);
/// The 搬瓦工 detail's explanations and reset zones, the new 搬瓦工 source's form at three widths in both looks, and
/// the return to the overview (UsageTrafficEditorScenario.cpp).
void bandwagonDetail(Run &run);

/// The reset times of the Codex subscription on a usage page with a workbench context of its own: both windows in
/// the workbench's zone and the source's, and again after the workbench city moves to another zone, the readings
/// unchanged (UsageResetScenario.cpp).
void resetTimes(Run &run);
/// The settings page and Home in both looks at three widths (the version text, the date, time and weather block,
/// the Home readings and whole-card actions), then every route (UsageSettingsSweepScenario.cpp).
void settingsAndHome(Run &run);

/// The browser connector's export and native-host registration into folders of the fixture, when connector
/// resources lie beside the program (else one SKIP line) (UsageBrowserConnectorScenario.cpp).
void browserConnector(Run &run);
/// The three usage models prepare for quitting as the quit flow would: service usage, AI usage, API balances.
void quitPreparation(Run &run);

} // namespace UsageStatisticsScenarios
} // namespace QuorvelDarireri
