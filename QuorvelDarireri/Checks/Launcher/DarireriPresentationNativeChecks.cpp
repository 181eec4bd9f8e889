/*
 * Builds one launcher controller over a temporary folder, brings it to a known state and runs
 * three interaction parts on it in a fixed order. The index part runs before that and gets only
 * the counters and the command line. The three parts share the controller through a fixture, so
 * what one leaves behind is what the next starts from. A std::exception thrown by one of them
 * becomes a failed check, so the later parts and the take-down still run.
 */
#include "QuorvelDarireri/Checks/Launcher/DarireriPresentationNativeChecks.h"

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Editors/DarireriEditorHost.h"
#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"
#include "QuorvelDarireri/Fixtures/DisplayScreens.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/Linux/ProcfsApplicationProcesses.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include <QDir>
#include <QUuid>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>

namespace QuorvelDarireri {

namespace {

/// Runs one part; an exception it lets out fails once under the part's name, and the run goes on.
void presentationRunPart(CheckCounts &counts, const char *part, const std::function<void()> &body)
{
    // Only exceptions derived from std::exception are turned into a failure; anything else passes
    // through. An error "x" in the part "hover" is recorded as "launcher presentation hover: x".
    try {
        body();
    } catch (const std::exception &error) {
        counts.record(false, QStringLiteral("launcher presentation %1: ").arg(QLatin1String(part)) +
                                 QString::fromUtf8(error.what()));
    }
}

} // namespace

void DarireriPresentationNativeChecks::recordIndexCheck(CheckCounts &counts, bool passed, const QString &title)
{
    counts.record(passed, QStringLiteral("launcher index save: ") + title);
}

void DarireriPresentationNativeChecks::recordHoverCheck(CheckCounts &counts, bool passed, const QString &title)
{
    counts.record(passed, QStringLiteral("launcher hover: ") + title);
}

void DarireriPresentationNativeChecks::recordLocalClickCheck(CheckCounts &counts, bool passed, const QString &title)
{
    counts.record(passed, QStringLiteral("local workbench click: ") + title);
}

void DarireriPresentationNativeChecks::tearDown(DarireriController &controller, const std::filesystem::path &directory)
{
    // Both views can be null, so each is tested before use. The hot key services below are used
    // without a test and must exist.
    if (controller.views().editing)
        controller.views().editing->closeEditor(false);
    if (controller.views().panel)
        controller.views().panel->hide();
    // A toast's timer of an older generation removes nothing.
    controller.presentationActions().cancelToastExpiry();
    controller.services().hotKey->unregister();
    controller.services().bindingHotKeys->unregisterAll();
    // The error_code overload keeps remove_all from throwing. A folder that was never created is
    // not an error for it.
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

void DarireriPresentationNativeChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    runDarireriIndex(counts, arguments);

    // The fresh UUID gives each run its own folder, so leftovers of an earlier run or a parallel
    // one cannot affect the results.
    const std::filesystem::path directory =
        std::filesystem::path(QDir::tempPath().toStdString()) /
        ("quorvel-launcher-presentation-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());

    // The production card host, over services that open nothing: a check never launches or reveals a target.
    DarireriFallbackServices services;
    // The editing factory below captures this object and `services` by reference, so both are
    // declared before the controller and outlive it.
    const ProcfsApplicationProcesses processes;
    DarireriControllerEnvironment environment;
    environment.screens = &displayScreens();
    useEventLoopServices(environment);
    environment.arguments = {"quorvel", "--self-check"};
    environment.applicationSupport = directory;
    environment.makeEditing = [&services, &processes](DarireriController &made) {
        return std::unique_ptr<DarireriEditing>(
            DarireriEditorPlatform::makeHost(made, *made.services().targetResolver, *made.services().commandRunner,
                                             processes, services.fileManager(), services.applicationFolders()));
    };
    auto controller = std::make_unique<DarireriController>(environment, directory);
    controller->startupActions().makePanel();
    // No application scan may start while the suite runs.
    controller->state().beginScan();
    // The whole configuration is copied, changed and set back. Clearing the bindings matters to
    // the search-and-list part, which expects M to be unbound, and the list display gives it the
    // rows it looks for.
    ZazovoruVoda::DarireriConfiguration configuration = controller->configuration();
    configuration.bindings.clear();
    configuration.settings.display = ZazovoruVoda::DisplayMode::list;
    configuration.settings.defaultView = ZazovoruVoda::DarireriDefaultView::keys;
    controller->setConfiguration(std::move(configuration));

    // The fixture holds references to the counters and the controller, so it must not be used once
    // the controller is reset below.
    DarireriPresentationFixture fixture{counts, arguments, *controller, directory};
    presentationRunPart(counts, "hover", [&] { hover(fixture); });
    // Has to run before the local-click part, because it sets `listFixtureMissing`, on which that
    // part depends.
    presentationRunPart(counts, "search and list", [&] { searchAndList(fixture); });
    presentationRunPart(counts, "local click", [&] { localClick(fixture); });

    // The take-down reaches the views and services through the controller, so the controller is
    // destroyed only after it.
    tearDown(*controller, directory);
    controller.reset();
}

} // namespace QuorvelDarireri
