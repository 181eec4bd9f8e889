// The device module's lines of the function audit follow the model: sampling, the budget, the temperature rule and
// the notification permission.
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"

#include "DeviceStatusModelFixture.h"

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;

namespace DeviceStatusModuleAuditTestCases {

namespace {

class DeviceStatusModuleAuditTest : public DeviceStatusModelFixture
{
protected:
    // Keys the entries by id so that the checks do not depend on their order. The map is a
    // snapshot, so it has to be taken again after the model changes.
    std::map<QString, WorkbenchAuditEntry> lines() const
    {
        std::map<QString, WorkbenchAuditEntry> byID;
        for (const WorkbenchAuditEntry &entry : DeviceStatusModule::auditEntries(*model))
            byID.emplace(entry.id, entry);
        return byID;
    }
};

} // namespace

TEST_F(DeviceStatusModuleAuditTest, LinesFollowTheModel)
{
    notifications.permission = DeviceNotificationPermission::denied;
    makeModel();
    auto before = lines();
    ASSERT_EQ(before.size(), 4u);
    EXPECT_EQ(before.at("device").state, "等待采样");
    EXPECT_EQ(before.at("device-traffic").state, "真实采集 · 预算关闭");
    EXPECT_EQ(before.at("device-temperature").state, "规则关闭");
    // The service already answers denied, but the model has not asked it yet, so the line must say
    // unknown.
    EXPECT_EQ(before.at("notifications").state, title(DeviceNotificationPermission::unknown));
    EXPECT_FALSE(before.at("device").isHealthy());

    model->startSampling(2);
    advance(1);
    // The permission reaches the audit only through this request, and settle lets the answer
    // arrive before the lines are read.
    model->refreshNotificationPermission();
    settle();
    // Budget and rule are copied, changed and handed back whole, so their other values stay as the
    // model had them.
    auto budget = model->budget();
    budget.enabled = true;
    model->updateBudget(budget);
    auto rule = model->temperatureRule();
    rule.enabled = true;
    model->updateTemperatureRule(rule);
    settle();

    const auto after = lines();
    EXPECT_EQ(after.at("device").state, "真实采样");
    EXPECT_TRUE(after.at("device").isHealthy());
    EXPECT_EQ(after.at("device-traffic").state, "预算已启用");
    EXPECT_EQ(after.at("device-temperature").state, "规则已启用");
    const QString denied = title(DeviceNotificationPermission::denied);
    EXPECT_EQ(after.at("notifications").state, denied);
    // The temperature line repeats the permission, since an enabled rule cannot notify anyone
    // while notifications are denied.
    EXPECT_TRUE(after.at("device-temperature").detail.endsWith(denied));
    EXPECT_TRUE(after.at("device-temperature").summary.endsWith(denied));
    model->stopSampling();
}

} // namespace DeviceStatusModuleAuditTestCases
