/*
 * Drives the mounted home page of the workbench through a fixed sequence of groups and records
 * each expectation as a check. `prepareReminderFixture` has to come first: it seeds a reminder
 * store and leaves it in a static holder, and `run` refuses to start while that holder is empty
 * and clears it at the end. The groups share one `Run` and one window, so the layout, card and
 * theme groups return to the overview page before the next group looks for its elements. The modal
 * group instead leaves its dialog open and hands its result on. An exception inside the sequence
 * becomes one failed check and skips the remaining groups.
 */
#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/CalendarModule.h"
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/WorkbenchAppearanceScene.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/WorkbenchNavigation/WorkbenchFluidNavigationInputView.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Calendar/ReminderSnapshot.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include <QElapsedTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <ctime>
#include <limits>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::WorkbenchRoute;

namespace {

// Passes pointer and length together, so the raw value need not end in a null byte. The result is
// part of the header button identifiers ("navigation-" plus the raw value) as well as of check
// names, so a changed raw value also changes which elements are looked up.
QString fluidRaw(WorkbenchRoute route)
{
    return QString::fromLatin1(ZazovoruVoda::rawValue(route).data(), qsizetype(ZazovoruVoda::rawValue(route).size()));
}

// Only asks for the size. The layout may follow once events are processed, so callers wait or
// settle before they measure anything.
void fluidSetContentSize(QWidget *window, QSize size)
{
    // A maximized or full-screen window has its size set by that state, so it goes back to normal
    // first and the requested size can apply.
    if (window->isMaximized() || window->isFullScreen())
        window->showNormal();
    window->resize(size);
}

// Can be null, and the helpers below test for that before they use it.
DarireriController *fluidLauncherOf(const WorkbenchAppModel &model)
{
    return checkLauncherOf(model);
}

/// The appearance saved in the launcher's configuration, read afresh from its file; none without a launcher or a
/// document. A document that cannot be read throws.
std::optional<DarireriAppearance> fluidSavedAppearance(const WorkbenchAppModel &model)
{
    DarireriController *launcher = fluidLauncherOf(model);
    if (launcher == nullptr)
        return std::nullopt;
    const std::optional<ZazovoruVoda::DarireriConfiguration> configuration = launcher->store().load();
    if (!configuration)
        return std::nullopt;
    return configuration->settings.workbenchAppearance;
}

// Changes the launcher's setting first and then has the model apply it. Without a launcher nothing
// is stored and the model only applies what it already has.
void fluidSetReduceMotion(WorkbenchAppModel &model, bool reduce)
{
    if (DarireriController *launcher = fluidLauncherOf(model))
        launcher->updateSettings(
            [reduce](ZazovoruVoda::DarireriSettings &settings) { settings.reduceMotion = reduce; });
    model.applyAppearance();
}

// Reads the system's motion preference, which is separate from the launcher setting written above.
// The scene view is asked when there is one, otherwise the window itself; the cast gives both arms
// of the conditional the same pointer type.
bool fluidSystemReducesMotion(QWidget *window)
{
    const WorkbenchAppearanceSceneView *scene = WorkbenchAppearanceTransition::sceneView(window);
    return WorkbenchEnvironment::of(scene != nullptr ? static_cast<const QWidget *>(scene) : window).systemReduceMotion;
}

// Needs both the effective look and the stored choice to be light, since a light look by itself
// does not show that light was the choice.
bool fluidLightAppearance(const WorkbenchAppModel &model)
{
    return model.light() && model.appearance() == DarireriAppearance::light;
}

// Resolves symbolic links in the part of the path that exists and tolerates a tail that does not
// exist yet. Both sides of the folder comparison go through here, so a temporary folder reached by
// a link still matches. On an error the path is only tidied lexically, with links left as they
// are.
std::filesystem::path fluidResolved(const std::filesystem::path &path)
{
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path.lexically_normal() : canonical;
}

} // namespace

