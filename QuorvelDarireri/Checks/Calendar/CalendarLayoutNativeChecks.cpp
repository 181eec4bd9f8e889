#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutNativeChecks.h"

#include "QuorvelDarireri/AIUsage/AIUsageModule.h"
#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/CalendarPage/CalendarModuleView.h"
#include "QuorvelDarireri/CalendarPage/CalendarMonthCard.h"
#include "QuorvelDarireri/CalendarPage/CalendarSourcesPage.h"
#include "QuorvelDarireri/CalendarPage/CalendarUpcomingCard.h"
#include "QuorvelDarireri/CalendarPage/WorkbenchCalendarDayButton.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutRun.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/Fixtures/CheckProbe.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/DisabledAIUsageModule.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Calendar/CalendarSystemProviding.h"
#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderNotificationProviding.h"
#include "ZazovoruVoda/Calendar/ReminderStore.h"

#include <QApplication>
#include <QUuid>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
using ZazovoruVoda::CalendarAccess;

namespace {

void buildFixture(CalendarLayoutRun &run)
{
    std::filesystem::create_directories(run.fixtureRoot / "Calendar");
    ZazovoruVoda::ReminderSnapshot snapshot;
    snapshot.preferences.calendarConnected = true;
    snapshot.preferences.remindersConnected = true;
    ZazovoruVoda::ReminderStore(run.fixtureRoot / "Calendar").save(snapshot);

    CalendarModelEnvironment environment;
    environment.openSettingsURL = [urls = run.openedSettingsURLs](const QUrl &url) {
        urls->push_back(url);
        return true;
    };
    environment.openNotificationSettings = [](const QUrl &) {};
    environment.openCalendarApp = [] { return false; };
    run.calendar = std::make_shared<CalendarModel>(run.fixtureRoot / "Calendar", run.system, run.notifier, environment);

    run.program = std::make_unique<CheckIsolatedProgram>(run.fixtureRoot, "--calendar-layout-check");
    run.controller = &run.program->launcher();
    DarireriController &controller = *run.controller;

    WorkbenchModules modules;
    modules.calendar = std::make_shared<CalendarModule>(run.calendar);
    run.ai = makeDisabledAIUsageModule(run.fixtureRoot, run.aiNotifications);
    modules.ai = run.ai;
    run.usageSources.mount(run.fixtureRoot, modules);
    run.windowController = run.program->attachWorkbench(modules);
    run.appModel = &run.windowController->model();
    controller.openWorkbench(ZazovoruVoda::WorkbenchRoute::calendar, std::nullopt);
}

void tearDown(CalendarLayoutRun &run)
{
    if (run.controller) {
        if (QWidget *window = run.window())
            window->hide();
        if (run.appModel)
            run.appModel->shutdown();
        run.controller->siblings().replaceWorkbench(nullptr);
        run.windowController = nullptr;
        run.appModel = nullptr;
        if (run.controller->hotKey)
            run.controller->hotKey->unregister();
        if (run.controller->bindingHotKeys)
            run.controller->bindingHotKeys->unregisterAll();
        run.controller = nullptr;
        run.program.reset();
    }
    if (run.calendar)
        run.calendar->shutdown();
    run.calendar.reset();
    run.usageSources.reset();
    Palette::setLight(run.savedLight);
    Palette::setOpacity(run.savedOpacity);
    std::error_code ignored;
    std::filesystem::remove_all(run.fixtureRoot, ignored);
}

} // namespace

const std::vector<std::string> &CalendarLayoutNativeChecks::pendingScenarios()
{
    static const std::vector<std::string> names;
    return names;
}

const std::vector<std::string> &CalendarLayoutNativeChecks::pendingModuleModels()
{
    static const std::vector<std::string> names;
    return names;
}

void CalendarLayoutNativeChecks::run(CheckCounts &counts, const QStringList &arguments)
{
    CalendarLayoutRun run{counts, arguments};
    run.fixtureRoot =
        checkTemporaryFolder() /
        ("quorvel-calendar-layout-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    run.savedLight = Palette::light();
    run.savedOpacity = Palette::opacity();
    try {
        buildFixture(run);
        calendarLayoutScenarios(run);
    } catch (const std::exception &error) {
        run.record(false, QStringLiteral("calendar layout fixture: ") + QString::fromStdString(error.what()));
    }
    tearDown(run);
}

} // namespace QuorvelDarireri
