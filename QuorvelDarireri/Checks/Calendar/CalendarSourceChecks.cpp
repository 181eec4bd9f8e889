/*
 * Checks the calendar sources page by pressing its controls through the layout probe and watching
 * both the widgets and the fakes behind them. The conditions take just a root widget or a list of
 * links, which keeps them usable apart from the two flows. The disclosure flow unfolds and folds a
 * list of one hundred calendars. The permission flow expects a refusal for each target, follows
 * the Settings button, then grants calendar access and reconnects. Request and link counts are
 * compared as totals, so the flows rely on counters that stood at zero beforehand.
 */
#include "QuorvelDarireri/Checks/Calendar/CalendarSourceChecks.h"

#include "QuorvelDarireri/Checks/Calendar/CalendarLayoutProbe.h"
#include "QuorvelDarireri/Checks/Calendar/CalendarPageStage.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"

namespace QuorvelDarireri {

using namespace std::chrono_literals;
using ZazovoruVoda::CalendarAccess;

namespace {

namespace Probe = CalendarLayoutProbe;

const QString kDisclosure = QStringLiteral("calendar-source-disclosure");
const QString kList = QStringLiteral("calendar-source-list");
const QString kSearch = QStringLiteral("calendar-source-search");
const QString kErrorDialog = QStringLiteral("qz.calendar.error.dialog");

QString text(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

/// The index-th of the hundred calendars: the first keeps the id of the fixture's own calendar.
ZazovoruVoda::CalendarSourceDescriptor fixtureSource(int index)
{
    // Names count from 1 while ids count from 0: index 1 gives fixture-source-1, 日历 2 and 工作账号,
    // and index 0 gives fixture-calendar, 日历 1 and 个人账号. The accounts alternate, so each holds
    // fifty of the hundred.
    return {index == 0 ? std::string("fixture-calendar") : "fixture-source-" + std::to_string(index),
            "日历 " + std::to_string(index + 1), index % 2 == 1 ? "工作账号" : "个人账号"};
}

} // namespace

namespace CalendarSourceConditions {

bool sourcesCollapsed(QWidget *root)
{
    // The title row has to be present too, since a page that is not shown at all would also lack
    // the list.
    return Probe::hasElement(kDisclosure, root) && !Probe::hasElement(kList, root);
}

bool expandedSourcesBounded(QWidget *root)
{
    const std::optional<QRect> list = Probe::findElement(kList, root);
    // A height of zero is refused as well, because a list that exists but was given no room does
    // not count as expanded.
    return list && list->height() > 0 && list->height() <= 302 && Probe::hasElement(kSearch, root);
}

bool permissionDialogShown(const QString &settingsIdentifier, QWidget *root)
{
    return Probe::hasElement(kErrorDialog, root) && Probe::hasElement(settingsIdentifier, root);
}

std::optional<bool> settingsActionFitsDialog(const QString &settingsIdentifier, QWidget *root)
{
    const std::optional<QRect> dialog = Probe::findElement(kErrorDialog, root);
    if (!dialog)
        return std::nullopt;
    const std::optional<QRect> action = Probe::findElement(settingsIdentifier, root);
    if (!action)
        return std::nullopt;
    // With the growth, an action that sticks out of the dialog by 2 on one side still passes and
    // one that sticks out by 3 does not.
    return dialog->adjusted(-2, -2, 2, 2).contains(*action);
}

bool lastLinkEndsWithAnchor(const std::vector<QUrl> &links, const QString &anchor)
{
    // The emptiness test must come first, as back() needs an element. Matching the question mark
    // as well makes the anchor count as a whole: for the anchor A, a link ending in ?A passes and
    // one ending in ?BA does not.
    return !links.empty() && links.back().toString(QUrl::FullyEncoded).endsWith(QLatin1Char('?') + anchor);
}

} // namespace CalendarSourceConditions

void calendarSourceDisclosureChecks(CalendarPageStage &stage)
{
    QWidget *window = stage.window;
    CalendarModel &model = *stage.model;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> sources;
    for (int index = 0; index < 100; ++index)
        sources.push_back(fixtureSource(index));
    stage.system->setSources(sources);
    // Changing the fake alone is not enough; the model has to read again before its source list
    // can hold the hundred entries.
    stage.await([&](std::function<void()> done) { model.refresh(std::move(done)); });
    model.openSources(false);

    stage.record(
        Probe::waitUntil(window, 2000ms, [&] { return CalendarSourceConditions::sourcesCollapsed(stage.root()); }),
        QStringLiteral("one hundred connected calendars are initially collapsed"));
    stage.record(Probe::press(kDisclosure, stage.root()),
                 QStringLiteral("the source title expands its calendar list independently of its switch"));
    stage.record(Probe::waitUntil(window, 2000ms,
                                  [&] { return CalendarSourceConditions::expandedSourcesBounded(stage.root()); }),
                 QStringLiteral("expanded sources provide search and a bounded 300 pt scrolling viewport"));
    stage.record(model.preferences().calendarConnected && model.calendarSources().size() == 100 &&
                     stage.system->permissionRequests == 0,
                 QStringLiteral("expanding connected sources never changes connection state or requests permission"));
    stage.record(Probe::press(kDisclosure, stage.root()), QStringLiteral("the source title collapses the list again"));
    stage.record(Probe::waitUntil(window, 2000ms, [&] { return !Probe::hasElement(kList, stage.root()); }),
                 QStringLiteral("collapsed sources remove the long list from layout"));
}

void calendarPermissionChecks(CalendarPageStage &stage)
{
    QWidget *window = stage.window;
    CalendarModel &model = *stage.model;
    // Each press is meant to turn a source on and be refused. The caller therefore has to arrive
    // with the source page open, both sources disconnected and system access denied.
    for (const CalendarPermissionTarget target : kCalendarPermissionTargets) {
        const QString id = text(rawValue(target));
        const QString settings = QStringLiteral("qz.calendar.permission.settings.") + id;
        const QString sourceSwitch = isReminders(target) ? QStringLiteral("calendar-source-system-reminders")
                                                         : QStringLiteral("calendar-source-system-events");

        stage.record(Probe::press(sourceSwitch, stage.root()),
                     QStringLiteral("the actual ") + id + QStringLiteral(" source switch accepts an enable action"));
        stage.record(
            Probe::waitUntil(window, 2000ms,
                             [&] { return CalendarSourceConditions::permissionDialogShown(settings, stage.root()); }),
            QStringLiteral("a denied ") + id +
                QStringLiteral(" source switch shows its shared error dialog and Settings action"));
        const bool stayed = model.showSources() && !model.preferences().calendarConnected &&
                            !model.preferences().remindersConnected &&
                            Probe::text(kErrorDialog, stage.root())
                                .contains(QStringLiteral("未允许访问") + text(QuorvelDarireri::title(target)));
        stage.record(stayed, QStringLiteral(
                                 "permission failure stays on the source page and does not report a connected source"));
        // Geometry that cannot be read is recorded as a failure under its own title, so it is not
        // mistaken for a button that sticks out.
        if (const std::optional<bool> fits = CalendarSourceConditions::settingsActionFitsDialog(settings, stage.root()))
            stage.record(*fits, QStringLiteral("the permission Settings action fits inside its dialog"));
        else
            stage.record(false, QStringLiteral("the permission dialog exposes readable action geometry"));
        if (target == CalendarPermissionTarget::calendar)
            writeFixtureRender(stage.root(), QStringLiteral("calendar-permission-denied.png"), stage.arguments);

        stage.record(Probe::press(settings, stage.root()),
                     QStringLiteral("the ") + id + QStringLiteral(" privacy button accepts a real UI action"));
        stage.record(
            Probe::waitUntil(window, 2000ms,
                             [&] {
                                 // The error has to be cleared as well as the link opened, because
                                 // the next round waits for the same shared dialog and must not
                                 // meet this one.
                                 return !model.errorMessage() &&
                                        CalendarSourceConditions::lastLinkEndsWithAnchor(*stage.openedSettingsURLs,
                                                                                         text(privacyAnchor(target)));
                             }),
            QStringLiteral("the privacy button routes to the matching Settings pane without opening the real app"));
    }

    // These are totals over the whole loop, with one Settings link for each of the two targets. A
    // request made before this flow would push the count past three.
    stage.record(
        stage.system->permissionRequests == 3 && stage.system->writes == 0 && stage.openedSettingsURLs->size() == 2 &&
            stage.notifier->permissionRequests == 0 && stage.notifier->nonemptyDeliveries == 0,
        QStringLiteral("permission UI checks use only three synthetic requests and intercepted Settings links"));

    // Access is granted only now, since the loop needs it refused. These last steps leave the page
    // showing a connected calendar and record no check of their own.
    model.setShowSources(false);
    stage.system->calendarAccess = CalendarAccess::granted;
    stage.await(
        [&](std::function<void()> done) { model.connectSource(CalendarPermissionTarget::calendar, std::move(done)); });
    Probe::waitUntil(window, 2000ms,
                     [&] { return Probe::hasElement(QStringLiteral("qz.calendar.new"), stage.root()); });
}

} // namespace QuorvelDarireri