// ===== Tables =====

const QList<WorkbenchFluidHomeChecks::Layout> &WorkbenchFluidHomeChecks::layouts()
{
    // The order matters: the last row repeats the first size after the narrow and wide ones, which
    // shows whether the layout comes back. The names matter too: "regular" turns on the printed
    // navigation details and "returned" skips the picture.
    static const QList<Layout> rows{
        {1120, 758, "regular"}, {960, 720, "narrow"}, {1728, 993, "wide"}, {1120, 758, "returned"}};
    return rows;
}

// The pages whose header buttons must stand in one row. The check's text speaks of seven, so a
// change to this list has to change that text as well. Settings is looked up separately.
const QList<WorkbenchRoute> &WorkbenchFluidHomeChecks::headerRoutes()
{
    static const QList<WorkbenchRoute> routes{
        WorkbenchRoute::overview, WorkbenchRoute::device,  WorkbenchRoute::cleaning, WorkbenchRoute::calendar,
        WorkbenchRoute::ai,       WorkbenchRoute::network, WorkbenchRoute::vault};
    return routes;
}

// Each row gives the card's identifier, the exact label its button must carry and the page a press
// must reach. `checkLayouts` also waits for the first row's card before it hands over.
const QList<WorkbenchFluidHomeChecks::CardAction> &WorkbenchFluidHomeChecks::cardActions()
{
    static const QList<CardAction> rows{{"home-device-detail", "查看设备状态", WorkbenchRoute::device},
                                        {"home-open-cleaning", "打开空间清理", WorkbenchRoute::cleaning},
                                        {"home-network-detail", "查看网络监控", WorkbenchRoute::network}};
    return rows;
}

// Each row is a page and the window size it is timed at; every page is switched to dark and then
// to light.
const QList<WorkbenchFluidHomeChecks::ThemeResponseRow> &WorkbenchFluidHomeChecks::themeResponseRows()
{
    static const QList<ThemeResponseRow> rows{{WorkbenchRoute::calendar, 1260, 800},
                                              {WorkbenchRoute::cleaning, 1260, 800},
                                              {WorkbenchRoute::network, 1728, 993}};
    return rows;
}

// ===== Reminder fixture =====

std::optional<ZazovoruVoda::ReminderStore> &WorkbenchFluidHomeChecks::fixtureReminderStore()
{
    // Empty until `prepareReminderFixture` fills it, and emptied again when `run` ends. Callers
    // get a reference, so they can fill or reset the holder in place.
    static std::optional<ZazovoruVoda::ReminderStore> store;
    return store;
}

