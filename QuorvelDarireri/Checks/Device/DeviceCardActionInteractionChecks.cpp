/*
 * Drives the device dashboard's cards with synthetic mouse and key input in a real window and
 * records which card each input opens. The longer `run` builds the fixture, waits until the grid
 * is presented, hands it to `checks`, then tears it down and adds its counts to the caller's. The
 * view reports an opened card through a callback that appends to one shared list, so a check notes
 * the list's size, acts and compares. The steps run in sequence on one fixture: the list grows
 * throughout, and the mode of the latest `configure` stays in force for what follows.
 */
#include "QuorvelDarireri/Checks/Device/DeviceCardActionInteractionChecks.h"

#include "QuorvelDarireri/Checks/Device/DeviceCheckFixtures.h"
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/Harness/CheckTemporaryFolder.h"
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DevicePage/DeviceCardActionButton.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardTile.h"
#include "QuorvelDarireri/DevicePage/DeviceDashboardView.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModule.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/MachineDeviceServices.h"

#include "ZazovoruVoda/Device/DeviceDashboardLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QUuid>
#include <QWindow>
#include <cstdio>
#include <memory>
#include <system_error>

namespace QuorvelDarireri::DeviceCardActionInteractionChecks {

namespace {

using ZazovoruVoda::DeviceCardID;
using namespace std::chrono_literals;

void cardActionWriteLine(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Redirected stdout is usually block-buffered; without the flush the line could appear late,
    // or be lost if the process dies.
    std::fflush(stdout);
}

/// The suite's fixture: a device model over its own folder and the dashboard as the only content of a frameless
/// window, with the list of cards the grid opened.
struct Fixture
{
    std::filesystem::path directory;
    // Declared before the module, which is built from its platform, so it is also destroyed after
    // it.
    MachineDeviceServices machine;
    std::unique_ptr<DeviceStatusModule> module;
    std::unique_ptr<NativeUIFixtureWindow> window;
    // Owned by the window as its child; the pointer dangles once the window is reset.
    DeviceDashboardView *view = nullptr;
    // Shared because the callback given to the view holds its own reference to the list.
    std::shared_ptr<std::vector<DeviceCardID>> opened = std::make_shared<std::vector<DeviceCardID>>();

    DeviceStatusModel &model() const { return module->model(); }

    // Apart from editing and light the arguments are constant, so repeating a call with the same
    // two flags redraws the same dashboard. Each call hands over a new callback, but it appends to
    // the same list, so counts carry across calls.
    void configure(bool editing, bool light) const
    {
        view->configure(&model(), editing, light, ZazovoruVoda::DarireriTheme::qingbiMist,
                        ZazovoruVoda::DarireriAppearance::system, false, 0.7, 1, 0, appendOpenedCard(opened),
                        [](double) {});
    }

    QWindow *handle() const { return window->windowHandle(); }

    /// A point of a widget in the window's coordinates.
    QPointF windowPoint(const QWidget *widget, QPointF point) const { return widget->mapTo(window.get(), point); }

    // Events go to the native window rather than to a tile, so Qt itself picks the receiving
    // widget and keeps sending to the pressed one until release. Without a native window nothing
    // is sent.
    void sendMouse(QEvent::Type type, QPointF at, bool post) const
    {
        QWindow *target = handle();
        if (target == nullptr)
            return;
        // Qt describes a move by the buttons held, not by one that changed, and a release by what
        // is still held afterwards. A drag is thus button none with left held, a release button
        // left with none held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const QPointF global = window->mapToGlobal(at);
        if (post) {
            // The event queue takes ownership of a posted event and deletes it, so this one must
            // be on the heap.
            QCoreApplication::postEvent(target, new QMouseEvent(type, at, at, global, button, held, Qt::NoModifier));
        } else {
            // A sent event is handled before the call returns, so the stack is enough and the
            // caller can check the result at once.
            QMouseEvent event(type, at, at, global, button, held, Qt::NoModifier);
            QCoreApplication::sendEvent(target, &event);
        }
    }
    /// The release waits in the queue while the press is handled.
    void queuedClick(QPointF at) const
    {
        if (handle() == nullptr)
            return;
        // Queued first, so an event loop run inside the press handler would already find it.
        // Otherwise it is delivered when events are next processed, and an opening that depends on
        // it shows only then.
        sendMouse(QEvent::MouseButtonRelease, at, true);
        sendMouse(QEvent::MouseButtonPress, at, false);
    }
    void press(QPointF at) const { sendMouse(QEvent::MouseButtonPress, at, false); }
    void drag(QPointF at) const { sendMouse(QEvent::MouseMove, at, false); }
    void release(QPointF at) const { sendMouse(QEvent::MouseButtonRelease, at, false); }

