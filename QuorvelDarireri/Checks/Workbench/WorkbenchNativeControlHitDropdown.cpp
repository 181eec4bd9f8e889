/*
 * Opens a real drop-down list in a small frameless window and drives it with mouse and key events,
 * checking where the list appears, which row is committed and when it closes. The select writes
 * its choice into a plain state struct, so the checks can compare the bound value with what the
 * trigger shows. The steps build on each other: the row chosen by the first keyboard pass is the
 * value that later passes must leave alone. Whether the list is open is read from the panel frame
 * that the trigger reports. The window is closed and deleted at the end even if it never became
 * ready.
 */
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchNativeControlHitChecks.h"
#include "QuorvelDarireri/Checks/Workbench/WorkbenchPointerInteractionFixture.h"
#include "QuorvelDarireri/DesignKit/WBPopUpButton.h"
#include "QuorvelDarireri/DesignKit/WBSelect.h"
#include "QuorvelDarireri/DesignKit/WorkbenchEnvironment.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>

namespace QuorvelDarireri {

namespace {

// The bound value of the anchored select.
struct ChoiceInteractionState
{
    // Starts on the first row, so one Down followed by Return must give 1.
    int selection = 0;
};

// One select of three choices, 180 by 32, 20 in from the corner of a 320 by 120 host.
class ChoiceInteractionRoot final : public QWidget
{
public:
    // The state is borrowed, not owned, and must outlive this widget, because the connection below
    // writes through the pointer.
    ChoiceInteractionRoot(ChoiceInteractionState *state, QWidget *parent) : QWidget(parent)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(10);
        select = new WBSelect(QStringLiteral("Anchored choice diagnostic"), QVariant(state->selection),
                              {{QVariant(0), QStringLiteral("First choice")},
                               {QVariant(1), QStringLiteral("Second choice")},
                               {QVariant(2), QStringLiteral("Third choice")}},
                              WBSelectTrigger::standard(), this);
        select->setFixedSize(180, 32);
        // Naming this widget as the context ends the connection when it is destroyed. The write
        // here is what makes the state evidence of a committed choice rather than of a highlighted
        // row.
        QObject::connect(select, &WBSelect::selectionChanged, this,
                         [state](const QVariant &value) { state->selection = value.toInt(); });
        column->addWidget(select, 0, Qt::AlignLeft | Qt::AlignTop);
        column->addStretch(1);
        setFixedSize(320, 120);
        WorkbenchEnvironmentValues look;
        look.theme = ZazovoruVoda::DarireriTheme::qingbiMist;
        look.opacity = 0.7;
        look.backgroundMotion = false;
        look.appearance = ZazovoruVoda::DarireriAppearance::dark;
        WorkbenchEnvironment::apply(this, look);
    }

    WBSelect *select = nullptr;
};

// Falls back from the primary screen to the first one listed, then to a fixed rectangle. The
// available geometry leaves out space the desktop reserves, such as a task bar, so the position
// sums further down stay within usable space.
QRect dropdownVisibleFrame()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen == nullptr && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1440, 900);
}

// Searches the flattened view tree and returns the first pop-up button, or null if none is
// mounted.
WBPopUpButton *dropdownTrigger(QWidget *hosting)
{
    const QList<QWidget *> children = hosting->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *view : WorkbenchNativeControlHitChecks::flattenedViews(children)) {
        if (auto *button = qobject_cast<WBPopUpButton *>(view))
            return button;
    }
    return nullptr;
}

// With `sendDown` the press is handled before this returns, with the release already queued;
// otherwise both are queued, press first, and nothing happens until events are processed.
void dropdownPostOrSend(QWidget *host, QPointF windowPoint, bool sendDown)
{
    // There is no handle until the native window exists; leaving here also precedes the allocation
    // of the release event.
    QWindow *handle = host->windowHandle();
    if (handle == nullptr)
        return;
    const QPointF global = host->mapToGlobal(windowPoint);
    auto *up = new QMouseEvent(QEvent::MouseButtonRelease, windowPoint, windowPoint, global, Qt::LeftButton,
                               Qt::NoButton, Qt::NoModifier);
    if (sendDown) {
        QMouseEvent down(QEvent::MouseButtonPress, windowPoint, windowPoint, global, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        // Queued before the press is sent, so that if handling the press starts its own event
        // loop, that loop finds the release waiting. postEvent takes ownership of the heap event,
        // while the sent one can live on the stack.
        QCoreApplication::postEvent(handle, up);
        QCoreApplication::sendEvent(handle, &down);
        return;
    }
    QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonPress, windowPoint, windowPoint, global,
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(handle, up);
}

// Sends a press without a release, straight to the list. A null list is ignored, and the check
// that follows then sees that nothing changed.
void dropdownKey(QWidget *list, Qt::Key key, const QString &text)
{
    if (list == nullptr)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(list, &press);
}

} // namespace