// Checks the folder before anything is written, then saves three reminders there and publishes the
// store. A folder outside the temporary folder throws, so the seed data cannot land in another
// calendar folder.
void WorkbenchFluidHomeChecks::prepareReminderFixture(const std::filesystem::path &calendarFolder)
{
    const std::filesystem::path temporary = fluidResolved(checkTemporaryFolder());
    const std::filesystem::path folder = fluidResolved(calendarFolder);
    // Compares whole path components rather than text. With a temporary folder "/tmp", the folder
    // "/tmp/x/Calendar" matches on "/" and "tmp", while "/tmpx/Calendar" fails at "tmpx"; a plain
    // text prefix would have accepted it.
    auto folderPart = folder.begin();
    for (const std::filesystem::path &part : temporary) {
        // A path with a trailing slash yields an empty last component, which would match nothing
        // in the folder. Skipping it lets "/tmp/" and "/tmp" behave alike.
        if (part.empty())
            continue;
        // The end test has to stand before the dereference, because the folder may have fewer
        // components than the temporary path.
        if (folderPart == folder.end() || *folderPart != part)
            throw ZazovoruVoda::ReminderError::invalid("首页检查仅允许使用独立临时提醒目录");
        ++folderPart;
    }

    const ZazovoruVoda::Calendar calendar = ZazovoruVoda::Calendar::current();
    // One reading of the clock serves all the items, so their creation, update and due times agree
    // with each other.
    const ZazovoruVoda::Date now = ZazovoruVoda::Date::now();
    // If the calendar cannot compute the next day, the second item falls due now instead; it stays
    // a dated reminder either way.
    const ZazovoruVoda::Date tomorrow = calendar.addingDays(1, now).value_or(now);
    const auto item = [&](const char *id, const char *title, std::optional<ZazovoruVoda::Date> due) {
        ZazovoruVoda::ReminderItem reminder;
        reminder.id = id;
        reminder.title = title;
        // Without a date the due field stays unset, which is what makes the third item an undated
        // reminder.
        if (due)
            reminder.due = ZazovoruVoda::ReminderDue::from(*due, false, calendar);
        reminder.createdAt = now;
        reminder.updatedAt = now;
        reminder.notificationsEnabled = false;
        return reminder;
    };
    ZazovoruVoda::ReminderSnapshot snapshot;
    // One item due now, one due the next day and one without a date, so dated and undated entries
    // are both present.
    snapshot.reminders = {item("fluid-home-dated", "核对本周设计文件", now),
                          item("fluid-home-next", "检查服务续费日期", tomorrow),
                          item("fluid-home-undated", "整理下载文件夹", std::nullopt)};
    ZazovoruVoda::ReminderStore store(calendarFolder);
    store.save(snapshot);
    // Published only after the save has succeeded. If the save throws, the holder stays as it was,
    // and an empty holder makes `run` report a failed check instead of working on unseeded data.
    fixtureReminderStore().emplace(calendarFolder);
}

// ===== The run =====

void WorkbenchFluidHomeChecks::writeRender(Run &run, QWidget *view, const QString &fileName)
{
    try {
        // Any standard exception from the render leaves here as a `FixtureError` with the same
        // message, so the groups see a single type for a failed picture.
        writeFixtureRender(view, fileName, run.arguments);
    } catch (const std::exception &error) {
        throw FixtureError(error.what());
    }
}

CheckCounts WorkbenchFluidHomeChecks::run(WorkbenchAppModel &model, QWidget *window, QWidget *root,
                                          const QStringList &arguments)
{
    // Returns before the window is touched, with this one failed check as the whole result.
    if (!fixtureReminderStore()) {
        CheckCounts counts;
        counts.record(false, QStringLiteral("fluid Home requires its disposable seeded ReminderStore"));
        return counts;
    }
    Run run{model, window, root, arguments, {}, {}, fixtureReminderStore()};
    // Taken before any group can change the reminders, so the keys describe the starting state.
    // Without a calendar module the list stays empty.
    if (const auto calendar = checkWorkbenchModule<CalendarModule>(model))
        for (const ZazovoruVoda::ReminderItem &reminder : calendar->model().allReminders())
            run.initialKeys << QString::fromStdString(reminder.stableID());

    // Shared by the normal end, the early return and the path after an exception. Resetting the
    // holder means that another run needs a newly prepared fixture.
    const auto end = [&run] {
        fixtureReminderStore().reset();
        return run.counts;
    };
    try {
        // The later groups switch away from light and back again, so the run first has to
        // establish light as its starting point.
        model.setLightAppearance(true);
        run.record(waitForLayout(window, kTimeout, [&] { return fluidLightAppearance(model); }),
                   QStringLiteral("the isolated Home starts in the approved light appearance"));

        // Runs ahead of the numbered groups, and with its own switch it is the only part that
        // runs.
        run.counts += runThemePicker(model, window, root, arguments);
        if (arguments.contains(QStringLiteral("--theme-picker-check")))
            return end();

        checkLayouts(run);
        checkCardActions(run);
        checkAppearanceSwitch(run);
        checkThemeResponse(run);
        // The dialog is still open when this returns, so the navigation check has to follow
        // directly; the result tells it whether the header input was disabled in time.
        const bool disabled = openModalForNavigation(run);
        checkNavigationBehindModal(run, disabled);
        checkHomeCalendar(run);
        checkReminderForm(run);
        checkCompletionAndUndo(run);
        checkTopNavigation(run);
        checkSettingsCategories(run);
        if (arguments.contains(QStringLiteral("--interface-fluid-check")))
            run.counts += runInterfaceChecks(model, window, root, arguments);
        returnHome(run);
    } catch (const std::exception &error) {
        // Checks recorded before the exception stay in the counts. This adds one failure carrying
        // the error's message, and the call then ends normally.
        run.record(false, QStringLiteral("fluid Home fixture error: ") + QString::fromUtf8(error.what()));
    }
    return end();
}

