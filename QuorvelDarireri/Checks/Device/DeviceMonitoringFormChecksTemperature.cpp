// The temperature rule group of the monitoring form suite, then the budget form's horizontal containment. It runs
// on the model and drafts the budget group left behind: the saved budget is the custom range it ended with.
#include "QuorvelDarireri/Checks/Device/DeviceMonitoringFormFixture.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DevicePage/DeviceBudgetSettingsView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"

#include <QLayout>
#include <QLocale>
#include <iostream>

namespace QuorvelDarireri {

using ZazovoruVoda::DeviceBudgetPeriod;

namespace {

// Compares field by field, unlike the budget, which has its own equality. A field added to the
// temperature rule must be added here too, or the reopening check will not notice when it is lost.
bool sameTemperatureRule(const ZazovoruVoda::DeviceTemperatureRule &a, const ZazovoruVoda::DeviceTemperatureRule &b)
{
    return a.enabled == b.enabled && a.cpuThreshold == b.cpuThreshold && a.gpuThreshold == b.gpuThreshold &&
           a.sustainedSeconds == b.sustainedSeconds && a.cooldownMinutes == b.cooldownMinutes &&
           a.notificationsEnabled == b.notificationsEnabled;
}

/// A measured width as the diagnostic line prints it: always with a fraction ("365.0", "372.5").
QString plainWidth(double value)
{
    // The shortest form prints a whole number without a fraction, so 365 would come out as "365".
    // Whole values therefore take one fixed decimal, and 372.5 goes through the shortest form
    // unchanged.
    if (value == std::floor(value))
        return QString::number(value, 'f', 1);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString periodCaseName(DeviceBudgetPeriod period)
{
    switch (period) {
    case DeviceBudgetPeriod::day:
        return QStringLiteral("day");
    case DeviceBudgetPeriod::week:
        return QStringLiteral("week");
    case DeviceBudgetPeriod::month:
        return QStringLiteral("month");
    case DeviceBudgetPeriod::quarter:
        return QStringLiteral("quarter");
    case DeviceBudgetPeriod::year:
        return QStringLiteral("year");
    case DeviceBudgetPeriod::custom:
        return QStringLiteral("custom");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so compilers
    // that warn about unhandled enumerators can point here when a period is added.
    return QStringLiteral("custom");
}

// Changes the draft without saving, so the model's rule stays as it was, and puts the original
// draft back at the end. The first loop measures the draft as it arrives.
void runContainmentChecks(DeviceMonitoringFormFixture &fixture, FormCheckRecorder &record)
{
    for (const int width : {365, 438, 554}) {
        // A new view is built for each measurement. The limit allows one point of slack, so at 365
        // a needed width of 366 passes and 366.5 fails.
        const double fitting = DeviceMonitoringFormGroups::budgetFormFittingWidth(fixture, width, 650);
        if (fitting > width + 1)
            std::cout << "Budget form measured " << plainWidth(fitting).toStdString() << " pt for available "
                      << plainWidth(width).toStdString() << " pt" << std::endl;
        record(fitting <= width + 1, QStringLiteral("budget form remains horizontally contained at %1 pt").arg(width));
    }

    auto &drafts = fixture.drafts;
    const ZazovoruVoda::DeviceBudgetDraft kept = drafts.budget;
    for (const DeviceBudgetPeriod period :
         {DeviceBudgetPeriod::week, DeviceBudgetPeriod::month, DeviceBudgetPeriod::quarter, DeviceBudgetPeriod::year}) {
        // Only the period differs from the current draft, so a failure points to the texts and
        // fields of that period.
        ZazovoruVoda::DeviceBudgetDraft draft = drafts.budget;
        draft.period = period;
        drafts.setBudget(draft);
        const double fitting = DeviceMonitoringFormGroups::budgetFormFittingWidth(fixture, 365, 900);
        record(fitting <= 366,
               periodCaseName(period) + QStringLiteral(" budget form and cycle help remain contained at 365 pt"));
    }

    // The loop above leaves the period at year. The original draft has the custom period, which
    // the date ranges below need in order to be shown as a custom budget.
    drafts.setBudget(kept);
    const ZazovoruVoda::DeviceCalendar calendar = kept.calendar();
    // January 2020 and January 2030 lie on either side of the 2026 range saved earlier, so the
    // form is measured with both an old and a later range.
    for (const int year : {2020, 2030}) {
        ZazovoruVoda::DeviceBudgetDraft draft = drafts.budget;
        draft.customStart = calendar.date(year, 1, 1).value_or(draft.customStart);
        draft.customEnd = calendar.date(year, 1, 31).value_or(draft.customEnd);
        drafts.setBudget(draft);
        const double fitting = DeviceMonitoringFormGroups::budgetFormFittingWidth(fixture, 365, 900);
        record(fitting <= 366,
               QStringLiteral("custom %1 budget status explanation remains contained at 365 pt").arg(year));
    }
    drafts.setBudget(kept);
}

} // namespace

double DeviceMonitoringFormGroups::budgetFormFittingWidth(DeviceMonitoringFormFixture &fixture, int width, int height)
{
    // The form in the dark look, outside any window: what it needs across is what its layout cannot go below,
    // and a line that refuses to wrap (a long cycle help or status explanation) raises exactly that.
    WorkbenchEnvironmentValues environment;
    environment.appearance = ZazovoruVoda::DarireriAppearance::dark;
    DeviceBudgetSettingsView view(fixture.model(), fixture.drafts);
    WorkbenchEnvironment::apply(&view, environment);
    view.setGeometry(0, 0, width, height);
    view.ensurePolished();
    // A view that is not shown has not had its layout run yet. Polishing and activating it here
    // makes the size hint reflect the final fonts and contents.
    if (QLayout *layout = view.layout())
        layout->activate();
    // The hint reports what the layout needs, while minimumWidth holds a minimum set explicitly.
    // Either can force the form wider, so the larger one counts.
    return std::max(view.minimumSizeHint().width(), view.minimumWidth());
}

// Continues on the budget group's fixture. The authorization counter is never reset, so the zero
// expected below covers the budget saves too, and the one expected later is the first request of
// the whole run.
void DeviceMonitoringFormGroups::runTemperatureRuleChecks(DeviceMonitoringFormFixture &fixture,
                                                          FormCheckRecorder &record)
{
    auto &drafts = fixture.drafts;
    auto &model = fixture.model();

    drafts.temperature.cpu = "NaN";
    drafts.temperature.duration = "3.5";
    const bool invalidEnded = fixture.saveTemperature();
    record(invalidEnded && drafts.temperatureErrors.count("cpu") == 1 &&
               drafts.temperatureErrors.count("duration") == 1 && !model.temperatureRule().enabled,
           QStringLiteral("invalid temperature values never become active monitoring rules"));

    drafts.temperature.cpu = "40";
    drafts.temperature.gpu = "110";
    drafts.temperature.duration = "3600";
    drafts.temperature.cooldown = "1440";
    drafts.temperature.notifications = false;
    const bool thresholdsSaved = fixture.saveTemperature();
    const auto &rule = model.temperatureRule();
    // With the notifications switch off, the thresholds are stored but the rule stays disabled.
    // The later save that turns the switch on expects the rule to become enabled.
    record(thresholdsSaved && !rule.enabled && rule.cpuThreshold == 40 && rule.gpuThreshold == 110 &&
               rule.sustainedSeconds == 3600 && rule.cooldownMinutes == 1440,
           QStringLiteral("temperature editor saves visual thresholds with notifications disabled"));
    record(fixture.notifications.authorizationRequests == 0,
           QStringLiteral("changing visual temperature thresholds never requests notification permission"));

    drafts.temperature.gpu = "90";
    drafts.loadTemperature(model);
    record(!drafts.temperatureHasChanges() && drafts.temperature.gpu == "110",
           QStringLiteral("temperature cancel restores the saved rule"));

    drafts.restoreTemperatureDefaults();
    // The draft shows 85 and 80 while the model still holds 110 for the GPU, which proves that
    // restoring defaults waits for a save.
    record(drafts.temperatureHasChanges() && drafts.temperature.cpu == "85" && drafts.temperature.gpu == "80" &&
               !drafts.temperature.notifications && model.temperatureRule().gpuThreshold == 110,
           QStringLiteral("restore defaults only updates the temperature draft until saved"));

    // Drops the unsaved defaults first, so the save further down writes the thresholds 40 and 110
    // again. The second model is created on the next line, after the saves it has to read back.
    drafts.loadTemperature(model);
    DeviceStatusModel &reopened = fixture.reopenedModel();
    record(reopened.budget() == model.budget() &&
               sameTemperatureRule(reopened.temperatureRule(), model.temperatureRule()),
           QStringLiteral("rules saved by forms survive model recreation"));

    drafts.temperature.notifications = true;
    const bool notifyingSaved = fixture.saveTemperature();
    // Exactly one request must have been made, and its refusal must not undo the save: the rule is
    // enabled and the draft is clean although the permission is denied.
    record(notifyingSaved && fixture.notifications.authorizationRequests == 1 && model.temperatureRule().enabled &&
               model.notificationPermission() == DeviceNotificationPermission::denied &&
               !drafts.temperatureHasChanges(),
           QStringLiteral("explicit notification enabling saves rules even when authorization is denied"));

    // Setting the fixture's value does not by itself tell the model, so the refresh has to run and
    // end before the model's permission is read.
    fixture.notifications.permission = DeviceNotificationPermission::authorized;
    const bool refreshed = fixture.refreshPermission();
    record(refreshed && model.notificationPermission() == DeviceNotificationPermission::authorized,
           QStringLiteral("permission status recovers after a system-settings change"));

    runContainmentChecks(fixture, record);
}

} // namespace QuorvelDarireri
