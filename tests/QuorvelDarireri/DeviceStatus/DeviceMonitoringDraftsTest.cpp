// The rule editors' drafts against a real device model on a temporary folder: loading, validation that keeps bad
// input away from the model, saves that land in monitoring-rules.json, refused saves and saves in flight.
#include "QuorvelDarireri/DeviceStatus/DeviceMonitoringDrafts.h"

#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"

#include <gtest/gtest.h>

#include <QFile>
#include <fstream>

namespace DeviceMonitoringDraftsTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;

namespace {

// A file that does not exist reads as an empty string, so comparing two reads also notices a file
// that was created in between.
std::string readRules(const std::filesystem::path &folder)
{
    std::ifstream file(folder / "monitoring-rules.json");
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Each test gets its own drafts and a model that has settled but has not been loaded into them;
// the tests call loadIfNeeded themselves.
class DeviceMonitoringDraftsTest : public DeviceStatusModelFixture
{
protected:
    void SetUp() override
    {
        makeModel();
        settle();
        // Fixes the sign the number fields are read with, so that "0.01" or "39.9" means the same
        // whatever the machine's locale.
        drafts.setDecimalSeparator(QStringLiteral("."));
    }

    /// Saves the budget draft and waits for the model's answer.
    void saveBudget()
    {
        bool finished = false;
        drafts.saveBudget(*model, [&finished] { finished = true; });
        settle();
        // A fatal check ends only this helper, not the calling test, so the test goes on with its
        // own checks after a failure here.
        ASSERT_TRUE(finished);
    }

    // The same for the temperature draft, which has its own status, errors and saving flag.
    void saveTemperature()
    {
        bool finished = false;
        drafts.saveTemperature(*model, [&finished] { finished = true; });
        settle();
        ASSERT_TRUE(finished);
    }

    DeviceMonitoringDrafts drafts;
};

TEST_F(DeviceMonitoringDraftsTest, FreshDraftsAndALoadFromAnUnchangedModelAreClean)
{
    EXPECT_EQ(drafts.budgetStatus, "已保存");
    EXPECT_EQ(drafts.temperatureStatus, "已保存");
    EXPECT_FALSE(drafts.budgetHasChanges());
    EXPECT_FALSE(drafts.temperatureHasChanges());
    EXPECT_FALSE(drafts.loaded);

    // Not yet determined is the state in which a permission prompt would make sense, so a load
    // that asked would show up in the request count below.
    notifications.permission = DeviceNotificationPermission::notDetermined;
    drafts.loadIfNeeded(*model);
    settle();
    EXPECT_TRUE(drafts.loaded);
    EXPECT_FALSE(drafts.budgetHasChanges());
    EXPECT_FALSE(drafts.temperatureHasChanges());
    // The draft's dates are worked out in the time zone of the model's traffic summary, so loading
    // has to bring that zone along.
    EXPECT_EQ(drafts.budget.timeZoneIdentifier, model->currentTrafficSummary().timeZoneIdentifier);
    EXPECT_EQ(notifications.authorizationRequests, 0) << "loading never asks for permission";
}

TEST_F(DeviceMonitoringDraftsTest, InvalidBudgetNeverReachesTheModel)
{
    drafts.loadIfNeeded(*model);
    const ZazovoruVoda::DeviceTrafficBudget before = model->budget();
    // Taken from disk as well as from the model, so that a rejected save that still wrote the file
    // would be noticed.
    const std::string fileBefore = readRules(directory());
    drafts.budget.enabled = true;
    // Two bad fields at once: letters after the number, and a percentage that is not whole. Both
    // must be reported in one attempt, each under its own key.
    drafts.budget.limit = "10abc";
    drafts.budget.warning = "80.5";
    saveBudget();
    EXPECT_EQ(drafts.budgetStatus, "请检查标出的设置");
    EXPECT_EQ(drafts.budgetErrors.count("limit"), 1u);
    EXPECT_EQ(drafts.budgetErrors.count("warning"), 1u);
    EXPECT_EQ(model->budget(), before);
    EXPECT_EQ(readRules(directory()), fileBefore);
    EXPECT_EQ(drafts.budget.limit, "10abc") << "fields stay as typed";
    // A flag left set here would block the next attempt, because a save is ignored while another
    // is in flight.
    EXPECT_FALSE(drafts.savingBudget);
}

TEST_F(DeviceMonitoringDraftsTest, ValidBudgetSavesIntoTheRulesDocumentAndBecomesTheBaseline)
{
    drafts.loadIfNeeded(*model);
    drafts.budget.enabled = true;
    drafts.budget.limit = "0.01";
    drafts.budget.warning = "99";
    drafts.budget.period = ZazovoruVoda::DeviceBudgetPeriod::week;
    drafts.budget.scope = ZazovoruVoda::DeviceTrafficScope::wifi;
    saveBudget();
    EXPECT_EQ(drafts.budgetStatus, "设置已保存");
    // The saved values are now what the draft is compared with; against the old baseline the same
    // fields would still count as edits.
    EXPECT_FALSE(drafts.budgetHasChanges());
    EXPECT_TRUE(drafts.budgetErrors.empty());
    EXPECT_TRUE(model->budget().enabled);
    EXPECT_DOUBLE_EQ(model->budget().limitGB, 0.01);
    EXPECT_EQ(model->budget().warningPercent, 99);
    EXPECT_EQ(model->budget().period, ZazovoruVoda::DeviceBudgetPeriod::week);

    // The document on disk holds the new budget, so a new model reads it back into a clean draft.
    model.reset();
    makeModel();
    settle();
    DeviceMonitoringDrafts reloaded;
    reloaded.loadIfNeeded(*model);
    EXPECT_EQ(reloaded.budget.limit, "0.01");
    EXPECT_EQ(reloaded.budget.warning, "99");
    EXPECT_EQ(reloaded.budget.scope, ZazovoruVoda::DeviceTrafficScope::wifi);

    // An edit after the save is unsaved; loading again only on the first call keeps it; cancelling restores it.
    reloaded.budget.limit = "12.5";
    EXPECT_TRUE(reloaded.budgetHasChanges());
    reloaded.loadIfNeeded(*model);
    EXPECT_EQ(reloaded.budget.limit, "12.5");
    // Unlike loadIfNeeded, this reloads even when the draft is already loaded, and so drops the
    // typed 12.5.
    reloaded.loadBudget(*model);
    EXPECT_EQ(reloaded.budget.limit, "0.01");
    EXPECT_FALSE(reloaded.budgetHasChanges());
}

TEST_F(DeviceMonitoringDraftsTest, SwitchingTheBudgetOffSkipsValidationAndKeepsTheStoredFigures)
{
    drafts.loadIfNeeded(*model);
    drafts.budget.enabled = true;
    drafts.budget.limit = "42";
    drafts.budget.warning = "60";
    drafts.budget.period = ZazovoruVoda::DeviceBudgetPeriod::custom;
    // Start and end on the same day are a valid range of one day, because the end date is
    // inclusive.
    drafts.budget.customEnd = drafts.budget.customStart;
    saveBudget();
    ASSERT_EQ(drafts.budgetStatus, "设置已保存");
    const ZazovoruVoda::DeviceTrafficBudget enabled = model->budget();

    drafts.budget.enabled = false;
    // This text would be rejected with the budget on. With it off, the save passes and the field
    // is not used for the stored limit.
    drafts.budget.limit = "invalid";
    saveBudget();
    EXPECT_EQ(drafts.budgetStatus, "设置已保存");
    // Only the switch may differ, so the limit of 42, the warning at 60 and the custom dates are
    // all still there when the budget is turned on again.
    ZazovoruVoda::DeviceTrafficBudget expected = enabled;
    expected.enabled = false;
    EXPECT_EQ(model->budget(), expected);
    EXPECT_EQ(drafts.budget.limit, "42") << "the reload shows the stored limit again";
}

TEST_F(DeviceMonitoringDraftsTest, CustomDatesEndingBeforeTheyStartLeaveTheActiveRule)
{
    drafts.loadIfNeeded(*model);
    const ZazovoruVoda::DeviceTrafficBudget before = model->budget();
    drafts.budget.enabled = true;
    drafts.budget.period = ZazovoruVoda::DeviceBudgetPeriod::custom;
    // Three days of 86400 seconds, enough to land on an earlier calendar day whatever the time of
    // day or a clock change.
    drafts.budget.customEnd = drafts.budget.customStart.addingSeconds(-86400 * 3);
    saveBudget();
    EXPECT_EQ(drafts.budgetErrors.at("dates"), "结束日期不能早于开始日期。");
    EXPECT_EQ(model->budget(), before);

    // The chosen last day itself is stored and reloads as that day.
    drafts.budget.customEnd = drafts.budget.customStart.addingSeconds(86400 * 3);
    // Copied before saving, because a successful save reloads the draft and replaces customEnd.
    const ZazovoruVoda::Date chosenEnd = drafts.budget.customEnd;
    saveBudget();
    ASSERT_EQ(drafts.budgetStatus, "设置已保存");
    const ZazovoruVoda::DeviceCalendar calendar = drafts.budget.calendar();
    EXPECT_EQ(model->budget().customEndInclusive, ZazovoruVoda::DeviceBudgetDate(chosenEnd, calendar));
    // The rule stores a calendar day without a time, so the reloaded date is the start of that day
    // and not the moment chosen.
    EXPECT_EQ(drafts.budget.customEnd, *calendar.startOfDay(chosenEnd));
}

TEST_F(DeviceMonitoringDraftsTest, TemperatureEdgesSaveDisabledAndOutOfRangeFieldsFailUnderTheirKeys)
{
    drafts.loadIfNeeded(*model);
    // Starts from the default draft, which leaves the rule switched off; the save below stores it
    // that way.
    drafts.temperature = ZazovoruVoda::DeviceTemperatureDraft();
    // These four values are the outermost ones accepted here: 40 at the low end, 110, 3600 and
    // 1440 at the high end. The rows below step just past them with 39.9, 110.5, 3601 and 1441.
    drafts.temperature.cpu = "40";
    drafts.temperature.gpu = "110";
    drafts.temperature.duration = "3600";
    drafts.temperature.cooldown = "1440";
    drafts.temperature.notifications = false;
    saveTemperature();
    EXPECT_EQ(drafts.temperatureStatus, "设置已保存");
    const ZazovoruVoda::DeviceTemperatureRule stored = model->temperatureRule();
    EXPECT_FALSE(stored.enabled);
    EXPECT_DOUBLE_EQ(stored.cpuThreshold, 40);
    EXPECT_DOUBLE_EQ(stored.gpuThreshold, 110);
    EXPECT_EQ(stored.sustainedSeconds, 3600);
    EXPECT_EQ(stored.cooldownMinutes, 1440);

    // Each row has one bad field and three good ones, so the error can only come from the field
    // named by its key. The rule is still off, yet its figures are checked, unlike those of a
    // switched-off budget.
    const struct
    {
        const char *name;
        const char *cpu;
        const char *gpu;
        const char *duration;
        const char *cooldown;
        const char *key;
    } cases[] = {
        {"cpu below", "39.9", "80", "30", "15", "cpu"},
        {"gpu above", "85", "110.5", "30", "15", "gpu"},
        {"duration below", "85", "80", "4", "15", "duration"},
        {"duration above", "85", "80", "3601", "15", "duration"},
        {"cooldown zero", "85", "80", "30", "0", "cooldown"},
        {"cooldown above", "85", "80", "30", "1441", "cooldown"},
        {"leading space in the duration", "85", "80", " 30", "15", "duration"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        drafts.temperature.cpu = row.cpu;
        drafts.temperature.gpu = row.gpu;
        drafts.temperature.duration = row.duration;
        drafts.temperature.cooldown = row.cooldown;
        saveTemperature();
        // Exactly one error also shows that the previous row's error was cleared before this
        // check.
        EXPECT_EQ(drafts.temperatureErrors.size(), 1u);
        EXPECT_EQ(drafts.temperatureErrors.count(row.key), 1u);
        EXPECT_EQ(drafts.temperatureStatus, "请检查标出的设置");
        EXPECT_EQ(model->temperatureRule(), stored);
    }
}

TEST_F(DeviceMonitoringDraftsTest, RestoringDefaultsTouchesOnlyTheDraft)
{
    drafts.loadIfNeeded(*model);
    // Stores something other than the defaults first; otherwise the restored draft would equal the
    // stored rule and count as unchanged.
    drafts.temperature.cpu = "95";
    saveTemperature();
    ASSERT_EQ(drafts.temperatureStatus, "设置已保存");
    const ZazovoruVoda::DeviceTemperatureRule stored = model->temperatureRule();
    // Planted by hand to show that restoring clears old errors along with the fields.
    drafts.temperatureErrors["cpu"] = "x";
    drafts.restoreTemperatureDefaults();
    EXPECT_EQ(drafts.temperature, ZazovoruVoda::DeviceTemperatureDraft());
    EXPECT_EQ(drafts.temperatureStatus, "默认设置尚未保存");
    EXPECT_TRUE(drafts.temperatureErrors.empty());
    EXPECT_TRUE(drafts.temperatureHasChanges());
    EXPECT_EQ(model->temperatureRule(), stored);
}

TEST_F(DeviceMonitoringDraftsTest, RefusedSaveKeepsTheTypedValuesAndShowsTheModelsMessage)
{
    // A data folder below a regular file cannot be written, even by root.
    const std::filesystem::path blocker = std::filesystem::path(folder.path().toStdString()) / "blocker";
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // model tries to use the path.
    std::ofstream(blocker) << "not a folder";
    model.reset();
    makeModel(blocker / "Device");
    settle();
    drafts.loadIfNeeded(*model);
    drafts.temperature.cpu = "90";
    saveTemperature();
    ASSERT_TRUE(model->monitoringError());
    EXPECT_EQ(drafts.temperatureStatus, *model->monitoringError());
    EXPECT_EQ(drafts.temperature.cpu, "90");
    // The baseline moves only on a successful save, so the typed 90 still counts as an edit
    // against the stored 85 and can be saved again.
    EXPECT_TRUE(drafts.temperatureHasChanges());
    EXPECT_FALSE(drafts.savingTemperature);
    EXPECT_DOUBLE_EQ(model->temperatureRule().cpuThreshold, 85);
}

TEST_F(DeviceMonitoringDraftsTest, ASecondSaveWhileOneIsInFlightChangesNothing)
{
    FakeDeviceNotifications holding;
    holding.holdsPermissionAnswers = true;
    model.reset();
    DeviceStatusServices held = services();
    held.notifications = &holding;
    model = std::make_unique<DeviceStatusModel>(directory(), held);
    settle();
    // Lets go of anything held while the model started, so that what is held later comes from the
    // save. Holding goes on afterwards, as the save below shows.
    holding.releaseAll();
    settle();

    drafts.loadIfNeeded(*model);
    drafts.budget.enabled = true;
    // With notifications on, the save waits for the permission answer, which keeps it in flight
    // for as long as the test needs.
    drafts.budget.notifications = true;
    drafts.budget.limit = "50";
    bool firstDone = false;
    drafts.saveBudget(*model, [&firstDone] { firstDone = true; });
    settle();
    ASSERT_TRUE(drafts.savingBudget) << "the permission check holds the save";
    EXPECT_FALSE(firstDone);

    // Invalid on purpose: had the second save validated, it would have left an error under
    // "limit".
    drafts.budget.limit = "not a number";
    bool secondDone = false;
    drafts.saveBudget(*model, [&secondDone] { secondDone = true; });
    // Checked without settling first: the ignored save calls back at once, so its caller is not
    // left waiting.
    EXPECT_TRUE(secondDone);
    EXPECT_TRUE(drafts.budgetErrors.empty()) << "the second attempt did not even validate";
    EXPECT_TRUE(drafts.savingBudget);

    holding.releaseAll();
    settle();
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(drafts.savingBudget);
    EXPECT_EQ(drafts.budgetStatus, "设置已保存");
    // The first save keeps the 50 it read when it began, not the text in the field when the answer
    // arrives.
    EXPECT_DOUBLE_EQ(model->budget().limitGB, 50);
    EXPECT_EQ(drafts.budget.limit, "50") << "a successful save reloads the stored rule over edits made meanwhile";
    // The model points to the local holding object but belongs to the fixture, which outlives this
    // function. It has to go first, and settling runs what is still queued while holding exists.
    model.reset();
    settle();
}

} // namespace

} // namespace DeviceMonitoringDraftsTestCases