// ===== Group 3: layouts =====

void WorkbenchFluidHomeChecks::checkLayouts(Run &run)
{
    // Each pass measures the size that was set before it: the first size before the loop, each
    // later one at the end of the previous pass. `mounted` carries the result of that wait into
    // the next pass.
    QWidget *root = run.root;
    const auto frameOf = [root](const char *identifier) {
        return accessibilityFrame(findElement(QString::fromLatin1(identifier), root));
    };
    fluidSetContentSize(run.window, QSize(layouts().first().width, layouts().first().height));
    bool mounted = waitForLayout(run.window, kTimeout, [root] { return homeRegionsMounted(root); });
    for (qsizetype index = 0; index < layouts().size(); ++index) {
        const Layout &layout = layouts().at(index);
        const QString name = QString::fromLatin1(layout.name);
        run.record(mounted, QStringLiteral("fluid Home mounts all five useful regions in ") + name);

        // The header's navigation.
        QList<std::optional<QRectF>> navigation;
        bool allButtons = true;
        for (const WorkbenchRoute route : headerRoutes()) {
            const QString identifier = QStringLiteral("navigation-") + fluidRaw(route);
            QObject *button = findElement(identifier, root);
            // The details are printed for one layout only, since roles and labels are not expected
            // to vary with the window size.
            if (name == QLatin1String("regular")) {
                if (button == nullptr) {
                    printCheckDetail(QStringLiteral("fluid Home nav ") + identifier + QStringLiteral(" missing"));
                } else {
                    printCheckDetail(
                        QStringLiteral("fluid Home nav %1 role=%2 label=%3 supportsPress=%4 frame=%5")
                            .arg(
                                identifier,
                                accessibilityString(QStringLiteral("role"), button).value_or(QStringLiteral("unknown")),
                                accessibilityString(QStringLiteral("label"), button).value_or(QString()),
                                button->isWidgetType() ? QStringLiteral("true") : QStringLiteral("false"),
                                frameText(accessibilityFrame(button))));
                }
            }
            // One missing button or wrong role makes the flag false for the rest of the row. The
            // frame is appended regardless, so the loop below sees one entry per route.
            allButtons =
                allButtons && button != nullptr && accessibilityString(QStringLiteral("role"), button) == buttonRole();
            navigation.append(accessibilityFrame(button));
        }
        // The infinities let the first real frame set both bounds. With no frame at all the
        // difference is minus infinity and would pass the row test, but `allButtons` is already
        // false by then.
        double lowest = std::numeric_limits<double>::infinity();
        double highest = -std::numeric_limits<double>::infinity();
        for (const std::optional<QRectF> &frame : navigation) {
            if (!frame) {
                allButtons = false;
                continue;
            }
            // Centres are compared rather than top edges, so buttons of different heights can
            // still share a row. Centres at 40 and 41.5 differ by 1.5 and pass; 40 and 42 differ
            // by 2 and fail.
            lowest = std::min(lowest, frame->center().y());
            highest = std::max(highest, frame->center().y());
        }
        run.record(
            allButtons && highest - lowest < 2 && findElement(QStringLiteral("workbench-sidebar"), root) == nullptr,
            QStringLiteral("seven real top-navigation buttons share one row without the old sidebar in ") + name);
        run.record(findElement(QStringLiteral("workbench-local-account"), root) == nullptr &&
                       findElement(QStringLiteral("navigation-settings"), root) != nullptr &&
                       findElement(QStringLiteral("window-close"), root) != nullptr,
                   QStringLiteral("the header shows settings and close without an account button in ") + name);
        // The deviation must stay below one point: a width of 31.5 passes, 33 does not. A missing
        // toggle fails before its frame is read.
        const std::optional<QRectF> toggle = frameOf("qz.home.appearance.toggle");
        run.record(toggle && std::abs(toggle->width() - 32) < 1 && std::abs(toggle->height() - 32) < 1,
                   QStringLiteral("the theme picker retains its 32-point header target in ") + name);

        // Each frame must lie wholly inside the visible area, so an element that is mounted but
        // partly clipped counts as not visible.
        const QRectF visible = visibleContentRect(root);
        bool welcome = true;
        for (const char *identifier : {"home-welcome", "home-date-time", "home-weather"}) {
            const std::optional<QRectF> frame = frameOf(identifier);
            welcome = welcome && frame && visible.contains(*frame);
        }
        run.record(welcome, QStringLiteral("welcome, date/time and weather remain visible in ") + name);

        const std::optional<QRectF> device = frameOf("home-device-detail");
        const std::optional<QRectF> month = frameOf("qz.home.calendar");
        const std::optional<QRectF> disk = frameOf("home-open-cleaning");
        const std::optional<QRectF> network = frameOf("home-network-detail");
        const std::optional<QRectF> reminders = frameOf("qz.home.reminders");
        // The test for missing frames comes first because everything after it dereferences them.
        // The remaining conditions go from the upper pair to the size of the lower cards, their
        // order and finally the gap between the rows.
        const auto cardsReadable = [&] {
            if (!device || !month || !disk || !network || !reminders)
                return false;
            if (!(month->left() > device->right()))
                return false;
            // A lower card has to be fully visible, wider than 220 and between 190 and 242 high,
            // both ends included.
            for (const QRectF &card : {*disk, *network, *reminders})
                if (!visible.contains(card) || !(card.width() > 220) || card.height() < 190 || card.height() > 242)
                    return false;
            // Fixes the order from left to right as cleaning, network, reminders, and allows one
            // point of overlap for rounding: a card ending at 380 may stand beside one starting at
            // 379.
            if (disk->right() > network->left() + 1 || network->right() > reminders->left() + 1)
                return false;
            // The first two tops must agree within 3 points, while the reminders card may differ
            // from the network card by up to 22.
            if (!(std::abs(disk->top() - network->top()) < 3) || !(std::abs(network->top() - reminders->top()) < 22))
                return false;
            // The bottom row starts below the month and the device card.
            return disk->top() > month->bottom() && disk->top() > device->bottom();
        };
        run.record(cardsReadable(),
                   QStringLiteral("Mac and month sit above three readable, nonoverlapping cards in ") + name);

        // The gaps are measured from an area one point smaller on each side. If the visible area
        // ends at 758, this one ends at 757, and a card passes when its bottom lies between 716
        // and 737.
        const QRectF content = visibleContentRect(root).adjusted(1, 1, -1, -1);
        const auto bottomRow = [&] {
            if (!disk || !network || !reminders)
                return false;
            for (const QRectF &card : {*disk, *network, *reminders}) {
                const double gap = content.bottom() - card.bottom();
                if (gap < 20 || gap > 41)
                    return false;
            }
            return std::abs(disk->bottom() - network->bottom()) < 3 &&
                   std::abs(network->bottom() - reminders->bottom()) < 17;
        };
        run.record(bottomRow(),
                   QStringLiteral("the compact bottom row follows the window's lower edge instead of the top row in ") +
                       name);

        // Six weeks of seven days give 42 cells. The map holds one entry per key, so two cells
        // with the same key would lower the count and fail the check.
        const QMap<QString, QRectF> cells = calendarDayCells(root);
        run.record(cells.size() == 42 && dayCellsReadable(cells, root),
                   QStringLiteral("all six calendar weeks are readable and unclipped in ") + name);

        // The last layout has the same size as the first, so its picture would only repeat that
        // one.
        if (name != QLatin1String("returned"))
            writeRender(run, root, QStringLiteral("home-fluid-layout-") + name + QStringLiteral(".png"));
        printCheckDetail(QStringLiteral("fluid Home %1 device=%2 month=%3 disk=%4 network=%5 reminders=%6")
                             .arg(name, frameText(device), frameText(month), frameText(disk), frameText(network),
                                  frameText(reminders)));

        if (index + 1 < layouts().size()) {
            const Layout &next = layouts().at(index + 1);
            fluidSetContentSize(run.window, QSize(next.width, next.height));
            mounted = waitForLayout(run.window, kTimeout, [root] { return homeRegionsMounted(root); });
        }
    }
    // Leaves the overview page with its first card present for the next group. The result of the
    // wait is not recorded; a card that never appears shows up as a failed press there.
    run.model.selectPrimaryRoute(WorkbenchRoute::overview);
    const QString first = QString::fromLatin1(cardActions().first().identifier);
    waitForLayout(run.window, kTimeout, [root, first] { return findElement(first, root) != nullptr; });
}

