// The device model's documents and traffic queue: the bounded queue, damaged files kept byte for byte, the rules
// document's round trip and owner-only permissions, the alerts' delivery rules and the layout's one-step undo.
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDocument.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include "DeviceStatusModelFixture.h"

#include <sys/stat.h>

#include <fstream>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;
using ZazovoruVoda::DeviceMonitoringEvent;

namespace DeviceStatusModelStorageTestCases {

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with non-empty bytes also
// proves that the file is still there.
std::string readFile(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Missing parent folders are created first, since an output stream makes files but no folders. An
// existing file is replaced as a whole.
void writeFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are in place
    // before a model made on the next line reads them.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The mask keeps only the nine permission bits and drops the file type. For a path that cannot be
// read, the zeroed struct makes the answer 0, which no expected mode matches.
unsigned permissions(const std::filesystem::path &path)
{
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

/// A rules document as another run of the program wrote it.
const char *const kGoldenRules = R"({
  "budget": {"enabled": true, "period": "month", "scope": "wifi", "limitGB": 50, "warningPercent": 75,
             "notificationsEnabled": true, "cycleAnchor": {"year": 2025, "month": 1, "day": 15}},
  "temperatureRule": {"enabled": true, "cpuThreshold": 90, "gpuThreshold": 82.5, "sustainedSeconds": 45,
                      "cooldownMinutes": 20, "notificationsEnabled": false},
  "state": {"budgetCycle": "month:wifi:50000000000:75:2025-1-15:1736899200.0", "budgetWarningSent": true,
            "budgetExceededSent": false, "cpu": {"lastNotifiedAt": 786000000.5, "awaitingRecovery": true},
            "gpu": {"awaitingRecovery": false}}
})";

class DeviceStatusModelStorageTest : public DeviceStatusModelFixture
{
};

// With the recorder held, whatever is sampled or selected piles up in the pending queue, where its
// bound and its order can be inspected. The bound counts readings only, so a selection is not
// dropped to make room.
TEST_F(DeviceStatusModelStorageTest, ABusyRecorderKeepsTheNewest120ReadingsAndEverySelection)
{
    makeModel();
    recorderRuns = false;
    model->startSampling(1);
    settle(); // the first reading goes out at once and keeps the recorder busy
    advance(60);
    // Given out of order and with a duplicate on purpose: both the queued input and the model's
    // own selection must come out sorted and without repeats.
    model->selectInterfaces(std::vector<std::string>{"eth1", "eth0", "eth1"});
    advance(65);
    const auto &pending = model->pendingTraffic();
    const auto samples =
        std::count_if(pending.begin(), pending.end(), [](const auto &input) { return input.isSample(); });
    EXPECT_EQ(samples, 120);
    const auto select =
        std::find_if(pending.begin(), pending.end(), [](const auto &input) { return !input.isSample(); });
    ASSERT_NE(select, pending.end());
    EXPECT_EQ(std::get<DeviceTrafficInput::Select>(select->value).interfaceIDs,
              (std::vector<std::string>{"eth0", "eth1"}));
    // 125 readings were queued behind the busy one: the 5 oldest went, the selection kept its place among them.
    const auto firstKept = std::get<DeviceTrafficInput::Sample>(pending.front().value).date;
    // The newest reading is at the current clock time, and 120 readings one second apart span 119
    // seconds.
    EXPECT_EQ(firstKept.secondsSinceReferenceDate - clock.now().secondsSinceReferenceDate, -119);
    // 60 readings went in before the selection and the 5 oldest of them were dropped, which leaves
    // 55 in front of it.
    EXPECT_EQ(std::distance(pending.begin(), select), 55);
    EXPECT_EQ(model->selectedInterfaceIDs(), (std::vector<std::string>{"eth0", "eth1"}));
}

TEST_F(DeviceStatusModelStorageTest, DamagedDocumentsAreLeftByteForByteAndSaid)
{
    const std::string damagedRules = "{\"budget\": {\"enabled\": tr";
    const std::string damagedTraffic = "not json at all";
    // The size alone must be refused here: the layout error expected below speaks of a file that
    // is too large, not of one that cannot be parsed.
    const std::string oversizedLayout(65536, ' ');
    writeFile(directory() / "monitoring-rules.json", damagedRules);
    writeFile(directory() / "device-traffic.json", damagedTraffic);
    writeFile(directory() / "dashboard-layout.json", oversizedLayout);
    makeModel();

    EXPECT_TRUE(model->isMonitoringProtected());
    ASSERT_TRUE(model->monitoringError());
    EXPECT_TRUE(model->monitoringError()->startsWith("监测规则无法读取，已保留原文件且未启用规则："));
    // The rules fall back to disabled ones, so a document that cannot be read does not raise
    // alerts under guessed settings.
    EXPECT_FALSE(model->budget().enabled);
    EXPECT_EQ(model->layoutError(), "设备布局文件过大，原文件已保留。");
    EXPECT_EQ(model->dashboardLayout(), ZazovoruVoda::DeviceDashboardLayout());

    ZazovoruVoda::DeviceTrafficBudget budget;
    budget.enabled = true;
    std::optional<bool> saved;
    // The refusal is reported before the call returns, which is why no settle comes before the
    // check. The model's budget must stay disabled as well, or the page would show a rule that no
    // file holds.
    model->updateBudget(budget, [&saved](bool ok) { saved = ok; });
    EXPECT_EQ(saved, false);
    EXPECT_EQ(model->monitoringError(), "原监测规则文件无法读取，为保留原记录，暂不能覆盖保存。请检查本机数据目录。 ");
    EXPECT_FALSE(model->budget().enabled);

    // Sampling gives the recorder new traffic to store, so the flush below has a real reason to
    // write over the damaged history.
    model->startSampling(2);
    advance(40);
    // The outer optional tells whether the callback ran at all, the inner one carries its error. A
    // single optional could not tell a clean flush from one that never answered.
    std::optional<std::optional<QString>> flushed;
    model->prepareForQuit([&flushed](std::optional<QString> error) { flushed = error; });
    settle();
    ASSERT_TRUE(flushed);
    EXPECT_EQ(*flushed, std::nullopt) << "a protected document is not a failed flush";
    ASSERT_TRUE(model->lastError());
    EXPECT_TRUE(model->lastError()->contains("流量历史无法读取，已保留原文件；当前仅显示本次运行记录。"));

    // Read only after the refused save, the sampling and the flush, so each path that could have
    // replaced a file has already run.
    EXPECT_EQ(readFile(directory() / "monitoring-rules.json"), damagedRules);
    EXPECT_EQ(readFile(directory() / "device-traffic.json"), damagedTraffic);
    EXPECT_EQ(readFile(directory() / "dashboard-layout.json"), oversizedLayout);
    // Protection is per document: the damaged traffic history does not keep the neighbouring
    // network file from being written.
    EXPECT_TRUE(std::filesystem::exists(directory() / "device-network.json"));
}

TEST_F(DeviceStatusModelStorageTest, ARulesDocumentAboveTheReadLimitIsProtectedUnread)
{
    std::string padded = kGoldenRules;
    // The blanks go in just before the closing brace, so the text is still valid JSON. Only its
    // length, the limit plus the golden document, can be the reason for the protection.
    padded.insert(padded.size() - 1, std::string(DeviceMonitoringDocument::maximumBytes, ' '));
    writeFile(directory() / "monitoring-rules.json", padded);
    makeModel();
    EXPECT_TRUE(model->isMonitoringProtected());
    // The golden document enables this rule, so a disabled one shows that nothing was taken from
    // the file.
    EXPECT_FALSE(model->temperatureRule().enabled);
    EXPECT_EQ(readFile(directory() / "monitoring-rules.json"), padded);
}

TEST_F(DeviceStatusModelStorageTest, TheRulesDocumentRoundTripsAndStaysOwnerOnly)
{
    writeFile(directory() / "monitoring-rules.json", kGoldenRules);
    makeModel();
    ASSERT_FALSE(model->isMonitoringProtected()) << model->monitoringError().value_or("").toStdString();
    EXPECT_EQ(model->budget().limitGB, 50);
    EXPECT_EQ(model->temperatureRule().gpuThreshold, 82.5);
    EXPECT_TRUE(model->evaluator().state.cpu.awaitingRecovery);

    // Saving the same budget again writes the same three values.
    std::optional<bool> saved;
    // An unchanged budget must not restart the alert state: the cycle and the warning already
    // marked as sent are part of the document compared below.
    model->updateBudget(model->budget(), [&saved](bool ok) { saved = ok; });
    settle();
    ASSERT_EQ(saved, true);
    // Both sides are parsed before the comparison, so the layout of the text may differ while the
    // values may not.
    EXPECT_EQ(ZazovoruVoda::JsonDocument::parse(readFile(directory() / "monitoring-rules.json")),
              ZazovoruVoda::JsonDocument::parse(kGoldenRules));
    // The test's own writeFile asks for no special mode, so the owner-only mode has to come from
    // the save.
    EXPECT_EQ(permissions(directory() / "monitoring-rules.json"), 0600u);

    // A new run reads back exactly what this one wrote.
    const auto budget = model->budget();
    // These are copies, not references into the model, so they can still be compared after the
    // model is destroyed.
    const auto rule = model->temperatureRule();
    const auto state = model->evaluator().state;
    // The first model is gone before the second is made, so the values can only come back through
    // the file.
    model.reset();
    makeModel();
    EXPECT_EQ(model->budget(), budget);
    EXPECT_EQ(model->temperatureRule(), rule);
    EXPECT_EQ(model->evaluator().state, state);
}

TEST_F(DeviceStatusModelStorageTest, AFailedRulesSaveKeepsTheRulesInForce)
{
    writeFile(directory() / "monitoring-rules.json", kGoldenRules);
    makeModel();
    // A folder in the document's place makes the final rename fail.
    std::filesystem::remove(directory() / "monitoring-rules.json");
    // The child keeps the folder from being empty, so it cannot be removed by a plain delete
    // either.
    std::filesystem::create_directories(directory() / "monitoring-rules.json" / "inside");
    ZazovoruVoda::DeviceTemperatureRule rule = model->temperatureRule();
    rule.cpuThreshold = 70;
    std::optional<bool> saved;
    model->updateTemperatureRule(rule, [&saved](bool ok) { saved = ok; });
    EXPECT_EQ(saved, false);
    // The rule takes effect only once it is stored: the model still has 90 from the golden
    // document, not the 70 that failed to save.
    EXPECT_EQ(model->temperatureRule().cpuThreshold, 90);
    EXPECT_TRUE(model->monitoringError());
    EXPECT_TRUE(std::filesystem::is_directory(directory() / "monitoring-rules.json"));
}

// An alert counts as sent only after its delivery succeeded. The flag then blocks repeats within
// the cycle, and a failure leaves it unset so that a later reading tries again.
TEST_F(DeviceStatusModelStorageTest, ABudgetAlertGoesOutOncePerCycleAndAFailedOneIsRetried)
{
    makeModel();
    ZazovoruVoda::DeviceTrafficBudget budget;
    budget.enabled = true;
    budget.notificationsEnabled = true;
    budget.period = ZazovoruVoda::DeviceBudgetPeriod::day;
    budget.scope = ZazovoruVoda::DeviceTrafficScope::ethernet;
    // 0.01 GB is 10,000,000 bytes, so the 1 percent warning is due at 100,000 bytes, which
    // simulated traffic reaches within minutes.
    budget.limitGB = 0.01;
    budget.warningPercent = 1;
    model->updateBudget(budget);
    notifications.failure = QStringLiteral("服务忙");
    model->startSampling(1);
    advance(4);
    // A few thousand bytes: the warning needs 1 % of 10 MB.
    EXPECT_TRUE(notifications.delivered.empty());
    advance(200);
    ASSERT_TRUE(model->monitoringError());
    EXPECT_EQ(model->monitoringError(), "提醒未能发送：服务忙");
    // Setting the flag before the delivery would lose the warning for the rest of the cycle.
    EXPECT_FALSE(model->evaluator().state.budgetWarningSent);

    notifications.failure.reset();
    advance(3);
    ASSERT_EQ(notifications.delivered.size(), 1u);
    EXPECT_EQ(notifications.delivered.front(), DeviceMonitoringEvent::budgetWarning(1));
    EXPECT_TRUE(model->evaluator().state.budgetWarningSent);
    // A separate reader loads the document, so this checks the flag on disk and not the model's
    // copy. Without it a restart would send the same warning again.
    const auto stored = DeviceMonitoringDocument(directory() / "monitoring-rules.json").load();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->state.budgetWarningSent);
    advance(20);
    EXPECT_EQ(notifications.delivered.size(), 1u);
}