std::vector<PointerCheckResult> WorkbenchNativeControlHitChecks::runAnchoredDropdownChecks()
{
    std::vector<PointerCheckResult> results;
    auto record = [&results](bool passed, const char *title) {
        results.push_back(PointerCheckResult{passed, QString::fromUtf8(title)});
    };
    // Read before the host window appears, since presenting it can change the active window; the
    // values are handed back when the fixture closes.
    QWidget *previousKey = QApplication::activeWindow();
    QWidget *previousMain = previousKey;
    const std::optional<QPointF> pointer = PointerCheckKit::pointerLocation();
    const QRect visible = dropdownVisibleFrame();

    // Declared ahead of the host and still alive when the host is deleted at the end, as the root
    // keeps a pointer to it.
    ChoiceInteractionState state;
    auto *host = new NativeUIFixtureWindow(nullptr, Qt::Window | Qt::FramelessWindowHint);
    // Closing must not delete the window, because it is deleted explicitly on the last lines.
    host->setAttribute(Qt::WA_DeleteOnClose, false);
    // The upper edge sits 120 above the middle of the usable area, which leaves room for a list
    // below. On 1440 by 900 at the origin the host is at (160, 330).
    host->setGeometry(visible.x() + 160, visible.y() + visible.height() / 2 - 120, 320, 120);
    auto *root = new ChoiceInteractionRoot(&state, host);
    root->move(0, 0);

    // Lets events run for 0.1 s and then forces pending layout, so that geometry read afterwards
    // is current.
    auto settle = [root] {
        PointerCheckKit::wait(0.1);
        if (root->layout() != nullptr)
            root->layout()->activate();
    };
    // Looks for the accessible name as well as the type, so another pop-up button would not count
    // as the mounted select.
    auto ready = [root] {
        const QList<QWidget *> children = root->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *view : flattenedViews(children)) {
            auto *button = qobject_cast<WBPopUpButton *>(view);
            if (button != nullptr && button->accessibleName() == QStringLiteral("Anchored choice diagnostic"))
                return true;
        }
        return false;
    };
    NativeUIFixturePresentation options;
    options.arguments = PointerCheckSeams::presentationArguments();
    const bool presented = presentNativeUIFixture(host, ready, options);
    record(presented, "production anchored dropdown mounts in an isolated key-capable host");

    // If the host was not presented, the interaction steps are skipped and the single failed
    // result is returned after the clean-up.
    WBPopUpButton *trigger = presented ? dropdownTrigger(root) : nullptr;
    if (trigger != nullptr) {
        if (const auto &seam = PointerCheckSeams::current().dropdownFixture)
            seam(*trigger);
        auto triggerWindowRect = [trigger] { return PointerCheckKit::windowRect(trigger); };
        // Aims at the padding, 3 in from the right edge at half height, and is worked out afresh
        // on each call. A trigger spanning x 20 to 200 is pressed at x 197.
        auto triggerPoint = [&] {
            const QRectF rect = triggerWindowRect();
            return QPointF(rect.right() - 3, rect.center().y());
        };
        // Needed because the list frame is in screen coordinates; the host moves later, so this is
        // also recomputed on each call.
        auto triggerScreenRect = [&] {
            const QRectF rect = triggerWindowRect();
            return QRectF(host->mapToGlobal(rect.topLeft()), rect.size());
        };
        // An empty result means the list is closed, which is how the checks below test for
        // dismissal.
        auto listFrame = [trigger]() -> std::optional<QRectF> {
            const auto frame = trigger->choicePanelFrame();
            return frame ? std::optional<QRectF>(QRectF(*frame)) : std::nullopt;
        };
        // Returns the panel window only if its frame equals the one the trigger reports, so that
        // keys do not go to a panel in some other place.
        auto listWindow = [trigger]() -> QWidget * {
            const auto frame = trigger->choicePanelFrame();
            QWidget *window = choicePanelWindow();
            return frame && window != nullptr && window->frameGeometry() == *frame ? window : nullptr;
        };
        // In a 320 by 120 root this is (314, 114), in the empty corner clear of the 180 by 32
        // select.
        const QPointF outsidePoint(root->width() - 6, root->height() - 6);

        // Opens below the trigger.
        dropdownPostOrSend(host, triggerPoint(), true);
        settle();
        {
            const auto frame = listFrame();
            const QRectF anchor = triggerScreenRect();
            // The list must start at least 4 below the trigger: with the trigger's bottom edge at
            // 382, a top of 386 passes and 385 fails.
            record(frame && frame->top() >= anchor.bottom() + 4 && !frame->intersects(anchor),
                   "dropdown background padding opens its list below the trigger without covering the selected "
                   "value");
        }
        // Without a list no keys are sent, the selection stays 0 and the next check fails.
        if (QWidget *list = listWindow()) {
            PointerCheckKit::writeHoverScreenshot(list, QStringLiteral("dropdown-below-list"));
            dropdownKey(list, Qt::Key_Down, QString());
            dropdownKey(list, Qt::Key_Return, QStringLiteral("\r"));
        }
        settle();
        // Three things must agree: the bound value, the row shown by the trigger and the closed
        // panel.
        record(state.selection == 1 && trigger->indexOfSelectedItem() == 1 && !listFrame(),
               "dropdown Down and Return choose the next row, update the real bound value and close the list");

        trigger->performClick();
        settle();
        // The list opens with row 1 chosen, so Up highlights another row; had Escape committed it,
        // the state would no longer be 1.
        if (QWidget *list = listWindow()) {
            dropdownKey(list, Qt::Key_Up, QString());
            dropdownKey(list, Qt::Key_Escape, QStringLiteral("\x1b"));
        }
        settle();
        record(state.selection == 1 && !listFrame(),
               "dropdown Up navigation followed by Escape discards the tentative row without changing the bound "
               "value");

        trigger->performClick();
        settle();
        // Both events are queued this time, and the wait below delivers them.
        dropdownPostOrSend(host, outsidePoint, false);
        settle();
        record(state.selection == 1 && !listFrame(),
               "clicking outside the dropdown dismisses its list without committing a different row");

        dropdownPostOrSend(host, triggerPoint(), true);
        settle();
        // The open list holds the keyboard, as a person finds it before clicking the trigger again.
        const bool wasOpen = CheckWait::until(
            [&] { return listFrame().has_value() && listWindow() != nullptr && listWindow()->isActiveWindow(); },
            CheckWait::scaled(std::chrono::milliseconds(3000)));
        // A person's click, through the window system: the window manager moves the keyboard to the host before
        // the press arrives, which an event posted to the host never shows.
        const bool clickedAgain = systemFixtureClick(host, host->mapToGlobal(triggerPoint()).toPoint());
        // Two rounds, 0.2 s in all, give a list that closes and then opens again time to show up
        // in the check.
        settle();
        settle();
        record(wasOpen && clickedAgain && state.selection == 1 && !listFrame(),
               "clicking the open dropdown's trigger again closes its list instead of reopening it");

        // Near the bottom of the screen the list opens upward.
        host->move(visible.x() + 160, visible.y() + visible.height() - 8 - host->height());
        // The host now ends 8 above the bottom of the usable area. On a height of 900 its top is
        // at 772 and the select ends at 824, leaving 76 below it.
        host->raise();
        host->activateWindow();
        settle();
        dropdownPostOrSend(host, triggerPoint(), true);
        settle();
        {
            const auto frame = listFrame();
            const QRectF anchor = triggerScreenRect();
            // Mirrors the first placement check with the 4 gap above the trigger, and also
            // requires the whole list to lie within the usable screen area.
            record(frame && frame->bottom() <= anchor.top() - 4 && !frame->intersects(anchor) &&
                       QRectF(visible).contains(*frame),
                   "dropdown near the screen bottom opens upward within visible bounds and leaves the trigger "
                   "uncovered");
        }
        if (QWidget *list = listWindow()) {
            PointerCheckKit::writeHoverScreenshot(list, QStringLiteral("dropdown-above-list"));
            dropdownKey(list, Qt::Key_Escape, QStringLiteral("\x1b"));
        }
        settle();
    }

    // Closing comes before deletion because it still needs the window, and it restores the earlier
    // active window and pointer position.
    PointerCheckKit::closeFixtureWindow(host, previousMain, previousKey, pointer);
    delete host;
    return results;
}

} // namespace QuorvelDarireri