// ===== Group 4: card actions =====

void WorkbenchFluidHomeChecks::checkCardActions(Run &run)
{
    QWidget *root = run.root;
    for (qsizetype index = 0; index < cardActions().size(); ++index) {
        const CardAction &row = cardActions().at(index);
        const QString identifier = QString::fromLatin1(row.identifier);
        const QString label = QString::fromUtf8(row.label);
        QObject *card = findElement(identifier, root);
        // The labelled button may sit deeper inside the card, so the whole accessible subtree is
        // searched. A missing card gives an empty list and the press check below fails.
        const QList<QObject *> walked = card != nullptr ? accessibilityDescendants(card) : QList<QObject *>{};
        QObject *button = nullptr;
        for (QObject *element : walked) {
            const std::optional<QString> role = accessibilityString(QStringLiteral("role"), element);
            if (role == buttonRole() || element->objectName() == identifier)
                printCheckDetail(QStringLiteral("Home card AX %1 role=%2 label=%3 id=%4")
                                     .arg(identifier, role.value_or(QStringLiteral("unknown")),
                                          accessibilityString(QStringLiteral("label"), element).value_or(QString()),
                                          element->objectName()));
            // The first match is kept, but the loop goes on so that the remaining elements are
            // still printed.
            if (button == nullptr && isLabelledButton(element, label))
                button = element;
        }
        // Pressing through accessibility also proves that the button can be operated without a
        // pointer. The null test comes first, so a missing button is recorded as a failure rather
        // than pressed.
        run.record(button != nullptr && performAccessibilityPress(button),
                   QStringLiteral("Home ") + identifier +
                       QStringLiteral(" exposes a named accessible button that accepts AX press"));
        const WorkbenchRoute route = row.route;
        run.record(waitForLayout(run.window, kTimeout, [&run, route] { return run.model.route() == route; }),
                   QStringLiteral("Home ") + identifier + QStringLiteral(" accessible action reaches its actual ") +
                       fluidRaw(route) + QStringLiteral(" destination"));
        // The next card exists on the overview page, so the route goes back there before the
        // following row looks for it. The last row waits for the device card instead.
        run.model.selectPrimaryRoute(WorkbenchRoute::overview);
        const QString next = index + 1 < cardActions().size()
                                 ? QString::fromLatin1(cardActions().at(index + 1).identifier)
                                 : QStringLiteral("home-device-detail");
        waitForLayout(run.window, kTimeout, [root, next] { return findElement(next, root) != nullptr; });
    }
}