TEST_F(DeviceStatusModelStorageTest, WithoutPermissionNothingIsSentOrStored)
{
    notifications.permission = DeviceNotificationPermission::denied;
    makeModel();
    ZazovoruVoda::DeviceTemperatureRule rule;
    rule.enabled = true;
    rule.notificationsEnabled = true;
    rule.cpuThreshold = 40;
    rule.sustainedSeconds = 5;
    model->updateTemperatureRule(rule);
    EXPECT_EQ(model->monitoringError(), "规则已保存；系统尚未允许 Quorvel 通知，可在系统设置中开启。");
    // This copy is taken after the rule was saved, so any later difference would come from alert
    // state written while sampling.
    const std::string written = readFile(directory() / "monitoring-rules.json");
    model->startSampling(2);
    advance(60);
    EXPECT_TRUE(notifications.delivered.empty());
    EXPECT_EQ(readFile(directory() / "monitoring-rules.json"), written);

    // Once notifications are allowed, the temperature must stay high for the sustained time anew.
    notifications.permission = DeviceNotificationPermission::authorized;
    // 90 seconds are far more than the 5 the rule asks for, yet one alert is expected: a lasting
    // high temperature does not notify on each reading.
    advance(90);
    ASSERT_EQ(notifications.delivered.size(), 1u);
    EXPECT_EQ(notifications.delivered.front().sensor(), "CPU");
    EXPECT_EQ(model->monitoringError(), std::nullopt);
}

