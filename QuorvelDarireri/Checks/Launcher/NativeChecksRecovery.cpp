#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Launcher/NativeCheckDrivers.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/SystemServices/WebsiteIconService.h"

#include <QBuffer>
#include <QImage>
#include <chrono>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;

// The recovery starts a scan of its own; one that outlives this is reported and left to finish on its own.
constexpr auto recoveryScanLimit = 30s;

const ZazovoruVoda::BindingHotKey recoveryShortcutF15{113, true, true, true, true};

QByteArray recoveryWhiteSquarePNG()
{
    QImage square(256, 256, QImage::Format_RGBA8888);
    square.fill(QColor(255, 255, 255, 255));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    return png;
}

std::optional<QByteArray> recoveryNormalizedOrNone(const QByteArray &data)
{
    try {
        return WebsiteIconService::normalizedIcon(data);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

void recoverySave(DarireriController &controller, const ZazovoruVoda::DarireriConfiguration &configuration)
{
    try {
        controller.store().save(configuration);
    } catch (const std::exception &error) {
        throw NativeCheckError(error.what());
    }
}

void recoveryIcons(NativeChecksRun &run)
{
    // A failure of the first normalization is an error of the run, not a failed check.
    QByteArray icon;
    try {
        icon = WebsiteIconService::normalizedIcon(recoveryWhiteSquarePNG());
    } catch (const std::exception &error) {
        throw NativeCheckError(error.what());
    }
    const QImage decoded = QImage::fromData(icon);
    run.record(!decoded.isNull() && decoded.width() == 128 && decoded.height() == 128 &&
                   icon.size() <= WebsiteIconService::maximumIconBytes,
               QStringLiteral("custom icon normalizes to a bounded 128px PNG"));
    run.record(!recoveryNormalizedOrNone(QByteArrayLiteral("invalid")), QStringLiteral("invalid image is rejected"));
    run.record(!recoveryNormalizedOrNone(QByteArray(2'097'153, '\0')),
               QStringLiteral("oversized image is rejected before decode"));
}

} // namespace

void NativeCheckGroups::iconAndRecovery(NativeChecksRun &run)
{
    recoveryIcons(run);

    // 1. The recovery controller and its two documents.
    const std::unique_ptr<DarireriController> made =
        NativeCheckDrivers::makeFixtureController(run.temporaryRoot / "recovery-config");
    DarireriController &controller = *made;
    controller.startupActions().makePanel();
    struct RecoveryTakeDown
    {
        DarireriController &controller;
        ~RecoveryTakeDown() { NativeCheckDrivers::tearDown(controller); }
    } takeDown{controller};

    ZazovoruVoda::DarireriConfiguration documentA;
    documentA.settings.darireriHotKey.reset();
    documentA.settings.workbenchHotKey.reset();
    documentA.bindings["D"] = ZazovoruVoda::KeyBinding(NativeChecksLauncherFixture::scriptTarget(run, controller), "");
    documentA.bindingHotKeys["D"] = recoveryShortcutF15;
    ZazovoruVoda::DarireriConfiguration documentB = documentA;
    documentB.settings.display = ZazovoruVoda::DisplayMode::icon;

    // 2, 3. A in the backup, B in the file, then the file damaged.
    recoverySave(controller, documentA);
    recoverySave(controller, documentB);
    NativeChecksLauncherFixture::writeText(controller.store().url(), "damaged configuration");

    // 4. The backup is put back, with both groups of shortcuts and a fresh scan.
    const bool restored = controller.restoreBackup();
    run.record(restored && controller.configuration().bindings == documentA.bindings,
               QStringLiteral("configuration recovery restores the actual backup"));
    const auto live = controller.services().bindingHotKeys->shortcuts().find("D");
    run.record(controller.services().hotKey->currentChoice() == documentA.settings.hotKey &&
                   live != controller.services().bindingHotKeys->shortcuts().end() &&
                   live->second == recoveryShortcutF15 && controller.state().scanning(),
               QStringLiteral("configuration recovery registers both shortcut groups and starts a fresh scan"));

    // 5. The scan the recovery started ends on its own schedule, but the run does not wait for it forever.
    if (controller.state().scanning() &&
        !CheckWait::forSignal(&controller, &DarireriController::applicationScanFinished, recoveryScanLimit))
        printCheckDetail(QStringLiteral("configuration recovery scan still running after 30 s; the checks go on"));

    // 6, 7. No registrations left; a stale error from an earlier save.
    controller.services().hotKey->unregister();
    controller.services().bindingHotKeys->unregisterAll();
    const ZazovoruVoda::DarireriConfiguration before = controller.configuration();
    controller.state().setLastSaveError("旧的保存错误");

    // 8, 9. A damaged backup fails the recovery and says so.
    std::filesystem::path backup = controller.store().url();
    backup += ".previous";
    NativeChecksLauncherFixture::writeText(backup, "damaged recovery backup");
    const bool second = controller.restoreBackup();
    const std::string error = controller.state().lastSaveError().value_or("");
    run.record(!second && controller.configuration() == before && controller.state().lastSaveError() &&
                   QString::fromStdString(error).startsWith(QStringLiteral("恢复失败")) && error != "旧的保存错误",
               QStringLiteral("failed recovery preserves configuration and replaces a stale save error with the "
                              "actual recovery failure"));

    // 10. Panel out and toast cancelled by the take-down.
}

} // namespace QuorvelDarireri
