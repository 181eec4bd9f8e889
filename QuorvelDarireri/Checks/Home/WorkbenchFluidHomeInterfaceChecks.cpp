/*
 * Drives the workbench through its pages, dialogs, appearance settings and launcher, first in
 * light and then in dark, and records a result for each step. A control under test is pressed,
 * while the model is set directly to get into position; a wait follows before the outcome is read,
 * because pages and dialogs mount while events run. Both looks share one model and window, so each
 * group has to close its dialogs and put back the appearance that the next one expects. The two
 * geometry functions are plain calculations on global frames.
 */
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckWorkbenchModules.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/DesignKit/WorkbenchPageBackground.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriControllerTesting.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentation.h"
#include "QuorvelDarireri/UsageSources/ProviderUsagePresentationModule.h"
#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include <QSlider>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace QuorvelDarireri {

using ZazovoruVoda::DarireriAppearance;
using ZazovoruVoda::WorkbenchRoute;

namespace {

// The length is passed along because a string_view need not end in a null character.
QString interfaceRaw(WorkbenchRoute route)
{
    const std::string_view value = ZazovoruVoda::rawValue(route);
    return QString::fromLatin1(value.data(), qsizetype(value.size()));
}

// Pairs a route with the object name of the widget that proves its page is mounted. The names are
// string literals, so the pointers stay valid for the whole run.
struct InterfacePage
{
    WorkbenchRoute route;
    const char *content;
};

/// The pages this build has, in walking order.
const QList<InterfacePage> &interfacePages()
{
    // The settings entry names the general tab, so the walk has to select that tab before it
    // expects this content.
    static const QList<InterfacePage> pages{{WorkbenchRoute::device, "qz.page.device"},
                                            {WorkbenchRoute::cleaning, "space-cleaning"},
                                            {WorkbenchRoute::calendar, "qz.calendar.workspace"},
                                            {WorkbenchRoute::ai, "qz.page.usage"},
                                            {WorkbenchRoute::network, "qz.page.network"},
                                            {WorkbenchRoute::vault, "qz.page.vault"},
                                            {WorkbenchRoute::settings, "qz.page.settings.general"}};
    return pages;
}

} // namespace

// Gives the global x where page content should start. For a content width of 1120, inner is 1118,
// the column 1070 and the gutter 24, so the edge lies 25 points in. For 1728, inner is 1726, the
// column stops at 1360 and the gutter grows to 183, so the edge lies 184 points in.
double WorkbenchFluidHomeChecks::contentEdge(const QRectF &content)
{
    // The shell's rules: inside the 1-point frame the page column is the width less 48, at most 1360 points, and
    // its gutter centres it, never below 24.
    constexpr double maximumColumn = 1360;
    constexpr double leastGutter = 24;
    const double inner = std::max(0.0, content.width() - 2);
    // The lower bound matters for widths under 50, where taking off both gutters would leave a
    // negative column.
    const double column = std::clamp(inner - 2 * leastGutter, 0.0, maximumColumn);
    // The 1 steps over the frame line; the larger of the two gutters applies, so a very narrow
    // window still gets 24.
    return content.left() + 1 + std::max(leastGutter, (inner - column) / 2);
}

// Both frames must exist. The title must also lie within the content, with one point of slack,
// while the brand is held to the edge and height alone.
bool WorkbenchFluidHomeChecks::titleAndBrandOnContentEdge(const QRectF &content, const std::optional<QRectF> &title,
                                                          const std::optional<QRectF> &brand)
{
    if (!title || !brand)
        return false;
    const double edge = contentEdge(content);
    // More than 23 and less than 27 points in: 25, with under 2 points either way.
    const auto standsOnEdge = [edge](const QRectF &frame) {
        // Both bounds are strict: with the edge at 125, a left side of 123.5 passes and 123 does
        // not. A height of exactly 28 still passes.
        return frame.left() > edge - 2 && frame.left() < edge + 2 && frame.height() <= 28;
    };
    return content.adjusted(-1, -1, 1, 1).contains(*title) && standsOnEdge(*title) && standsOnEdge(*brand);
}

