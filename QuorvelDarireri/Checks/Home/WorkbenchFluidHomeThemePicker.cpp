/*
 * Opens the theme picker from the header toggle at three window sizes, picks themes with posted
 * clicks, and records whether each choice is marked, applied, saved and followed by the focus
 * returning to the workbench. It then cancels the picker in two ways and makes a choice on the
 * settings page. Each round starts from the theme that the round before it chose, so the order of
 * rounds decides which choice must be marked. The toggle is clicked after a wait for steady focus,
 * because a picker opened while focus still moves may close at once.
 */
#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Home/WorkbenchFluidHomeChecks.h"
#include "QuorvelDarireri/DesignKit/WBContentPopup.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace QuorvelDarireri {

using ZazovoruVoda::DarireriAppearance;

namespace {

// The raw value is also the tail of the choice names, as in "qz.theme.choice.system", so it serves
// both lookups and messages.
QString pickerRaw(DarireriAppearance appearance)
{
    const std::string_view value = ZazovoruVoda::rawValue(appearance);
    return QString::fromLatin1(value.data(), qsizetype(value.size()));
}

// Titles are display text and may hold characters outside Latin-1, hence UTF-8 here.
QString pickerLabel(DarireriAppearance appearance)
{
    const std::string_view title = ZazovoruVoda::title(appearance);
    return QString::fromUtf8(title.data(), qsizetype(title.size()));
}

/// A click at the centre of an element's frame, posted into `window`; false without a frame.
bool pickerClick(QWidget *window, QObject *element)
{
    // The frame is global, and so is the point passed on. A frame at (100, 50) sized 41 by 20 has
    // its centre at (120.5, 60), which rounds to (121, 60).
    const std::optional<QRectF> frame = WorkbenchFluidHomeChecks::accessibilityFrame(element);
    if (window == nullptr || !frame)
        return false;
    return postFixtureClick(window, frame->center().toPoint());
}

// Being visible is not enough: the picker must be the active window, since the Escape step depends
// on it having the keyboard.
bool pickerIsKey(const WBContentPopup *popup)
{
    return popup != nullptr && QApplication::activeWindow() == popup;
}

/// Whether the model shows the appearance: `system` follows the desktop, so any light flag goes with it.
bool pickerApplied(const WorkbenchAppModel &model, DarireriAppearance appearance)
{
    if (model.appearance() != appearance)
        return false;
    // Without a light or dark preference the matching appearance is enough; with one, the model's
    // resolved light flag has to agree as well.
    const std::optional<bool> light = ZazovoruVoda::prefersLight(appearance);
    return !light || model.light() == *light;
}

// Loads the settings from the store again instead of asking the model, so a choice that changed
// nothing but memory does not count. Nothing is returned both without a launcher and after a
// failed load; ownerPresent tells the two apart.
std::optional<DarireriAppearance> pickerSavedAppearance(const WorkbenchAppModel &model, bool &ownerPresent)
{
    DarireriController *launcher = checkLauncherOf(model);
    ownerPresent = launcher != nullptr;
    if (launcher == nullptr)
        return std::nullopt;
    const auto configuration = launcher->store().load();
    if (!configuration)
        return std::nullopt;
    return configuration->settings.workbenchAppearance;
}

} // namespace

const QList<QSize> &WorkbenchFluidHomeChecks::themePickerSizes()
{
    static const QList<QSize> sizes{{1120, 758}, {960, 720}, {1728, 993}};
    return sizes;
}

// The full list of themes runs at a width of exactly 1120, and any other width gets two named
// ones. With seven themes the three sizes make 7 + 2 + 2 = 11 rounds.
QList<DarireriAppearance> WorkbenchFluidHomeChecks::themePickerAppearances(int width)
{
    if (width == 1120) {
        QList<DarireriAppearance> all;
        for (const auto &entry : ZazovoruVoda::EnumCases<DarireriAppearance>::values)
            all.append(entry.first);
        return all;
    }
    return {DarireriAppearance::mistJade, DarireriAppearance::indigoTide};
}

