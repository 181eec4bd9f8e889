/*
 * Exercises the monitoring rule drafts against a real device model kept in a temporary folder, and
 * adds up the results for the form suite. The fixture methods build that model, wait for saves to
 * end and can open a second model on the same folder. A full run takes the nested suite first,
 * then the budget, temperature and dialog groups on one shared fixture, and prints a summary.
 * Order matters, because the groups share drafts, saved rules and the notification request
 * counter, and a later check starts from what an earlier one saved.
 */
#include "QuorvelDarireri/Checks/Device/DeviceMonitoringFormChecks.h"

#include "QuorvelDarireri/Checks/Device/DeviceMonitoringFormFixture.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/DeviceStatus/DeviceRuleControls.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/NetworkPage/NetworkBudgetDateSelection.h"
#include "QuorvelDarireri/NetworkPage/NetworkTrafficTooltipPlacement.h"

#include "ZazovoruVoda/Device/DeviceBatterySnapshot.h"
#include "ZazovoruVoda/Device/DeviceBudgetDate.h"
#include "ZazovoruVoda/Device/DeviceRuleNumber.h"

#include <QUuid>
#include <cmath>
#include <filesystem>
#include <iostream>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceBudgetDate;
using ZazovoruVoda::DeviceBudgetPeriod;

