/*
 * Supplies the controller, files and small state that later check groups share, making what is
 * absent and reusing what earlier groups left. The controller is made at most once per run and
 * kept in the run, along with a queued tear-down. Remembered launcher frames live in a
 * process-wide map keyed by temporary root, so one group can save a frame and another can read it
 * later.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"

#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <map>

namespace QuorvelDarireri::NativeChecksLauncherFixture {

std::filesystem::path targetFile(const NativeChecksRun &run)
{
    return run.temporaryRoot / "目标 中文.txt";
}

DarireriController &configController(NativeChecksRun &run)
{
    if (run.configController)
        return *run.configController;

    run.configController = NativeCheckDrivers::makeFixtureController(run.temporaryRoot / "config");
    DarireriController &controller = *run.configController;
    DarireriController *made = &controller;
    // Queued straight after creation, so a later failure in this function still leaves the
    // tear-down in place. It holds a plain pointer, so the run must keep this controller alive
    // until the pending tear-downs have run.
    run.pendingTearDowns.push_back([made] { NativeCheckDrivers::tearDown(*made); });

    // The file is written before it is resolved into the target bound to "D" below.
    writeText(targetFile(run), "test");
    ZazovoruVoda::DarireriConfiguration configuration = controller.configuration();
    configuration.settings.workbenchHotKey.reset();
    configuration.bindings["D"] = ZazovoruVoda::KeyBinding(
        controller.services().targetResolver->target(ZazovoruVoda::TargetKind::file, targetFile(run).string()), "");
    controller.setConfiguration(configuration);
    try {
        controller.store().save(controller.configuration());
    } catch (const std::exception &error) {
        throw NativeCheckError(error.what());
    }
    // No scan of the machine may replace the fixture applications while the groups run.
    controller.state().testing().setLastScan(QDateTime::currentDateTimeUtc());
    controller.startupActions().makePanel();
    controller.state().testing().setApplications(NativeCheckDrivers::fixtureApplications(0, 30));
    controller.searchActions().rebuildIndex();
    controller.show();
    NativeCheckDrivers::switchToActions(controller);
    return controller;
}

HotKeyRegistry &suiteHotKeys()
{
    // Made on first use, after the application object, and kept: registrations made through it are released by
    // the groups' own take-downs.
    static auto *registry = new XcbHotKeyRegistry();
    return *registry;
}

namespace {
// Keyed by the run's temporary root, which is new for every run.
std::map<std::string, QRect> &launcherFixtureFrames()
{
    static std::map<std::string, QRect> frames;
    return frames;
}
} // namespace

// Prefers the remembered frame, then the panel's present geometry, and returns an empty rectangle
// when there is no panel.
QRect launcherFrame(const NativeChecksRun &run, const DarireriController &controller)
{
    const auto found = launcherFixtureFrames().find(run.temporaryRoot.string());
    if (found != launcherFixtureFrames().end())
        return found->second;
    return controller.views().panel ? controller.views().panel->geometry() : QRect();
}

void rememberLauncherFrame(const NativeChecksRun &run, const QRect &frame)
{
    // A second call for the same run replaces the earlier frame.
    launcherFixtureFrames()[run.temporaryRoot.string()] = frame;
}

void printSkip(const std::string &text)
{
    const std::string line = "SKIP " + text + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed at once so the line does not wait in the output buffer.
    std::fflush(stdout);
}

ZazovoruVoda::LaunchTarget scriptTarget(const NativeChecksRun &run, const DarireriController &controller)
{
    const std::filesystem::path script = run.temporaryRoot / "quoted ' $(literal).sh";
    // An existing script is left as it is. The text written here must match the command runner
    // group's script, so the target behaves the same whichever group wrote it.
    if (!std::filesystem::exists(script))
        writeText(script, "#!/bin/sh\nprintf '%s' 'fixture-ok'\n");
    return controller.services().targetResolver->target(ZazovoruVoda::TargetKind::shell, script.string());
}

void writeText(const std::filesystem::path &path, const std::string &text)
{
    NativeCheckDrivers::writeFileBytes(path, QByteArray::fromStdString(text));
}

QByteArray readBytesOrEmpty(const std::filesystem::path &path, bool *read)
{
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) {
        if (read)
            *read = false;
        return {};
    }
    // Tells an empty file from an unreadable one: both give empty bytes, but only a file that
    // opened sets the flag to true.
    if (read)
        *read = true;
    return file.readAll();
}

} // namespace QuorvelDarireri::NativeChecksLauncherFixture