// The window must not be null, and the overview page must already be showing: nothing here
// navigates to it before the rounds, and each round records that the route is still the overview.
// If the focus is lost or a picker does not open, a failure is recorded and the run ends with the
// counts so far.
CheckCounts WorkbenchFluidHomeChecks::runThemePicker(WorkbenchAppModel &model, QWidget *window, QWidget *root,
                                                     const QStringList &arguments)
{
    Run run{model, window, root, arguments, {}, {}, {}};
    const QString toggleID = QStringLiteral("qz.home.appearance.toggle");
    // The window manager answers the activation requests of a closing picker late on a loaded machine; a picker
    // opened before the last of them arrives would take it for another window coming forward and close. So the
    // workbench must also have kept the focus for a moment before the palette button is clicked.
    QElapsedTimer sinceFocusChange;
    // Started before any focus change is seen, so the first opening waits its 200 ms as well.
    sinceFocusChange.start();
    const QMetaObject::Connection focusWatch = QObject::connect(qApp, &QGuiApplication::focusWindowChanged,
                                                                [&sinceFocusChange] { sinceFocusChange.restart(); });
    // All four conditions must hold together: the application is active, the workbench is its
    // active window, the focus has rested for 200 ms, and the toggle is visible. A focus change
    // after 150 ms restarts the count from zero.
    const auto keyWindowShowsToggle = [&] {
        return QGuiApplication::applicationState() == Qt::ApplicationActive && QApplication::activeWindow() == window &&
               sinceFocusChange.elapsed() >= 200 && findElement(toggleID, root) != nullptr;
    };
    // The handler writes to a local timer through a reference, so the connection must end before
    // the timer does. The guard is declared later and is therefore destroyed first, on the early
    // returns too.
    const auto disconnectWatch = qScopeGuard([focusWatch] { QObject::disconnect(focusWatch); });
    // The picker must have the keyboard, its content and a visible "system" choice, so a popup
    // that is still being filled does not count as open.
    const auto pickerOpen = [&] {
        WBContentPopup *popup = visibleContentPopup(window);
        return pickerIsKey(popup) && popup->content() != nullptr &&
               findElement(QStringLiteral("qz.theme.choice.system"), popup) != nullptr;
    };
    // The primary screen stands in when the window has none; that may be null too, and the window
    // is then not moved.
    QScreen *screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();

    for (const QSize &size : themePickerSizes()) {
        window->resize(size);
        if (screen != nullptr) {
            const QRect visible = screen->availableGeometry();
            const QRect frame = window->frameGeometry();
            // Centres the outer frame, title bar included, in the area free of desktop panels.
            // With the centre at (960, 540), a frame of 1120 by 758 moves to (400, 161).
            window->move(int(visible.center().x() - frame.width() * 0.5),
                         int(visible.center().y() - frame.height() * 0.5));
        }
        const QString width = QString::number(size.width());
        for (const DarireriAppearance appearance : themePickerAppearances(size.width())) {
            const QString rawValue = pickerRaw(appearance);
            // Later rounds need the same focus, so an interruption ends the whole run instead of
            // producing a failure for every theme left.
            if (!waitForLayout(window, kTimeout, keyWindowShowsToggle)) {
                run.record(false, QStringLiteral("foreground theme check interrupted before clicking ") + rawValue +
                                      QStringLiteral(" at ") + width);
                return run.counts;
            }
            // Read before the click: this is the theme the picker must show as marked, which from
            // the second round on is the one chosen before.
            const DarireriAppearance saved = model.appearance();
            bool clicked = pickerClick(window, findElement(toggleID, root));
            bool opened = clicked && waitForLayout(window, kTimeout, pickerOpen);
            // A late activation request of the window manager can still close a picker the moment it opened on a
            // loaded machine: the click is repeated, at most twice, only when no picker is left on screen; a
            // picker that shows but never takes the keyboard still fails.
            for (int retry = 1; retry <= 2 && !opened && visibleContentPopup(window) == nullptr; ++retry) {
                printCheckDetail(QStringLiteral("theme picker closed before it settled; click again (%1) at %2 for %3")
                                     .arg(retry)
                                     .arg(width, rawValue));
                // A repeated click needs the same steady focus as the first. If it does not come,
                // opened stays false and the failure is recorded below.
                if (!waitForLayout(window, kTimeout, keyWindowShowsToggle))
                    break;
                clicked = pickerClick(window, findElement(toggleID, root));
                opened = clicked && waitForLayout(window, kTimeout, pickerOpen);
            }
            // Fetched again because a retry may have opened another popup than the first.
            WBContentPopup *popup = visibleContentPopup(window);
            if (!clicked || !opened || popup == nullptr || popup->content() == nullptr) {
                run.record(false,
                           QStringLiteral("theme picker opens at ") + width + QStringLiteral(" for ") + rawValue);
                // A picker that is still showing is closed before returning, so it does not stay
                // over the workbench.
                if (popup != nullptr)
                    popup->dismiss();
                return run.counts;
            }

            bool choicesFit = true;
            // One point of slack on each side keeps a choice that touches the popup's border from
            // failing through rounding.
            const QRectF popupFrame = QRectF(popup->frameGeometry()).adjusted(-1, -1, 1, 1);
            for (const auto &entry : ZazovoruVoda::EnumCases<DarireriAppearance>::values) {
                QObject *choice =
                    findElement(QStringLiteral("qz.theme.choice.") + pickerRaw(entry.first), popup->content());
                const std::optional<QRectF> frame = accessibilityFrame(choice);
                // The saved look, and only it, reads "已选择" as its value and is marked chosen.
                const bool isSaved = entry.first == saved;
                const bool marked = accessibilityString(QStringLiteral("value"), choice) == QStringLiteral("已选择");
                // The frame and string helpers accept a null element, so the null test can wait
                // until here. It stands first, so accessibilitySelected is reached with a real
                // choice only.
                if (choice == nullptr || !frame || !popupFrame.contains(*frame) || marked != isSaved ||
                    accessibilitySelected(choice) != isSaved) {
                    choicesFit = false;
                    break;
                }
            }
            // Also compares the model with the earlier theme, because merely opening the picker
            // must not change it.
            run.record(choicesFit && model.appearance() == saved,
                       QStringLiteral("all seven choices fit, with only the saved theme marked at ") + width);
            if (saved == DarireriAppearance::mistJade || saved == DarireriAppearance::indigoTide)
                writeRender(run, popup->content(),
                            QStringLiteral("picker-") + width + QStringLiteral("-") + pickerRaw(saved) +
                                QStringLiteral(".png"));

            // Posted into the popup, not the workbench, as the popup is a window of its own.
            const bool chosen =
                pickerClick(popup, findElement(QStringLiteral("qz.theme.choice.") + rawValue, popup->content()));
            run.record(chosen, QStringLiteral("choose ") + pickerLabel(appearance) +
                                   QStringLiteral(" from the header at ") + width);
            // The popup must be gone, the workbench active and the theme in effect, all at once;
            // the route is compared as well, since a choice must not leave the overview.
            const bool applied = waitForLayout(window, kTimeout, [&] {
                return visibleContentPopup(window) == nullptr && QApplication::activeWindow() == window &&
                       pickerApplied(model, appearance);
            });
            run.record(applied && model.route() == ZazovoruVoda::WorkbenchRoute::overview,
                       QStringLiteral("choice applies, dismisses the popover and returns focus to the workbench"));

            bool ownerPresent = false;
            const std::optional<DarireriAppearance> reloaded = pickerSavedAppearance(model, ownerPresent);
            // Holds when a launcher exists and its freshly loaded settings name this very theme. A
            // failed load gives no value and so cannot match.
            run.record(ownerPresent && reloaded == appearance,
                       QStringLiteral("reloading preferences restores ") + rawValue);
            if (appearance == DarireriAppearance::mistJade || appearance == DarireriAppearance::indigoTide)
                writeRender(run, root,
                            QStringLiteral("workbench-") + width + QStringLiteral("-") + rawValue +
                                QStringLiteral(".png"));
        }
    }

    // Cancellation: Escape, then a second click on the trigger.
    const DarireriAppearance kept = model.appearance();
    // This is true before a picker opens as well, so the steps below first wait for the picker to
    // have the keyboard and then for it to close.
    const auto closedUnchanged = [&] { return visibleContentPopup(window) == nullptr && model.appearance() == kept; };
    const auto keyPicker = [&] { return pickerIsKey(visibleContentPopup(window)); };
    // The result is not used: if the toggle never becomes ready, the steps after it record the
    // failure.
    waitForLayout(window, kTimeout, keyWindowShowsToggle);
    run.record(pickerClick(window, findElement(toggleID, root)), QStringLiteral("open theme picker for cancellation"));
    // The key goes to the popup's window handle and so takes Qt's normal path from window to
    // focused widget. postEvent takes ownership of the event, which is why it is created with new
    // and not deleted here.
    if (waitForLayout(window, kTimeout, keyPicker))
        if (WBContentPopup *popup = visibleContentPopup(window); popup != nullptr && popup->windowHandle() != nullptr)
            QCoreApplication::postEvent(popup->windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape,
                                                                             Qt::NoModifier, QString(QChar(0x1b))));
    run.record(waitForLayout(window, kTimeout, closedUnchanged),
               QStringLiteral("Escape closes without changing the saved theme"));
    waitForLayout(window, kTimeout, keyWindowShowsToggle);
    run.record(pickerClick(window, findElement(toggleID, root)), QStringLiteral("reopen picker after Escape"));
    bool clickedAgain = false;
    // The second click counts only with the picker open and active; otherwise it would be the
    // first click and would open one.
    if (waitForLayout(window, kTimeout, keyPicker))
        if (QObject *toggle = findElement(toggleID, root)) {
            // A person's click, through the window system: the window manager moves the keyboard to the workbench
            // before the press arrives, which an event posted to the window never shows.
            const std::optional<QRectF> frame = accessibilityFrame(toggle);
            clickedAgain = frame && systemFixtureClick(window, frame->center().toPoint());
        }
    run.record(clickedAgain, QStringLiteral("click the palette icon again"));
    // What the click set off runs first: a picker it closed and opened again is open by then.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Requires the popup to be absent on two looks in a row, with the theme still the one kept
    // from before both cancellations.
    run.record(waitForLayout(window, kTimeout, closedUnchanged),
               QStringLiteral("a second click on the trigger dismisses the picker"));

    // A choice made on the settings page reaches the header.
    model.navigate(ZazovoruVoda::WorkbenchRoute::settings);
    model.setSettingsTab(ZazovoruVoda::WorkbenchSettingsTab::material);
    const QString peachDune = QStringLiteral("qz.settings.appearance.peach-dune");
    bool pressed = false;
    // The choice is looked up again once the wait is over, since the element seen during the wait
    // may have been replaced.
    if (waitForLayout(window, kTimeout, [&] { return findElement(peachDune, root) != nullptr; }))
        if (QObject *choice = findElement(peachDune, root))
            pressed = performAccessibilityPress(choice);
    run.record(pressed, QStringLiteral("choose a named theme from settings"));
    // The header toggle has to be visible from the settings page and give the chosen theme's name
    // as its value; the model alone changing is not enough.
    run.record(waitForLayout(window, kTimeout,
                             [&] {
                                 QObject *toggle = findElement(toggleID, root);
                                 return model.appearance() == DarireriAppearance::peachDune && toggle != nullptr &&
                                        accessibilityString(QStringLiteral("value"), toggle) ==
                                            QStringLiteral("杏桃云砂");
                             }),
               QStringLiteral("settings selection reaches the header"));

    // Goes back to the overview in light, so what runs next does not start on the settings page
    // with the theme chosen there.
    model.navigate(ZazovoruVoda::WorkbenchRoute::overview);
    model.setAppearance(DarireriAppearance::light);
    return run.counts;
}

} // namespace QuorvelDarireri