TEST_F(DeviceStatusModelStorageTest, ALayoutCommitCanBeUndoneOnce)
{
    makeModel();
    // A copy of the layout, so it keeps the old state while the model's layout changes.
    const auto original = model->dashboardLayout();
    model->updateCard(ZazovoruVoda::DeviceCardID::memory, [](auto &card) { card.visible = false; });
    ASSERT_TRUE(model->undoLayout());
    EXPECT_FALSE(model->dashboardLayout() == original);
    EXPECT_TRUE(std::filesystem::exists(directory() / "dashboard-layout.json"));
    model->undoLayoutChange();
    EXPECT_EQ(model->dashboardLayout(), original);
    // Undoing uses up the stored step, so a second undo has nothing to return to.
    EXPECT_FALSE(model->undoLayout());
    // The undo is written to disk too, or the next run would bring the hidden card back into
    // effect.
    EXPECT_EQ(ZazovoruVoda::DeviceLayoutStore(directory() / "dashboard-layout.json").load(), original);

    // A commit that cannot be written keeps the page and the file as they were.
    writeFile(directory() / "dashboard-layout.json", "{");
    // The file on disk is now unreadable JSON, so the commit is refused instead of writing over
    // it, and the change to the card is not kept in memory.
    model->updateCard(ZazovoruVoda::DeviceCardID::cpu, [](auto &card) { card.visible = false; });
    EXPECT_EQ(model->dashboardLayout(), original);
    ASSERT_TRUE(model->layoutError());
    EXPECT_TRUE(model->layoutError()->startsWith("布局未能保存："));
    EXPECT_EQ(readFile(directory() / "dashboard-layout.json"), "{");
}

} // namespace

} // namespace DeviceStatusModelStorageTestCases