    void key(int code, const QString &text) const
    {
        // A window remembers its focus widget even while inactive, so keys reach the focused card
        // without the fixture being the active window.
        QWidget *receiver = window->focusWidget() != nullptr ? window->focusWidget() : window.get();
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(receiver, &event);
        QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(receiver, &up);
    }

    /// The pointer itself goes there too: hover regions ask the window system where it is.
    void movePointer(QPointF at) const
    {
        QCursor::setPos(window->mapToGlobal(at.toPoint()));
        // This also settles for 140 ms, so hover changes have had time to happen when the caller
        // looks.
        postFixtureMouseMove(window.get(), at);
    }

    /// Exactly one more card was opened than `before`, and it is `card`.
    bool openedOne(std::size_t before, DeviceCardID card) const
    {
        // The size is tested first, so `back()` is never reached on an empty list.
        return opened->size() == before + 1 && opened->back() == card;
    }
};

/// Every button directly on the tile is hidden (true without any).
bool directButtonsHidden(const QWidget *tile)
{
    // `isHidden` reports the button's own state, so a button that would show is found even while a
    // parent is hidden.
    for (const QAbstractButton *button : tile->findChildren<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (!button->isHidden())
            return false;
    return true;
}

/// The cursor the pointer shows at a window point: that of the widget that takes the mouse there, or of its
/// nearest ancestor that sets one; none outside every widget.
std::optional<Qt::CursorShape> cursorAt(QWidget *window, QPointF at)
{
    QWidget *under = window->childAt(at.toPoint());
    if (under == nullptr)
        return std::nullopt;
    // The attribute marks a cursor set on the widget itself; the walk upwards finds the one
    // inherited from the nearest ancestor.
    for (QWidget *widget = under; widget != nullptr; widget = widget->parentWidget())
        if (widget->testAttribute(Qt::WA_SetCursor))
            return widget->cursor().shape();
    return Qt::ArrowCursor;
}

// Null stands for a missing tile as well as a missing control, so `run` can treat both as an
// incomplete fixture.
DeviceCardActionButton *cpuHideControl(DeviceDashboardTile *tile)
{
    if (tile == nullptr)
        return nullptr;
    for (QObject *child : tile->children())
        if (auto *button = qobject_cast<DeviceCardActionButton *>(child))
            if (button->objectName() == QStringLiteral("qz.device.card.cpu.hide"))
                return button;
    return nullptr;
}

// Hovers the CPU tile's top right corner, then clicks there and on the body. It needs ordinary
// mode and the pointing-hand preference that `run` sets; when it passes, the list has grown by
// two.
void appearancePass(CheckCounts &counts, const Fixture &fixture, DeviceDashboardTile *tile, const QString &look)
{
    // Taken before the pointer moves, so a shift caused by hovering shows up in the comparison.
    const QRect frame = tile->geometry();
    // Measured from the right edge: a tile 300 wide gives the tile point (280, 24).
    const QPointF arrow = fixture.windowPoint(tile, QPointF(tile->rect().width() - 20, 24));
    fixture.movePointer(arrow);
    counts.record(tile->geometry() == frame && directButtonsHidden(tile),
                  QStringLiteral("native ") + look +
                      QStringLiteral(" corner hover preserves layout without showing a detail button"));
    const std::optional<Qt::CursorShape> shown = cursorAt(fixture.window.get(), arrow);
    if (shown != Qt::PointingHandCursor)
        printCheckDetail(QStringLiteral("card padding cursor=") +
                         (shown ? QString::number(int(*shown)) : QStringLiteral("none")));
    counts.record(shown == Qt::PointingHandCursor,
                  QStringLiteral("native ") + look +
                      QStringLiteral(" whole-card padding displays the configured pointing-hand cursor"));
    // Captured before the clicks, while the corner is still hovered. It writes a picture only when
    // an output folder is set in the environment; the look becomes part of the file name.
    captureHoverVisual(fixture.view, look);

    std::size_t before = fixture.opened->size();
    fixture.queuedClick(arrow);
    // Gives the queued release time to arrive; counting straight after the press could miss the
    // opening.
    CheckWait::settle(80ms);
    counts.record(fixture.openedOne(before, DeviceCardID::cpu),
                  QStringLiteral("native ") + look +
                      QStringLiteral(" former arrow area routes exactly one whole-card CPU action"));
    // Read again because the first click has already added an entry.
    before = fixture.opened->size();
    fixture.queuedClick(fixture.windowPoint(tile, QPointF(24, 90)));
    CheckWait::settle(80ms);
    counts.record(fixture.openedOne(before, DeviceCardID::cpu),
                  QStringLiteral("native ") + look +
                      QStringLiteral(" card body opens its single destination without requiring the arrow"));
}

// Both pointers must be non-null and belong to the fixture's view. The order matters: ordinary
// mode comes first, and the steps from the switch to editing onwards rely on that mode.
void checks(CheckCounts &counts, Fixture &fixture, DeviceDashboardTile *cpu, DeviceCardActionButton *hide)
{
    // The reference for the later layout comparisons, taken before any input so that they cover
    // all of it.
    const ZazovoruVoda::DeviceDashboardLayout initial = fixture.model().dashboardLayout();
    fixture.movePointer(QPointF(4, 4));
    counts.record(hide->isHidden(),
                  QStringLiteral("native card has no visible detail arrow or hide control in ordinary mode"));

    fixture.movePointer(fixture.windowPoint(cpu, QPointF(40, 90)));
    cpu->setFocus(Qt::OtherFocusReason);
    counts.record(hide->isHidden() && directButtonsHidden(cpu),
                  QStringLiteral("hovering or keyboard-focusing a card does not restore a duplicate corner action"));

    fixture.configure(false, false);
    fixture.view->relayout(false);
    fixture.movePointer(fixture.windowPoint(cpu, QPointF(40, 90)));
    appearancePass(counts, fixture, cpu, QStringLiteral("dark"));
    fixture.configure(false, true);
    fixture.view->relayout(false);
    fixture.movePointer(fixture.windowPoint(cpu, QPointF(40, 90)));
    appearancePass(counts, fixture, cpu, QStringLiteral("light"));

    for (const auto &[code, text, name] :
         {std::tuple{int(Qt::Key_Return), QStringLiteral("\r"), QStringLiteral("Return")},
          std::tuple{int(Qt::Key_Space), QStringLiteral(" "), QStringLiteral("Space")}}) {
        // `key` sends to the window's focus widget, so the card must hold the focus before each
        // key.
        cpu->setFocus(Qt::OtherFocusReason);
        const std::size_t before = fixture.opened->size();
        fixture.key(code, text);
        counts.record(fixture.openedOne(before, DeviceCardID::cpu),
                      QStringLiteral("the whole native card opens once with ") + name);
    }

    std::size_t before = fixture.opened->size();
    const bool pressed = cpu->performPress();
    counts.record(pressed && fixture.openedOne(before, DeviceCardID::cpu),
                  QStringLiteral("the whole native card exposes its destination as an accessibility press action"));

    // Two checks for each card, so the six tiles of a presented dashboard contribute twelve.
    for (const auto &entry : fixture.view->cards()) {
        DeviceDashboardTile *tile = entry.second;
        const DeviceCardID card = entry.first;
        const QString id = deviceCardRawValue(card);
        const QPointF p = fixture.windowPoint(tile, QPointF(24, 50));
        const QPointF moved = p + QPointF(1, 1);
        before = fixture.opened->size();
        fixture.press(p);
        fixture.drag(moved);
        // Reconfiguring while the button is down imitates a data refresh in mid-click; the pressed
        // state has to survive it for the release to open the card.
        fixture.configure(false, true);
        fixture.release(moved);
        counts.record(fixture.openedOne(before, card),
                      id + QStringLiteral(" opens once despite pointer jitter and a data redraw between down/up"));
        // A click takes the card at once and never draws the keyboard focus ring.
        counts.record(!tile->keyboardFocused(),
                      id + QStringLiteral(" accepts the first click without painting a green focus border"));
    }

    // Both gestures below must open nothing, so one count serves for both.
    const std::size_t n = fixture.opened->size();
    const QPointF body = fixture.windowPoint(cpu, QPointF(24, 90));
    fixture.press(body);
    // Sixteen points sideways must count as a drag, while the one-point move in the loop above
    // must still count as a click.
    fixture.drag(body + QPointF(16, 0));
    fixture.release(body + QPointF(16, 0));
    counts.record(fixture.opened->size() == n,
                  QStringLiteral("a deliberate card drag is still cancelled instead of navigating"));
    fixture.press(body);
    // Just outside the tile's top left corner, with no move sent in between, so the release
    // position alone has to cancel the click.
    fixture.release(fixture.windowPoint(cpu, QPointF(-2, -2)));
    counts.record(fixture.opened->size() == n, QStringLiteral("releasing outside the pressed card does not navigate"));
    counts.record(fixture.model().dashboardLayout() == initial && !fixture.view->interactionStarted() &&
                      !fixture.model().isSampling(),
                  QStringLiteral("native detail clicks preserve layout and never start a drag or sensor sampling"));

    fixture.configure(true, false);
    fixture.view->relayout(false);
    counts.record(!hide->isHidden() && hide->width() == 28 && hide->height() == 28,
                  QStringLiteral("edit mode keeps the separate compact hide control"));
    counts.record(!cpu->performPress(),
                  QStringLiteral("editing a card cannot accidentally open its detail through AX"));

    // Disabled so that a click on it must do nothing at all, neither hide the card nor fall
    // through to the card beneath.
    hide->setEnabled(false);
    // The pointer enters the card before the first snapshot, so the card's own hover look is in
    // both pictures and a difference points to the control.
    fixture.movePointer(fixture.windowPoint(cpu, QPointF(40, 90)));
    // A strip of 3 x 8 inside the 28 x 28 control, in the view's coordinates as the snapshot
    // expects. It covers x 3 to 5 and y 10 to 17 of the control, so the hovered point (3, 14) lies
    // in it.
    const QRect strip = QRect(hide->mapTo(fixture.view, QPoint(3, 10)), QSize(3, 8));
    const auto beforeBytes = snapshotBitmapBytes(fixture.view, strip);
    const QPointF padding = fixture.windowPoint(hide, QPointF(3, 14));
    fixture.movePointer(padding);
    const std::size_t m = fixture.opened->size();
    fixture.queuedClick(padding);
    const auto afterBytes = snapshotBitmapBytes(fixture.view, strip);
    counts.record(
        !bitmapsVisiblyDiffer(beforeBytes, afterBytes) && fixture.opened->size() == m &&
            fixture.model().dashboardLayout() == initial,
        QStringLiteral(
            "disabled edit hide control neither highlights, hides a card nor opens details from its padding"));
    hide->setEnabled(true);
}

} // namespace

void run(CheckCounts &total, const QStringList &arguments)
{
    run(total, arguments, Environment{});
}

void run(CheckCounts &total, const QStringList &arguments, const Environment &environment)
{
    // Kept apart from the caller's total so that the summary line covers this suite alone.
    CheckCounts counts;
    Fixture fixture;
    // The fresh identifier keeps runs from sharing a folder, so no run starts from another's
    // stored layout.
    fixture.directory =
        checkTemporaryFolder() /
        ("quorvel-device-action-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString());
    fixture.module = std::make_unique<DeviceStatusModule>(fixture.directory, fixture.machine.platform());
    // Saved before the fixture window appears and may take activation. The guarded pointer turns
    // null if that widget is destroyed meanwhile.
    const QPointer<QWidget> savedActive = QApplication::activeWindow();
    const QPoint savedPointer = QCursor::pos();
    const ZazovoruVoda::ButtonHoverCursor savedCursor = ButtonCursorPolicy::shared().preference();

    fixture.window = std::make_unique<NativeUIFixtureWindow>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    fixture.window->setGeometry(100, 100, 864, 650);
    fixture.window->setMouseTracking(true);
    fixture.view = new DeviceDashboardView({}, fixture.window.get());
    fixture.view->setGeometry(0, 0, 864, 650);
    fixture.configure(false, false);

    NativeUIFixturePresentation presentation;
    presentation.arguments = arguments;
    const bool presented = presentNativeUIFixture(
        fixture.window.get(), [&fixture] { return dashboardHasSixTiles(*fixture.view); }, presentation);
    counts.record(presented, QStringLiteral("native card-action fixture mounts the production six-card dashboard"));
    if (environment.afterMount) {
        environment.afterMount(*fixture.view, fixture.model());
        // Lets events queued by the hook take effect before the tiles are looked up.
        QCoreApplication::processEvents();
    }

    // Looked up after the hook, which may have altered the dashboard.
    DeviceDashboardTile *cpu = fixture.view->tile(DeviceCardID::cpu);
    DeviceCardActionButton *hide = cpuHideControl(cpu);
    // An incomplete fixture adds one failed check to the mounting check, two in all, and goes on
    // to the same teardown.
    if (!presented || fixture.view->cards().empty() || cpu == nullptr || hide == nullptr) {
        counts.record(false,
                      QStringLiteral("production CPU card and its separate edit-only hide control are available"));
    } else {
        // Forces a known preference, so the cursor checks do not depend on the user's setting; the
        // saved one is put back below.
        ButtonCursorPolicy::shared().refreshAll(ZazovoruVoda::ButtonHoverCursor::pointingHand);
        checks(counts, fixture, cpu, hide);
        // With one failure among 32 checks the line ends in "31/32 passed".
        cardActionWriteLine("Native device card-action checks: " + std::to_string(counts.checks - counts.failures) +
                            "/" + std::to_string(counts.checks) + " passed");
    }

    // The teardown starts with the view, while its window and the model it was configured with
    // still exist.
    fixture.view->cancelInteraction();
    fixture.view->dismantle();
    fixture.window->hide();
    // Queued events addressed to the window go with it.
    QCoreApplication::removePostedEvents(fixture.window->windowHandle());
    // Deletes the view too, before the module that owns its model goes.
    fixture.window.reset();
    ButtonCursorPolicy::shared().refreshAll(savedCursor);
    QCursor::setPos(savedPointer);
    if (savedActive != nullptr && savedActive->isVisible())
        savedActive->activateWindow();
    // The module is shut down and destroyed before its folder is removed, so it is gone when its
    // files are.
    fixture.module->shutdown();
    fixture.module.reset();
    std::error_code ignored;
    // With the error code a failed removal throws nothing; the folder is then left behind and the
    // checks are unaffected.
    std::filesystem::remove_all(fixture.directory, ignored);
    total += counts;
}

} // namespace QuorvelDarireri::DeviceCardActionInteractionChecks