// The random UUID in the folder name keeps two runs from sharing saved rules. The module is built
// before the drafts load, since the drafts take their starting values from its model.
DeviceMonitoringFormFixture::DeviceMonitoringFormFixture()
    : directory(checkTemporaryFolder() /
                ("quorvel-device-forms-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString()))
{
    DeviceStatusModule::Platform platform = machine.readers();
    // The module gets the fixture's own notification object, so checks can set the permission it
    // reports and count the authorization requests that reach it.
    platform.notifications = &notifications;
    module = std::make_unique<DeviceStatusModule>(directory, platform);
    drafts.loadIfNeeded(model());
}

// Both modules go before the folder they were opened on. Removal uses the overload that reports
// through an error code, because an exception leaving a destructor would end the program.
DeviceMonitoringFormFixture::~DeviceMonitoringFormFixture()
{
    reopened.reset();
    module.reset();
    std::error_code ignored;
    std::filesystem::remove_all(directory, ignored);
}

// The second module is built on the first call, so that call must come after the saves it is meant
// to find on disk. Later calls return the same model and do not open the folder again.
DeviceStatusModel &DeviceMonitoringFormFixture::reopenedModel()
{
    if (!reopened) {
        DeviceStatusModule::Platform platform = machine.readers();
        platform.notifications = &notifications;
        reopened = std::make_unique<DeviceStatusModule>(directory, platform);
    }
    return reopened->model();
}

// The result says that the save ended within ten seconds, not that the draft was accepted. A
// refused draft also ends, so callers look at the draft's errors and the model's rule as well.
bool DeviceMonitoringFormFixture::saveBudget()
{
    bool finished = false;
    drafts.saveBudget(model(), [&finished] { finished = true; });
    return CheckWait::until([&finished] { return finished; }, std::chrono::seconds(10));
}

bool DeviceMonitoringFormFixture::saveTemperature()
{
    bool finished = false;
    drafts.saveTemperature(model(), [&finished] { finished = true; });
    return CheckWait::until([&finished] { return finished; }, std::chrono::seconds(10));
}

bool DeviceMonitoringFormFixture::refreshPermission()
{
    // The wait pumps until the completion callback sets this flag; the refreshed permission is
    // then read from the model, not from the return value.
    bool finished = false;
    model().refreshNotificationPermission([&finished] { finished = true; });
    return CheckWait::until([&finished] { return finished; }, std::chrono::seconds(10));
}

namespace {

DeviceMonitoringFormChecks::NestedSuite &processActionMenuSuite()
{
    // A function-local static is constructed on first use, so a suite can be registered during
    // static initialization whatever order the source files start in. Until then it is an empty
    // function.
    static DeviceMonitoringFormChecks::NestedSuite suite;
    return suite;
}

using Counter = FormCheckRecorder;
using FormFixture = DeviceMonitoringFormFixture;

// Both sides become civil days before they are compared, so the time of day does not count: noon
// on 28 February 2026 equals the day 2026-02-28.
bool civilDateIs(ZazovoruVoda::Date date, const ZazovoruVoda::DeviceCalendar &calendar, std::int64_t year,
                 std::int64_t month, std::int64_t day)
{
    return DeviceBudgetDate(date, calendar) == DeviceBudgetDate(year, month, day);
}

ZazovoruVoda::Date civilDate(const ZazovoruVoda::DeviceCalendar &calendar, std::int64_t year, std::int64_t month,
                             std::int64_t day, double hours = 0)
{
    // The hours are added as seconds to the calendar's date, so 12 adds 43200. A day the calendar
    // cannot form falls back to a default Date instead of failing here.
    return calendar.date(year, month, day).value_or(ZazovoruVoda::Date{}).addingSeconds(hours * 3600);
}

// The three columns have their middles at 10, 208 and 410 in a plot 420 wide. A 108-wide tooltip
// centred on the first would start at -44 and on the last would end at 464, so both outer cases
// need shifting inwards while still covering the column's middle.
void runTooltipChecks(Counter &record)
{
    const QRectF columns[] = {{0, 0, 20, 100}, {198, 41, 20, 59}, {400, 98, 20, 2}};
    for (const QRectF &column : columns) {
        const QRectF tooltip = NetworkTrafficTooltipPlacement::tooltipFrame(column, QSizeF(420, 124), QSizeF(108, 82));
        const double mid = column.center().x();
        // The comparison is strict, so a tooltip that touches the column top fails. The first
        // column starts at y 0, which means its tooltip has to lie at negative y, above the plot.
        const bool passed = column.top() > tooltip.bottom() && tooltip.left() >= 0 && tooltip.right() <= 420 &&
                            tooltip.left() <= mid && mid <= tooltip.right() && tooltip.height() == 82 &&
                            tooltip.width() == 108;
        record(passed, QStringLiteral("traffic details fit their content above the painted column, including both "
                                      "horizontal edges at x=%1")
                           .arg(QString::number(mid, 'f', 1)));
    }
}

} // namespace

// The steps form one sequence on one model: a save sets the rule that the following cancel or
// refusal is measured against. It ends with a saved custom range from 15 October to 14 November
// 2026, and the temperature group starts from there.
void DeviceMonitoringFormGroups::runBudgetDraftChecks(FormFixture &fixture, Counter &record)
{
    auto &drafts = fixture.drafts;
    auto &model = fixture.model();
    record(!drafts.budgetHasChanges() && !drafts.temperatureHasChanges(),
           QStringLiteral("monitoring forms start from persisted rules without a dirty state"));
    record(fixture.notifications.authorizationRequests == 0,
           QStringLiteral("loading form drafts never prompts for notification permission"));
    const auto reloaded = ZazovoruVoda::parseDeviceRuleDecimal(ZazovoruVoda::deviceRuleNumberText(100.123456));
    // The comparison is exact on purpose: the number's text must parse back to the same double, or
    // reloading a form would alter a rule nobody edited.
    record(reloaded && *reloaded == 100.123456, QStringLiteral("form reload preserves legal numeric precision"));
    record(ZazovoruVoda::DeviceTrafficDisplay::gigabytesText(1'800'000) !=
               ZazovoruVoda::DeviceTrafficDisplay::gigabytesText(0),
           QStringLiteral("small measured traffic is not formatted as zero GB"));

    drafts.budget.enabled = true;
    drafts.budget.limit = "10abc";
    drafts.budget.warning = "80.5";
    const bool invalidSaveEnded = fixture.saveBudget();
    // The save is expected to end and to leave one error per bad field, so both faults must be
    // reported by a single attempt rather than one after the other.
    record(invalidSaveEnded && drafts.budgetErrors.count("limit") == 1 && drafts.budgetErrors.count("warning") == 1,
           QStringLiteral("form validation rejects numeric suffixes and fractional warning percentages"));
    record(!model.budget().enabled, QStringLiteral("invalid budget draft does not change the active rule"));
    // "nan" is a number to the parser; the form's range check is what refuses it.
    const auto notANumber = ZazovoruVoda::parseDeviceRuleDecimal("nan");
    record(notANumber && !std::isfinite(*notANumber) && !ZazovoruVoda::parseDeviceRuleDecimal("1abc"),
           QStringLiteral("whole-string number parser never accepts a numeric prefix"));

    drafts.budget.limit = "0.01";
    drafts.budget.warning = "99";
    drafts.budget.period = DeviceBudgetPeriod::week;
    drafts.budget.scope = ZazovoruVoda::DeviceTrafficScope::wifi;
    drafts.budget.notifications = false;
    const bool saved = fixture.saveBudget();
    record(saved && model.budget().enabled && model.budget().limitGB == 0.01 &&
               model.budget().period == DeviceBudgetPeriod::week &&
               model.budget().scope == ZazovoruVoda::DeviceTrafficScope::wifi,
           QStringLiteral("minimum legal budget and selected period/scope save to the real model"));
    record(!drafts.budgetHasChanges() && drafts.budgetStatus == QStringLiteral("设置已保存"),
           QStringLiteral("successful budget save establishes a new clean baseline"));
    record(fixture.notifications.authorizationRequests == 0,
           QStringLiteral("saving with notifications off does not request system permission"));

    drafts.budget.limit = "12.5";
    // The status text from the last save is passed in as well, so this also proves that unsaved
    // edits take precedence over it.
    record(DeviceRuleActions::statusText(drafts.budgetHasChanges(), false, drafts.budgetStatus) ==
               QStringLiteral("有未保存的修改"),
           QStringLiteral("editing again after a successful save shows unsaved changes"));
    // Two loads with different duties: loadIfNeeded leaves an edited draft alone, so 12.5 stays,
    // while loadBudget discards the edit and brings back the saved 0.01.
    drafts.loadIfNeeded(model);
    record(drafts.budget.limit == "12.5", QStringLiteral("repeat view/size appearance preserves unsaved form values"));
    drafts.loadBudget(model);
    record(!drafts.budgetHasChanges() && drafts.budget.limit == "0.01",
           QStringLiteral("cancel restores the current saved budget"));

    drafts.budget.enabled = false;
    // The unparsable limit is deliberate. With the budget switched off the save must still go
    // through, and the model must keep the earlier 0.01 instead of taking anything from this text.
    drafts.budget.limit = "invalid";
    const bool disabledSaved = fixture.saveBudget();
    record(disabledSaved && !model.budget().enabled && model.budget().limitGB == 0.01,
           QStringLiteral("disabling a budget preserves its saved numeric parameters"));

    drafts.budget.enabled = true;
    drafts.budget.limit = "20";
    drafts.budget.period = DeviceBudgetPeriod::month;
    drafts.budget.usesAnchor = true;
    // The dates below are built and compared in the draft's own calendar, so the expected days do
    // not depend on the time zone of the machine running the checks.
    const ZazovoruVoda::DeviceCalendar calendar = drafts.budget.calendar();
    const ZazovoruVoda::Date january31 = civilDate(calendar, 2026, 1, 31, 12);
    const ZazovoruVoda::Date leapDay = civilDate(calendar, 2024, 2, 29, 12);
    using Component = NetworkBudgetDateSelection::Component;
    // Changing only the month of 31 January 2026 would give 31 February. The selection has to stop
    // at the 28th, as 2026 is not a leap year.
    record(
        civilDateIs(NetworkBudgetDateSelection::date(Component::month, 2, january31, calendar), calendar, 2026, 2, 28),
        QStringLiteral("budget month dropdown clamps January 31 to February's last real day instead of "
                       "overflowing to March"));
    // 29 February 2024 moved to 2025 has no matching day, so the same clamping gives 28 February.
    record(
        civilDateIs(NetworkBudgetDateSelection::date(Component::year, 2025, leapDay, calendar), calendar, 2025, 2, 28),
        QStringLiteral("budget year dropdown clamps a leap day while preserving the ledger calendar timezone"));
    record(
        civilDateIs(NetworkBudgetDateSelection::date(Component::day, 15, january31, calendar), calendar, 2026, 1, 15),
        QStringLiteral("budget day dropdown changes the chosen civil day without replacing its year or month"));
    runTooltipChecks(record);

    drafts.budget.anchor = civilDate(calendar, 2026, 10, 15);
    const bool anchorSaved = fixture.saveBudget();
    record(anchorSaved && model.budget().cycleAnchor == DeviceBudgetDate(2026, 10, 15),
           QStringLiteral("billing anchor date saves without conversion into the machine's current timezone"));
    const auto &summary = model.currentTrafficSummary();
    // The expected interval is worked out at the summary's own measuring time, not at the present
    // moment, so a period boundary passing during the check cannot make the two differ.
    const auto interval = model.budget().interval(summary.measuredAt, calendar);
    record(summary.periodStart == interval.start,
           QStringLiteral("saved billing rules refresh the dashboard's real accounting interval immediately"));

    drafts.budget.period = DeviceBudgetPeriod::custom;
    drafts.budget.customStart = civilDate(calendar, 2026, 10, 15);
    // The end lies one day before the start. The save must end with an error under "dates" and
    // leave the monthly rule saved just before in force.
    drafts.budget.customEnd = civilDate(calendar, 2026, 10, 14);
    const bool reversedEnded = fixture.saveBudget();
    record(reversedEnded && drafts.budgetErrors.count("dates") == 1 &&
               model.budget().period == DeviceBudgetPeriod::month,
           QStringLiteral("reversed custom dates remain a draft and never replace the active billing rule"));
    drafts.budget.customEnd = civilDate(calendar, 2026, 11, 14);
    const bool customSaved = fixture.saveBudget();
    record(customSaved && model.budget().period == DeviceBudgetPeriod::custom &&
               model.budget().customEndInclusive == DeviceBudgetDate(2026, 11, 14),
           QStringLiteral("custom ending day is stored inclusively and reloaded by the form"));
    // The chosen last day is inclusive but periodEnd is exclusive: a range ending on 14 November
    // has to end at the start of 15 November, or the last day's traffic would be left out.
    record(model.currentTrafficSummary().periodEnd == civilDate(calendar, 2026, 11, 15),
           QStringLiteral("custom saved summary counts through the end of the selected ending day"));
    drafts.budget.customEnd = civilDate(calendar, 2026, 12, 1);
    drafts.loadBudget(model);
    // The form must get back the inclusive 14 November, neither the discarded 1 December nor the
    // exclusive 15 November of the summary.
    record(civilDateIs(drafts.budget.customEnd, calendar, 2026, 11, 14),
           QStringLiteral("cancel restores the saved inclusive ending date"));
}

namespace DeviceMonitoringFormChecks {

// Must be called before the suite runs to have an effect. A second call replaces the first suite,
// and an empty function brings back the failed check that stands for a suite not set.
void setProcessActionMenuChecks(NestedSuite suite)
{
    processActionMenuSuite() = std::move(suite);
}

// Adds to the caller's counts and prints no summary. The fixture is a local object, so its folder
// is removed on return.
void runWindowless(CheckCounts &counts, const QStringList &)
{
    Counter record{counts};
    ZazovoruVoda::DeviceBatterySnapshot battery;
    battery.percent = 77;
    record(!battery.cycleCount.has_value(),
           QStringLiteral("legacy battery initialization keeps unavailable cycle count distinct from zero"));
    FormFixture fixture;
    DeviceMonitoringFormGroups::runBudgetDraftChecks(fixture, record);
    DeviceMonitoringFormGroups::runTemperatureRuleChecks(fixture, record);
}

int run(const QStringList &arguments)
{
    // With 0 failures out of 0 checks the status is 1, and with 0 failures out of 40 it is 0.
    const CheckCounts counts = runCounted(arguments);
    // A run in which nothing was checked proves nothing and fails like a run with failures.
    return counts.failures == 0 && counts.checks > 0 ? 0 : 1;
}

CheckCounts runCounted(const QStringList &arguments)
{
    CheckCounts counts;
    Counter record{counts};
    // The nested suite's counts seed this suite's; a build without it has one failed check in their place.
    if (processActionMenuSuite())
        counts += processActionMenuSuite()(arguments);
    else
        record(false, CheckDispatch::missingSuiteTitle("DeviceProcessActionMenuChecks.run"));
    ZazovoruVoda::DeviceBatterySnapshot battery;
    battery.percent = 77;
    record(!battery.cycleCount.has_value(),
           QStringLiteral("legacy battery initialization keeps unavailable cycle count distinct from zero"));
    auto fixture = std::make_unique<FormFixture>();
    DeviceMonitoringFormGroups::runBudgetDraftChecks(*fixture, record);
    DeviceMonitoringFormGroups::runTemperatureRuleChecks(*fixture, record);
    // This group returns counts of its own, which are added here, whereas the two groups before it
    // write through the shared recorder.
    counts += DeviceMonitoringFormGroups::runProductionDialogChecks(*fixture, arguments);
    NetworkRecordsPageChecks::run(counts, arguments);
    std::cout << "Device monitoring form checks: " << (counts.checks - counts.failures) << "/" << counts.checks
              << " passed" << std::endl;
    // The fixture folder goes once the summary stands, as the last step of the run.
    fixture.reset();
    return counts;
}

} // namespace DeviceMonitoringFormChecks

namespace NetworkRecordsPageChecks {

void run(CheckCounts &, const QStringList &) {}

} // namespace NetworkRecordsPageChecks

} // namespace QuorvelDarireri
