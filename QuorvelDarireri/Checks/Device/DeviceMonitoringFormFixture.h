#pragma once

#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"
#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <memory>

class QObject;
class QWidget;

namespace QuorvelDarireri {

class DeviceBudgetDialog;
class WBSettingSwitch;

/// The form suite's one fixture: a device model over a fresh folder that never samples, the notification fake, and
/// the monitoring drafts loaded from the model. The groups build on each other's saved rules in this order.
struct DeviceMonitoringFormFixture
{
    DeviceMonitoringFormFixture();
    /// The models go first: the folder they write into is removed only after them.
    ~DeviceMonitoringFormFixture();
    DeviceMonitoringFormFixture(const DeviceMonitoringFormFixture &) = delete;
    DeviceMonitoringFormFixture &operator=(const DeviceMonitoringFormFixture &) = delete;

    DeviceStatusModel &model() const { return module->model(); }
    /// A second model over the same folder and fake, made once; it lives until the fixture ends.
    DeviceStatusModel &reopenedModel();

    /// Each saves its draft and waits for the save to end; a save that never ends within the deadline is reported
    /// as not finished instead of holding the suite forever.
    bool saveBudget();
    bool saveTemperature();
    /// The model's permission asked of the fake again; false when the answer never came.
    bool refreshPermission();

    std::filesystem::path directory;
    /// The models' readers and clock: this machine's, as the program's are.
    MachineDeviceServices machine;
    FakeDeviceNotifications notifications = FakeDeviceNotifications::undetermined(DeviceNotificationPermission::denied);
    std::unique_ptr<DeviceStatusModule> module;
    std::unique_ptr<DeviceStatusModule> reopened;
    DeviceMonitoringDrafts drafts;
};

/// Records one check of the form suite into its counters.
struct FormCheckRecorder
{
    CheckCounts &counts;
    void operator()(bool passed, const QString &title)
    {
        recordCheckResult(passed, title, counts.checks, counts.failures);
    }
};

namespace DeviceMonitoringFormGroups {
/// The budget draft against the real model, the date selects and the tooltip placement.
void runBudgetDraftChecks(DeviceMonitoringFormFixture &fixture, FormCheckRecorder &record);
/// The temperature draft, the notification permission around its saves, a second model over the same folder, and
/// the budget form's horizontal containment; starts from what the budget group saved.
void runTemperatureRuleChecks(DeviceMonitoringFormFixture &fixture, FormCheckRecorder &record);
/// The fitting width of the budget settings form laid out at `width` x `height` outside any window.
double budgetFormFittingWidth(DeviceMonitoringFormFixture &fixture, int width, int height);

/// Changes the mounted dialog (and its fixture window) before it is presented: how a test plants a fault.
using DialogPlant = std::function<void(DeviceBudgetDialog &dialog, QWidget &window)>;
/// The production budget dialog over the fixture's model and drafts in a frameless 470 x 670 fixture window: the
/// host ready with its one switch, the switch's size and place, a real click that changes only the draft, and the
/// dialog's picture when QUORVEL_HOVER_VISUAL_DIR names a folder. Answers its own counts; the drafts are loaded
/// from the model again at the end.
CheckCounts runProductionDialogChecks(DeviceMonitoringFormFixture &fixture, const QStringList &arguments,
                                      const DialogPlant &plant = {});
/// Every switch of the kit under `root`, depth first, hidden ones included.
QList<WBSettingSwitch *> nativeSwitches(QWidget *root);
/// The three "DETAIL budget ..." lines: the host window's state, its view tree and its accessibility tree.
void dumpBudgetHost(QWidget *host, QWidget *window);
/// Writes a PNG of the view as NAME.png into QUORVEL_HOVER_VISUAL_DIR (made when missing); false without the
/// variable, for a picture of 1,000 bytes or less, and when the folder or file cannot be written (with one line).
bool writeHoverVisual(QWidget *view, const QString &name);
/// One accessibility attribute of an object as text: "n/a" when the object has no such attribute, "nil" when it
/// has none set.
QString accessibilityValueText(QObject *object, const QString &key);
/// "{{x, y}, {width, height}}".
QString rectText(const QRectF &rect);
} // namespace DeviceMonitoringFormGroups

} // namespace QuorvelDarireri
