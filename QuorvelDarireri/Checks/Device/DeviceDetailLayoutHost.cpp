// The device detail layout suite inside the workbench native checks: its own workbench window and model beside the
// run's launcher, with a device module over a folder of the run that never samples, so the pages it measures are
// the production ones and nothing of the run's own workbench is changed.
#include "QuorvelDarireri/Checks/Device/DeviceDetailLayoutChecks.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeChecks.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Startup/WorkbenchComposition.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include <system_error>

namespace QuorvelDarireri::DeviceDetailLayoutChecks {

CheckCounts runNested(WorkbenchNativeChecksStack &stack)
{
    CheckCounts counts;
    if (stack.controller == nullptr) {
        counts.record(false,
                      QStringLiteral("device detail layout fixture is mounted, service-disabled and has no modal"));
        return counts;
    }
    const std::filesystem::path root = stack.root / "device-detail-layout";
    std::error_code error;
    std::filesystem::create_directories(root / "Device", error);
    {
        MachineDeviceServices machine;
        auto device = std::make_shared<DeviceStatusModule>(root / "Device", machine.platform());
        WorkbenchModules modules;
        modules.device = device;
        auto controller = makeIsolatedCheckWorkbench(*stack.controller, root, modules);
        controller->show(ZazovoruVoda::WorkbenchRoute::device, std::nullopt);
        WorkbenchCancelWindow *window = controller->window();
        CheckWait::until(
            [window] { return window != nullptr && window->isVisible() && window->contentView() != nullptr; },
            std::chrono::milliseconds(3000));
        counts += run(controller->model(), error ? nullptr : window);
        if (window != nullptr)
            window->hide();
        controller->model().shutdown();
        controller.reset();
        device->shutdown();
    }
    std::filesystem::remove_all(root, error);
    return counts;
}

} // namespace QuorvelDarireri::DeviceDetailLayoutChecks