// The window must not be null. The page walk covers 2 looks, 3 sizes and 7 pages, which makes 42
// stops with three results each. A failed step is recorded and the run goes on, so one missing
// page can cost several timeouts and a row of failures.
CheckCounts WorkbenchFluidHomeChecks::runInterfaceChecks(WorkbenchAppModel &model, QWidget *window, QWidget *root,
                                                         const QStringList &arguments)
{
    Run run{model, window, root, arguments, {}, {}, {}};
    // At 1728 the page column reaches its 1360-point limit and gets centred; at 1120 and 960 it
    // stays below the limit with the least gutter. Both branches of contentEdge are therefore
    // exercised.
    const QList<QSize> sizes{{1120, 758}, {960, 720}, {1728, 993}};
    for (const bool light : {true, false}) {
        // The walk's result names carry the word and the later groups carry "true" or "false",
        // which keeps the results of the two looks apart.
        const QString word = light ? QStringLiteral("light") : QStringLiteral("dark");
        const QString pass = light ? QStringLiteral("true") : QStringLiteral("false");
        model.setLightAppearance(light);

        // The page walk.
        for (const QSize &size : sizes) {
            // A maximized or full-screen window is brought back to normal first, so that the
            // resize applies to the size on screen.
            if (window->isMaximized() || window->isFullScreen())
                window->showNormal();
            window->resize(size);
            for (const InterfacePage &page : interfacePages()) {
                const WorkbenchRoute route = page.route;
                const QString content = QString::fromLatin1(page.content);
                const QString prefix =
                    interfaceRaw(route) + QLatin1Char(' ') + word + QLatin1Char(' ') + QString::number(size.width());
                // The previous look ends on the material tab; without this reset the settings page
                // would mount that tab and the expected general content would not appear.
                model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::general);
                // The press result is kept because the wait alone could be satisfied by a page
                // that was already showing, even with its navigation control missing.
                const bool pressed = pressElement(QStringLiteral("navigation-") + interfaceRaw(route), root);
                // The route changes in the model first, so the content and the title must be
                // visible too before the page counts as mounted.
                const bool settled = waitForLayout(window, kTimeout, [&] {
                    return model.route() == route && findElement(content, root) != nullptr &&
                           findElement(QStringLiteral("workbench-page-title"), root) != nullptr;
                });
                run.record(pressed && settled,
                           prefix + QStringLiteral(": real navigation mounts its existing content"));

                const QRectF visible = visibleContentRect(root);
                // visibleContentRect grows the root by one point on each side; taking that off
                // again gives the root's exact frame, which contentEdge expects.
                const QRectF frame = visible.adjusted(1, 1, -1, -1);
                const std::optional<QRectF> title =
                    accessibilityFrame(findElement(QStringLiteral("workbench-page-title"), root));
                const std::optional<QRectF> brand =
                    accessibilityFrame(findElement(QStringLiteral("window-brand"), root));
                const bool aligned = titleAndBrandOnContentEdge(frame, title, brand);
                // Printed on failure only. The last number is the wanted inset from the left side,
                // 25 for a root 1120 points wide.
                if (!aligned)
                    printCheckDetail(QStringLiteral("%1 edges: title %2, brand %3, wanted both %4 points in")
                                         .arg(prefix, frameText(title), frameText(brand))
                                         .arg(contentEdge(frame) - frame.left()));
                run.record(aligned, prefix + QStringLiteral(
                                                 ": title and compact brand align to the same 24-point content edge"));

                int found = 0;
                bool inside = true;
                // Goes through the route enumeration instead of the page list, so controls for
                // routes that the walk does not visit are counted as well.
                for (const auto &entry : ZazovoruVoda::EnumCases<WorkbenchRoute>::values) {
                    if (entry.first == WorkbenchRoute::cards)
                        continue;
                    const std::optional<QRectF> frame = accessibilityFrame(
                        findElement(QStringLiteral("navigation-") + interfaceRaw(entry.first), root));
                    // A missing or hidden control is passed over here and shows up as a count
                    // below 8.
                    if (!frame)
                        continue;
                    ++found;
                    inside = inside && visible.contains(*frame);
                }
                // The count must be exact, so an extra control fails like a missing one. A control
                // that reaches outside the root by more than the one point of slack fails through
                // the other flag.
                run.record(found == 8 && inside, prefix + QStringLiteral(": every navigation control stays visible"));
                // The prefix holds spaces, which become hyphens in the image name.
                writeRender(run, root,
                            QStringLiteral("interface-") + QString(prefix).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                QStringLiteral(".png"));
            }
        }

        // The dialog group.
        window->resize(1120, 758);
        // The model goes to the page directly, since the walk has already pressed the navigation
        // controls; the button that opens the dialog is the one under test.
        model.navigate(WorkbenchRoute::network);
        // The result is not needed: if the button never appears, the press that follows fails and
        // is recorded.
        waitForLayout(window, kTimeout,
                      [&] { return findElement(QStringLiteral("qz.action.network.budget"), root) != nullptr; });
        run.record(pressElement(QStringLiteral("qz.action.network.budget"), root),
                   pass + QStringLiteral(": network budget opens from its actual control"));
        run.record(waitForLayout(window, kTimeout, [&] { return model.modals().isPresenting(); }),
                   pass + QStringLiteral(": the existing budget form is hosted by the shared modal"));
        writeRender(run, root, QStringLiteral("interface-budget-") + word + QStringLiteral(".png"));
        // Escape goes straight to the model, not through a key event. The wait that follows must
        // see the dialog gone, or it would still be up when the next page opens its own.
        model.handleEscape();
        run.record(waitForLayout(window, kTimeout, [&] { return !model.modals().isPresenting(); }),
                   pass + QStringLiteral(": Escape dismisses the unchanged budget form"));

        model.navigate(WorkbenchRoute::ai);
        waitForLayout(window, kTimeout,
                      [&] { return findElement(QStringLiteral("qz.usage.configure"), root) != nullptr; });
        run.record(pressElement(QStringLiteral("qz.usage.configure"), root),
                   pass + QStringLiteral(": usage configuration opens from its actual control"));
        // May be null. The condition below tests the pointer before using it, so an absent module
        // ends as a recorded failure after the timeout.
        ProviderUsagePresentationModule *usage = checkWorkbenchModule<ProviderUsagePresentationModule>(model).get();
        // A presented dialog is not enough: the connection manager must exist and its name field
        // must be visible, which tells this form from any other dialog.
        run.record(waitForLayout(window, kTimeout,
                                 [&] {
                                     return usage != nullptr && usage->presentation().connectionManager() != nullptr &&
                                            model.modals().isPresenting() &&
                                            findElement(QStringLiteral("qz.usage.manager.name"), root) != nullptr;
                                 }),
                   pass + QStringLiteral(": connection management preserves its real form"));
        writeRender(run, root, QStringLiteral("interface-connections-") + word + QStringLiteral(".png"));
        model.handleEscape();
        run.record(waitForLayout(window, kTimeout, [&] { return !model.modals().isPresenting(); }),
                   pass + QStringLiteral(": unchanged connection management dismisses cleanly"));

        model.navigate(WorkbenchRoute::device);
        model.setDeviceDetail(ZazovoruVoda::DeviceCardID::memory);
        run.record(waitForLayout(window, kTimeout,
                                 [&] { return findElement(QStringLiteral("qz.page.device.memory"), root) != nullptr; }),
                   pass + QStringLiteral(": device details remain reachable with the shared surface"));
        writeRender(run, root, QStringLiteral("interface-memory-") + word + QStringLiteral(".png"));

        // Clears the card detail, which would otherwise still be set when the dark walk expects
        // the plain device page.
        model.setDeviceDetail(std::nullopt);
        model.navigate(WorkbenchRoute::settings);
        model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::material);
        run.record(
            waitForLayout(window, kTimeout,
                          [&] { return findElement(QStringLiteral("qz.page.settings.material"), root) != nullptr; }),
            pass + QStringLiteral(": fixed paired appearance settings remain reachable"));
        // The walk includes hidden widgets, so a slider that is merely not shown fails this as
        // well.
        bool noSlider = true;
        for (QObject *element : accessibilityDescendants(root))
            noSlider = noSlider && qobject_cast<QSlider *>(element) == nullptr;
        run.record(noSlider, pass + QStringLiteral(": retired opacity slider is not exposed"));
        writeRender(run, root, QStringLiteral("interface-material-") + word + QStringLiteral(".png"));

        // The launcher group, when the workbench has its launcher.
        DarireriController *launcher = checkLauncherOf(model);
        // Without a launcher the rest of this look is skipped with no result recorded, so the
        // total count depends on whether one is present. Nothing has changed the appearance yet,
        // so there is nothing to put back.
        if (launcher == nullptr)
            continue;
        // The panel is made on demand and must exist before show() and before its pointer is read
        // below.
        if (launcher->views().panel == nullptr)
            launcher->startupActions().makePanel();
        // Puts the end of the focus transition so far ahead that it cannot run out while the steps
        // below move between windows.
        launcher->testing().setFocusTransitionUntil(QDateTime(QDate(9999, 12, 31), QTime(0, 0)));
        launcher->show();
        QWidget *panel = launcher->views().panel.data();
        // The condition reads the panel from the launcher on every look instead of relying on the
        // pointer taken before the wait.
        waitForLayout(panel, kTimeout,
                      [&] { return launcher->views().panel != nullptr && launcher->views().panel->isVisible(); });
        run.record(panel != nullptr && Palette::light() == light,
                   pass + QStringLiteral(": launcher inherits the actual global appearance"));
        bool opacityControl = false;
        // Without the bundled image the search for the control is skipped, since the result needs
        // both and fails anyway.
        const bool background = WorkbenchFluidAssets::image(DarireriAppearance::system, light).has_value();
        if (background)
            for (QObject *element : accessibilityDescendants(launcher->views().content.data()))
                opacityControl = opacityControl ||
                                 accessibilityString(QStringLiteral("label"), element) == QStringLiteral("全局透明度");
        run.record(
            background && !opacityControl,
            pass + QStringLiteral(": approved background is bundled and retired launcher opacity control is absent"));
        writeRender(run, launcher->views().background.data(),
                    QStringLiteral("interface-launcher-") + word + QStringLiteral(".png"));

        // The label names the look that the toggle switches to, so in light the button for dark is
        // looked for.
        const QString toggleLabel = light ? QStringLiteral("切换深色外观") : QStringLiteral("切换浅色外观");
        for (QObject *element : accessibilityDescendants(launcher->views().content.data()))
            if (auto *button = qobject_cast<ActionButton *>(element);
                button != nullptr && button->accessibleName() == toggleLabel) {
                // Leaves the loop right after the click, because its handlers may rebuild the
                // content and the remaining list could be out of date. If no button matched, the
                // wait below times out and records the failure.
                button->click();
                break;
            }
        const DarireriAppearance wanted = light ? DarireriAppearance::dark : DarireriAppearance::light;
        // Both sides must change: the light flag that the model resolves and the preference kept
        // in the launcher's settings.
        run.record(waitForLayout(panel, kTimeout,
                                 [&] {
                                     return model.light() != light &&
                                            launcher->configuration().settings.workbenchAppearance == wanted;
                                 }),
                   pass + QStringLiteral(": launcher toggle changes both workbench preference and actual appearance"));

        launcher->presentationActions().hide(false);
        window->activateWindow();
        window->raise();
        // Takes back what the launcher toggle changed, because the card looked up next is the one
        // for this pass's look.
        model.setLightAppearance(light);
        model.navigate(WorkbenchRoute::settings);
        model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::material);
        const QString card = QStringLiteral("qz.settings.appearance.") + word;
        const bool cardShown = waitForLayout(window, kTimeout, [&] { return findElement(card, root) != nullptr; });
        // Looked up again after the wait, whose events may have replaced the card. Text value and
        // selected state are both required, so a card that reports one without the other fails.
        QObject *cardElement = findElement(card, root);
        run.record(cardShown && cardElement != nullptr &&
                       accessibilityString(QStringLiteral("value"), cardElement) == QStringLiteral("已选择") &&
                       accessibilitySelected(cardElement),
                   pass + QStringLiteral(": the appearance cards reflect the same appearance preference"));
        run.record(pressElement(QStringLiteral("qz.settings.appearance.system"), root),
                   pass + QStringLiteral(": the Follow System card is a real control"));
        // As with the toggle, the choice must arrive in the model and in the launcher's settings
        // alike.
        run.record(waitForLayout(window, kTimeout,
                                 [&] {
                                     return model.appearance() == DarireriAppearance::system &&
                                            launcher->configuration().settings.workbenchAppearance ==
                                                DarireriAppearance::system;
                                 }),
                   pass + QStringLiteral(": the actual appearance card persists Follow System"));
        // The step before left the model following the system. After the dark pass this is the
        // final state: dark, on the material tab of the settings page.
        model.setLightAppearance(light);
        window->activateWindow();
        window->raise();
    }
    return run.counts;
}

} // namespace QuorvelDarireri