// ===== Group 5: appearance switch, persistence and motion =====

void WorkbenchFluidHomeChecks::checkAppearanceSwitch(Run &run)
{
    WorkbenchAppModel &model = run.model;
    QWidget *window = run.window;
    QWidget *root = run.root;
    // The launcher's own setting would suppress the fade that is examined below, so it is turned
    // off and the model has to have taken it over first.
    fluidSetReduceMotion(model, false);
    waitForLayout(window, kTimeout, [&model] { return !model.reduceMotion(); });

    model.setAppearance(DarireriAppearance::dark);
    const bool systemReduce = fluidSystemReducesMotion(window);
    // When the system itself asks for reduced motion no fade is to be expected, so the fade checks
    // are left out instead of failing.
    if (!systemReduce) {
        // Looked at straight after the switch, without a wait, because the fade has to be caught
        // while it is still running.
        const WorkbenchAppearanceSceneView *scene = WorkbenchAppearanceTransition::sceneView(window);
        const auto *fade = scene != nullptr ? scene->findChild<QVariantAnimation *>(
                                                  QString::fromLatin1(WorkbenchAppearanceTransition::animationKey))
                                            : nullptr;
        run.record(scene != nullptr && scene->isFading() && fade != nullptr &&
                       fade->duration() == WorkbenchAppearanceTransition::durationMs,
                   QStringLiteral("selecting a theme fades the retained scene"));
    }
    run.record(waitForLayout(window, kTimeout, [window] { return !WorkbenchAppearanceTransition::isRunning(window); }),
               QStringLiteral("the native fade completes without leaving an input-blocking overlay"));
    run.record(waitForLayout(window, kTimeout, [&model, window] { return showsDarkAppearance(model, window); }),
               QStringLiteral("the header switches the real workbench and native window into dark appearance"));
    // Compares the file's content rather than the model's state, so a choice held only in memory
    // would fail here.
    run.record(fluidSavedAppearance(model) == DarireriAppearance::dark,
               QStringLiteral("dark appearance survives a fresh read from the isolated configuration store"));
    bool kept = true;
    for (const char *identifier : {"home-device-detail", "home-open-cleaning", "home-network-detail",
                                   "qz.home.calendar", "qz.home.reminders", "home-welcome"})
        kept = kept && findElement(QString::fromLatin1(identifier), root) != nullptr;
    run.record(kept, QStringLiteral("switching appearance preserves every Home region and the outlined welcome"));
    writeRender(run, root, QStringLiteral("home-fluid-dark.png"));

    model.setAppearance(DarireriAppearance::light);
    run.record(waitForLayout(window, kTimeout, [&model] { return fluidLightAppearance(model); }),
               QStringLiteral("light appearance is restored without replacing the window or Home data"));
    // The earlier fade has to be over before the last check, so that the fade begun there is a new
    // one.
    waitForLayout(window, kTimeout, [window] { return !WorkbenchAppearanceTransition::isRunning(window); });
    run.record(fluidSavedAppearance(model) == DarireriAppearance::light,
               QStringLiteral("the restored light choice is also persisted"));

    if (!systemReduce) {
        // The second argument is the reduced-motion flag. The first call must start a fade; the
        // second must return null and leave none running, which shows that the flag stops a fade
        // already under way.
        const bool started = WorkbenchAppearanceTransition::begin(window, false) != nullptr;
        const bool replaced = WorkbenchAppearanceTransition::begin(window, true) != nullptr;
        run.record(
            started && !replaced && !WorkbenchAppearanceTransition::isRunning(window),
            QStringLiteral("Reduce Motion cancels an in-flight native fade and starts no replacement animation"));
    }
}

