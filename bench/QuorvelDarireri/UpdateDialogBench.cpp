// A download's progress tick to a repainted update dialog: the workbench-sized window (1440 × 900 points) at device
// pixel ratio 2 with the update dialog open over its modal host, downloading. One iteration is one received chunk
// of the download (the controller publishes new bytes and progress, the dialog builds its content again) with the
// rest of its turn of the event loop, followed by the repaint of the window. The goal is one frame of a 60 Hz
// screen (16 ms).
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Fixtures/ScriptedAppUpdateEngine.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/WorkbenchUpdatePresentation.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"

#include "ZazovoruVoda/Updates/AppUpdateChannel.h"

#include "bench/QuorvelDarireri/BenchApplication.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QUuid>
#include <filesystem>
#include <memory>

namespace {

using namespace QuorvelDarireri;
namespace Channel = ZazovoruVoda::AppUpdateChannel;

void BM_UpdateDialogProgressTickToRepaintedWindow(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("quorvel-update-dialog-bench-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    {
        UserDefaults defaults(UserDefaults::locationIn(folder));
        AppUpdateController::Options options;
        options.monitorsNetwork = false;
        options.engineFactory = [](AppUpdateController &) { return std::make_unique<ScriptedAppUpdateEngine>(); };
        const ZazovoruVoda::Json information = {
            {"CFBundleVersion", "100"},
            {"CFBundleShortVersionString", "1.4.2"},
            {Channel::kFeedKey, "https://updates.example.org/feed.json"},
            {Channel::kPublicKeyKey, "11qYAYKxCrfVS/7TyWQHOg7hcvPapiMlrwIaaPcHURo="},
            {Channel::kAutomaticChecksKey, false},
            {Channel::kAutomaticUpdatingKey, false},
            {Channel::kAllowsAutomaticUpdatesKey, false},
            {Channel::kVerifyBeforeExtractionKey, true},
            {Channel::kRequireSignedFeedKey, true}};
        AppUpdateController controller(defaults, information, std::move(options));

        WorkbenchModalCoordinator coordinator;
        QWidget window;
        window.resize(1440, 900);
        WorkbenchModalEnvironment::setCoordinator(&window, &coordinator);
        auto *background = new WorkbenchFluidBackground(&window);
        background->setGeometry(window.rect());
        auto *host = new WorkbenchModalHost(coordinator, &window);
        host->setGeometry(window.rect());
        WorkbenchUpdatePresentation presentation(
            controller, [](const QString &) {}, &window);
        window.show();

        ZazovoruVoda::AppUpdateRelease release;
        release.build = "101";
        release.version = "2.0.1";
        controller.checkForUpdatesNow();
        controller.didLoadFeed(true);
        controller.updateFound(release, true, 1, [](AppUpdateChoice) {});
        controller.downloadUpdate();
        controller.downloadStarted([] {});
        constexpr std::uint64_t kLength = 64ull << 20;
        controller.receiveExpectedLength(kLength);
        QCoreApplication::sendPostedEvents();

        QImage frame(window.size() * 2, QImage::Format_ARGB32_Premultiplied);
        frame.setDevicePixelRatio(2);
        for (auto _ : state) {
            // A chunk of 16 KiB, as the network hands them; past the end the count starts again.
            if (controller.downloadedBytes() >= kLength)
                controller.downloadStarted([] {});
            controller.receiveDownloadData(16 * 1024);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QPainter painter(&frame);
            window.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.end();
            benchmark::DoNotOptimize(frame.constBits());
        }
        state.counters["percent"] = controller.progress().value_or(0) * 100;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_UpdateDialogProgressTickToRepaintedWindow)->Unit(benchmark::kMillisecond);

} // namespace
