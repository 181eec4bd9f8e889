// The device page's stages of `--device-check`: the route reaches the page, the page follows requested details and
// leaves them through the host, the card library and the reset commit through the device model into
// `dashboard-layout.json`, every detail page and sheet is built from the live model, and the value texts read as
// users expect.
#include "QuorvelDarireri/Checks/Device/DeviceModuleChecks.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceModuleView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceFormat.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/DeviceFormatRows.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceSystemReading.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchDialogFrame.h"
#include "QuorvelDarireri/WorkbenchScene/WorkbenchPageRegistry.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"
#include "ZazovoruVoda/Device/DeviceLayoutStore.h"
#include "ZazovoruVoda/Foundation/Uuid.h"

#include <QCoreApplication>
#include <filesystem>
#include <memory>
#include <system_error>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceCardID;

namespace {

void formatStage(CheckCounts &counts)
{
    bool allRead = true;
    for (const DeviceFormatRow &row : deviceFormatRows()) {
        if (row.shown != QString::fromUtf8(row.expected)) {
            allRead = false;
            printCheckDetail(QStringLiteral("format gave ") + row.shown + QStringLiteral(" for ") +
                             QString::fromUtf8(row.expected));
        }
    }
    counts.record(allRead,
                  QStringLiteral("Device page formats read bytes, rates, durations and shares as users expect"));
}

} // namespace

void DeviceModuleChecks::runPageStages(CheckCounts &counts)
{
    formatStage(counts);
    counts.record(WorkbenchPageRegistry::of(workbenchRegistrations({})).contains(ZazovoruVoda::WorkbenchRoute::device),
                  QStringLiteral("The device route has a page in the workbench"));

    std::error_code error;
    const std::filesystem::path folder =
        checkTemporaryFolder() / ("quorvel-device-page-check-" + ZazovoruVoda::Uuid::random().text());
    std::filesystem::create_directories(folder / "Device", error);
    counts.record(!error, QStringLiteral("Device page fixture folder is created"));
    if (error)
        return;
    {
        MachineDeviceServices machine;
        DeviceStatusModule module(folder / "Device", machine.platform());
        auto &model = module.model();
        std::optional<DeviceCardID> hostDetail;
        int returns = 0;
        int networkOpens = 0;
        DeviceModulePageInputs inputs;
        inputs.requestedDetail = [&hostDetail] { return hostDetail; };
        inputs.setRequestedDetail = [&hostDetail](std::optional<DeviceCardID> card) { hostDetail = card; };
        inputs.requestedDetailReturnTitle = QStringLiteral("返回首页");
        inputs.onCloseRequestedDetail = [&returns] { ++returns; };
        inputs.onOpenNetwork = [&networkOpens] { ++networkOpens; };
        // Fixed facts of the system: the rows below read the page's own model, never this machine's disks.
        const FakeDeviceSystemReading facts;
        DeviceModuleViewEnvironment environment;
        environment.system = &facts;
        auto root = std::make_unique<QWidget>();
        WorkbenchEnvironment::apply(root.get(), WorkbenchEnvironmentValues{});
        auto *view = new DeviceModuleView(model, std::move(inputs), std::move(environment), root.get());
        root->resize(1120, 900);
        view->setGeometry(0, 0, 1120, 900);
        auto &page = view->page();
        page.appear();
        view->synchronize();
        counts.record(view->content() && view->content()->objectName() == QStringLiteral("qz.page.device"),
                      QStringLiteral("Device page opens on its dashboard"));

        hostDetail = DeviceCardID::storage;
        page.requestedDetailChanged();
        view->synchronize();
        const bool opened = page.detail() == DeviceCardID::storage && page.backTitle() == QStringLiteral("首页") &&
                            view->content()->objectName() == QStringLiteral("qz.page.device.storage");
        page.closeDetail();
        counts.record(
            opened && returns == 1 && !hostDetail,
            QStringLiteral("A requested detail opens at once and its back control returns through the host once"));

        page.openCard(DeviceCardID::network);
        page.openCard(DeviceCardID::traffic);
        counts.record(networkOpens == 2 && !page.detail(),
                      QStringLiteral("Network and traffic tiles lead to the network page"));

        bool everyPage = true;
        for (const auto card :
             {DeviceCardID::cpu, DeviceCardID::thermal, DeviceCardID::network, DeviceCardID::traffic,
              DeviceCardID::profile, DeviceCardID::memory, DeviceCardID::storage, DeviceCardID::processes}) {
            std::unique_ptr<QWidget> body(view->makeDetailBody(card));
            everyPage = everyPage && body != nullptr;
        }
        counts.record(everyPage, QStringLiteral("Every card's detail page is built from the live device model"));

        bool everySheet = true;
        for (const auto kind : {DeviceSheet::Kind::coverage, DeviceSheet::Kind::sensors, DeviceSheet::Kind::thresholds,
                                DeviceSheet::Kind::networkOptions}) {
            const DeviceSheet sheet = DeviceSheet::of(kind);
            std::unique_ptr<QWidget> built(view->makeSheet(sheet, [] {}));
            auto *frame = qobject_cast<WorkbenchDialogFrame *>(built.get());
            everySheet = everySheet && frame && frame->title() == sheet.title();
        }
        counts.record(everySheet, QStringLiteral("Device sheets open with their titles"));

        page.addFromEmptyState();
        page.addCard(DeviceCardID::traffic);
        const auto saved = ZazovoruVoda::DeviceLayoutStore(folder / "Device" / "dashboard-layout.json").load();
        bool shown = false;
        for (const auto &card : saved.cards)
            shown = shown || (card.id == DeviceCardID::traffic && card.visible);
        counts.record(shown && !page.libraryOpen() && page.editing(),
                      QStringLiteral("Adding a card from the library saves the layout and closes the library"));
        page.trigger(DeviceHeaderAction::Kind::reset);
        page.confirmReset();
        counts.record(model.dashboardLayout().cards == ZazovoruVoda::DeviceDashboardLayout::defaultCards() &&
                          model.undoLayout().has_value(),
                      QStringLiteral("Resetting the layout applies the default one and offers undo"));
        root.reset();
        module.shutdown();
        QCoreApplication::processEvents();
    }
    std::filesystem::remove_all(folder, error);
}

} // namespace QuorvelDarireri