// ===== Group 6: theme response =====

void WorkbenchFluidHomeChecks::checkThemeResponse(Run &run)
{
    WorkbenchAppModel &model = run.model;
    QWidget *window = run.window;
    // A release build must switch within 150 ms of wall time. A sanitizer build (CheckWait::timeScale() above 1)
    // stretches the bound and judges the main thread's own processor time: on shared cores its wall time measures
    // the load of the machine more than the switch.
    const double scale = CheckWait::timeScale();
    const bool slowBuild = scale > 1;
    // At a scale of 4 the limit becomes 600 ms; at 1 or below it stays at 150 ms.
    const double limitMs = 150 * (slowBuild ? scale : 1);
    // Counts only the time the calling thread spends on a processor, so time spent waiting for a
    // core is left out.
    const auto threadCpuNs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    };
    for (const ThemeResponseRow &row : themeResponseRows()) {
        const WorkbenchRoute route = row.route;
        model.selectPrimaryRoute(route);
        fluidSetContentSize(window, QSize(row.width, row.height));
        waitForLayout(window, kTimeout, [&model, route] { return model.route() == route; });
        // Lets the work left over from the page change and the resize finish, so that it is not
        // charged to the theme switch timed next.
        CheckWait::settle(100ms);
        // Dark comes first because the page is light at this point; both calls are then real
        // changes, and each row ends in light for the next one.
        for (const bool light : {false, true}) {
            QElapsedTimer clock;
            const qint64 cpuBefore = threadCpuNs();
            clock.start();
            model.setLightAppearance(light);
            const qint64 elapsedNs = clock.nsecsElapsed();
            // Both readings enclose only the call itself, so the bound covers what the switch does
            // before it returns and not the fade that follows.
            const qint64 judgedNs = slowBuild ? threadCpuNs() - cpuBefore : elapsedNs;
            printCheckDetail(QStringLiteral("theme response %1 %2 %3 ms")
                                 .arg(fluidRaw(route), light ? QStringLiteral("light") : QStringLiteral("dark"))
                                 .arg(elapsedNs / 1000000));
            if (slowBuild)
                printCheckDetail(QStringLiteral("theme response %1 %2 main thread %3 ms")
                                     .arg(fluidRaw(route), light ? QStringLiteral("light") : QStringLiteral("dark"))
                                     .arg(judgedNs / 1000000));
            // There is no wait here: the new look has to be in force and the page unchanged as
            // soon as the call returns.
            run.record(double(judgedNs) / 1e6 < limitMs && model.light() == light && model.route() == route,
                       fluidRaw(route) +
                           QStringLiteral(" changes theme within 150 ms without resetting its destination"));
            // Stands outside the timed part and keeps one fade from running into the next
            // measurement.
            waitForLayout(window, kTimeout, [window] { return !WorkbenchAppearanceTransition::isRunning(window); });
        }
    }
    // Goes back to the overview page at the regular size, because the timing rows left another
    // page in a wider window.
    model.selectPrimaryRoute(WorkbenchRoute::overview);
    fluidSetContentSize(window, QSize(1120, 758));
    QWidget *root = run.root;
    waitForLayout(window, kTimeout,
                  [root] { return findElement(QStringLiteral("home-device-detail"), root) != nullptr; });
}

// ===== Group 7: the modal =====

bool WorkbenchFluidHomeChecks::openModalForNavigation(Run &run)
{
    // This setting is left on when the method returns, so the groups that follow start with
    // reduced motion.
    fluidSetReduceMotion(run.model, true);
    run.model.setConfirmingQuit(true);
    QWidget *root = run.root;
    // True once the header's input view exists and is disabled. A view that is missing counts as
    // not ready, so the wait runs to its timeout and gives false.
    return waitForLayout(run.window, kTimeout, [root] {
        const WorkbenchFluidNavigationInputView *input = navigationInputView(root);
        return input != nullptr && !input->enabled();
    });
}

} // namespace QuorvelDarireri
