// The private-space page in a shown 1440 × 900 window on a 2x screen, in the page scroll the workbench scene holds
// it in, with the dialog layer over the window. One iteration is one repaint of the whole window, on each face the
// user waits on: the first-use page with the set-up dialog open, the locked card that asks for the password, the
// unlocked page over 5,000 texts, and the same with the password dialog open. A frame is 16 ms; read the median of
// five repetitions of a release build pinned to one core.
#include "QuorvelDarireri/Fixtures/HandVaultSchedule.h"
#include "QuorvelDarireri/Fixtures/InMemoryVaultClipboardBackend.h"
#include "QuorvelDarireri/Fixtures/VaultEnvironmentOnThisMachine.h"
#include "QuorvelDarireri/Vault/VaultModel.h"
#include "QuorvelDarireri/VaultPage/VaultModuleView.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalEnvironment.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalHost.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchScrollView.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageCanvas.h"

#include "ZazovoruVoda/Vault/VaultCryptography.h"

#include "../BenchSmoke.h"
#include "BenchApplication.h"
#include "BenchPageScene.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <fstream>
#include <memory>

namespace VaultPageBenchCases {

using namespace QuorvelDarireri;

enum class VaultFace { setupDialog, locked, unlocked, passwordDialog };

/// A space of `count` texts titled "文本 0" on, made once for the whole run (the key derivation is slow on purpose).
const ZazovoruVoda::UnlockedVault &benchVault(int count)
{
    static const ZazovoruVoda::UnlockedVault vault = [count] {
        std::vector<ZazovoruVoda::PrivateDocument> documents;
        for (int i = 0; i < count; ++i)
            documents.push_back(ZazovoruVoda::PrivateDocument::make(
                ZazovoruVoda::Uuid::random(), "文本 " + std::to_string(i), "账户与地址：上海市徐汇区",
                ZazovoruVoda::PrivateDocumentCategory::unclassified, ZazovoruVoda::Date{700000000.0 + i}));
        return ZazovoruVoda::VaultCryptography::create(
            "正确的马 battery staple",
            ZazovoruVoda::VaultContents::make(std::move(documents), ZazovoruVoda::VaultCategory::defaults()),
            ZazovoruVoda::VaultKeyCost::floors());
    }();
    return vault;
}

struct VaultPageBench
{
    QTemporaryDir folder;
    HandVaultSchedule hand;
    InMemoryVaultClipboardBackend::State board;
    std::unique_ptr<VaultModel> model;
    WorkbenchModalCoordinator modals;
    QuorvelBench::PageScene scene = QuorvelBench::makePageScene(ZazovoruVoda::WorkbenchRoute::vault);
    VaultModuleView *page = nullptr;

    explicit VaultPageBench(VaultFace face)
    {
        const std::filesystem::path directory = folder.path().toStdString();
        if (face != VaultFace::setupDialog) {
            std::ofstream out(directory / std::string(VaultModel::kVaultFileName), std::ios::binary);
            const std::string bytes = benchVault(QuorvelBench::scaled(5000)).envelope.encoded();
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        VaultModel::Environment environment;
        environment.clipboard =
            std::make_unique<VaultClipboard>(std::make_unique<InMemoryVaultClipboardBackend>(board), hand.schedule());
        environment.uptime = hand.uptime();
        environment.schedule = hand.schedule();
        // Nothing here derives a key through the model: the executor is never stepped.
        environment.executor =
            std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
        environment.watchIdle = false;
        model = std::make_unique<VaultModel>(directory, vaultEnvironmentOnThisMachine(std::move(environment)));
        if (face == VaultFace::unlocked || face == VaultFace::passwordDialog)
            model->sessionModel().apply(benchVault(QuorvelBench::scaled(5000)));

        WorkbenchModalEnvironment::setCoordinator(scene.window.get(), &modals);
        page = new VaultModuleView(*model, {});
        auto *scroll = new WorkbenchScrollView(new WorkbenchPageCanvas(page), Qt::Vertical, true, scene.pageArea);
        scroll->setGeometry(scene.pageArea->rect());
        scroll->show();
        auto *host = new WorkbenchModalHost(modals, scene.window.get());
        host->setGeometry(scene.window->rect());
        host->show();
        settle();
        if (face == VaultFace::setupDialog)
            model->sessionModel().beginSetup();
        if (face == VaultFace::passwordDialog)
            model->sessionModel().beginPasswordChange();
        settle();
    }

    ~VaultPageBench()
    {
        scene.window.reset();
        settle();
    }

    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

void BM_VaultPageRepaint(benchmark::State &state)
{
    QuorvelBench::benchApplication();
    const auto face = VaultFace(state.range(0));
    VaultPageBench bench(face);
    const bool wantsSheet = face == VaultFace::setupDialog || face == VaultFace::passwordDialog;
    if (wantsSheet != bench.page->shownSheet().has_value()) {
        state.SkipWithError(wantsSheet ? "the dialog did not open" : "a dialog is open");
        return;
    }
    bench.scene.window->repaint();
    for (auto _ : state)
        bench.scene.window->repaint();
    state.counters["ratio"] = bench.scene.window->devicePixelRatioF();
}
BENCHMARK(BM_VaultPageRepaint)
    ->Arg(int(VaultFace::setupDialog))
    ->Arg(int(VaultFace::locked))
    ->Arg(int(VaultFace::unlocked))
    ->Arg(int(VaultFace::passwordDialog))
    ->Unit(benchmark::kMillisecond);

} // namespace VaultPageBenchCases
