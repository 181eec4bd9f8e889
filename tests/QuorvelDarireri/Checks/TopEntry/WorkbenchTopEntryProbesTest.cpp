// The top-entry probes over real widgets in real windows: the frame search, the accessible press that goes on past a
// declined element, the click request line the X11 driver reads, and the click observation that counts exactly
// the presses inside the element's frame.
#include "QuorvelDarireri/Checks/Harness/NativeUIFixtureHost.h"
#include "QuorvelDarireri/Checks/TopEntry/WorkbenchTopEntryChecks.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace QuorvelDarireri {
namespace WorkbenchTopEntryProbesTestCases {

using namespace std::chrono_literals;

// Most cases use this one object name, which is also part of the printed lines they expect.
const QString kIdentifier = QStringLiteral("mini-card-capacity");

// Splits at line breaks without keeping them. Empty output gives an empty list, and the break at
// the end of the last line adds no blank entry, so a test can compare the list with exactly the
// lines it expects.
std::vector<std::string> linesOf(const std::string &output)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

/// A shown window holding the controls a case puts into it.
struct ProbeWindow
{
    ProbeWindow()
    {
        // The controls are placed relative to this window, and a button inside it needs to be
        // visible for the probes to find it, so the constructor waits up to a second after show()
        // for the window to count as visible.
        window.setGeometry(200, 150, 320, 200);
        window.show();
        CheckWait::until([this] { return window.isVisible(); }, 1000ms);
    }
    // The window becomes the button's parent and deletes it. All buttons of a window add to the
    // same click counter, so a test sees the total whichever of them was pressed.
    QPushButton *button(const QString &name, QRect frame, bool enabled = true)
    {
        auto *control = new QPushButton(QStringLiteral("卡片"), &window);
        control->setObjectName(name);
        control->setGeometry(frame);
        control->setEnabled(enabled);
        // Qt does not show a child by itself when it is added to a parent that is already visible.
        control->show();
        QObject::connect(control, &QPushButton::clicked, control, [this] { ++clicks; });
        return control;
    }
    NativeUIFixtureWindow window;
    int clicks = 0;
};

TEST(WorkbenchTopEntryProbes, APressGoesOnPastADeclinedElementAndPassesOverOnesWithoutAPress)
{
    // Holds both the answer expected from the press and the clicks the buttons really received, so
    // a press that reports success without reaching a button is noticed.
    struct Case
    {
        const char *name;
        std::function<void(ProbeWindow &)> build;
        bool pressed;
        int clicks;
        std::vector<std::string> declined;
    };
    // A disabled button is named in the output when it declines, whereas a label, a hidden button
    // and a button with another name leave no line.
    const std::string declinedLine = "DETAIL top-entry native press declined id=mini-card-capacity "
                                     "role=Optional(\"button\") type=QPushButton";
    const Case cases[] = {
        {"one enabled button",
         [](ProbeWindow &w) {
             w.button(kIdentifier, {10, 10, 80, 40});
         },
         true,
         1,
         {}},
        // The search takes the child added last first: the disabled one declines, then the enabled one is pressed.
        {"a disabled one before an enabled one",
         [](ProbeWindow &w) {
             w.button(kIdentifier, {10, 10, 80, 40});
             w.button(kIdentifier, {10, 60, 80, 40}, false);
         },
         true,
         1,
         {declinedLine}},
        {"only a disabled one",
         [](ProbeWindow &w) {
             w.button(kIdentifier, {10, 10, 80, 40}, false);
         },
         false,
         0,
         {declinedLine}},
        {"a label of that name offers no press",
         [](ProbeWindow &w) {
             auto *label = new QLabel(QStringLiteral("卡片"), &w.window);
             label->setObjectName(kIdentifier);
             label->setGeometry(10, 10, 80, 40);
             label->show();
         },
         false,
         0,
         {}},
        {"a hidden button is not offered",
         [](ProbeWindow &w) {
             w.button(kIdentifier, {10, 10, 80, 40})->hide();
         },
         false,
         0,
         {}},
        {"another identifier",
         [](ProbeWindow &w) {
             w.button(QStringLiteral("mini-card-cpu"), {10, 10, 80, 40});
         },
         false,
         0,
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each row keeps controls and click counts from carrying over.
        ProbeWindow w;
        c.build(w);
        // Capturing starts after the controls are built, so what is compared is the output of the
        // press alone.
        testing::internal::CaptureStdout();
        const bool pressed = WorkbenchTopEntryChecks::pressNativeControl(kIdentifier, &w.window);
        const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_EQ(w.clicks, c.clicks);
        // Each element is examined once, though it is reached as a child widget and as an accessible child.
        EXPECT_EQ(lines, c.declined);
    }
}

TEST(WorkbenchTopEntryProbes, TheFrameIsTheShownElementsOnScreen)
{
    ProbeWindow w;
    EXPECT_FALSE(WorkbenchTopEntryChecks::findElementFrame(kIdentifier, &w.window));
    w.button(kIdentifier, {10, 10, 80, 40})->hide();
    EXPECT_FALSE(WorkbenchTopEntryChecks::findElementFrame(kIdentifier, &w.window)) << "a hidden element";
    // Two buttons now carry the name, the first still hidden, and the search must pass over it and
    // answer with the visible one. The numbers differ from the hidden button's so that the two
    // cannot be confused.
    w.button(kIdentifier, {30, 60, 90, 50});
    const std::optional<QRectF> frame = WorkbenchTopEntryChecks::findElementFrame(kIdentifier, &w.window);
    ASSERT_TRUE(frame);
    // The expected corner is mapped from the live window instead of being computed from its
    // requested position, because a window system may place the window elsewhere. A window
    // position of (200, 150), for example, would give (230, 210).
    EXPECT_EQ(*frame, QRectF(QPointF(w.window.mapToGlobal(QPoint(30, 60))), QSizeF(90, 50)));
    EXPECT_FALSE(WorkbenchTopEntryChecks::findElementFrame(kIdentifier, nullptr));
}

TEST(WorkbenchTopEntryProbes, TheClickRequestKeepsItsFieldsAndEndsWithTheDriversPoint)
{
    // The driver's point is the frame's centre times the scale. The centre is (812 + 48, 1020.5 +
    // 32) = (860, 1052.5), and at scale 2 that is 1720,2105, while the frame itself is printed
    // unscaled with one decimal.
    EXPECT_EQ(WorkbenchTopEntryChecks::clickRequestLine("capacity", kIdentifier, 42, QRectF(812, 1020.5, 96, 64), 2),
              "READY Mini capacity: click mini-card-capacity once; ownWindow=42 "
              "screenFrame=(812.0, 1020.5, 96.0, 64.0) x11Click=1720,2105");
    // The centre is (16.5, 10) at scale 1 and is printed as 17,10, so a half is rounded up rather
    // than cut off.
    EXPECT_EQ(WorkbenchTopEntryChecks::clickRequestLine("editing-capacity", kIdentifier, 7, QRectF(0, 0, 33, 20), 1),
              "READY Mini editing-capacity: click mini-card-capacity once; ownWindow=7 "
              "screenFrame=(0.0, 0.0, 33.0, 20.0) x11Click=17,10");
}

TEST(WorkbenchTopEntryProbes, ObservingCountsThePressesInsideTheFrameOnly)
{
    // Presses posted before the observation's own click, relative to the frame's top-left corner.
    struct Case
    {
        const char *name;
        std::vector<QPoint> extra;
        int downs;
        bool single;
    };
    // The frame is 80 by 40 and takes in its top and left edges but not its right and bottom ones:
    // an offset of (0, 0) adds a press, while (80, 5) and (5, 40) do not. The observation's own
    // click is always part of the number, so one press is the least and the only count that
    // passes.
    const Case cases[] = {
        {"the click alone", {}, 1, true},
        {"a second click on the element", {{40, 20}}, 2, false},
        {"a press just outside", {{-1, 5}}, 1, true},
        {"a press on the maximum edges", {{80, 5}, {5, 40}}, 1, true},
        {"a press on the minimum corner", {{0, 0}}, 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProbeWindow w;
        w.button(kIdentifier, {10, 10, 80, 40});
        // Mapped to the screen because the presses are posted in screen coordinates.
        const QPoint corner = w.window.mapToGlobal(QPoint(10, 10));
        // These presses go out before the observation starts and still count when they land
        // inside, as the expected total of 2 shows.
        for (const QPoint &offset : c.extra)
            ASSERT_TRUE(postFixtureClick(&w.window, corner + offset));
        testing::internal::CaptureStdout();
        // With true as the last argument the observation clicks by itself and prints no READY
        // request, so the count is its only line.
        const bool single = WorkbenchTopEntryChecks::observeSingleClick(kIdentifier, &w.window, &w.window, "capacity",
                                                                        std::chrono::steady_clock::now() + 10s, true);
        const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
        EXPECT_EQ(single, c.single);
        EXPECT_EQ(lines,
                  std::vector<std::string>{"DETAIL Mini capacity: observed pointer downs=" + std::to_string(c.downs)});
    }
}

TEST(WorkbenchTopEntryProbes, WithoutADriversClickTheWaitEndsAtTheCallersDeadline)
{
    ProbeWindow w;
    w.button(kIdentifier, {10, 10, 80, 40});
    const std::optional<QRectF> frame = WorkbenchTopEntryChecks::findElementFrame(kIdentifier, &w.window);
    ASSERT_TRUE(frame);
    // A deadline long passed (the clock's own start): the wait asks for the click, sees none and gives up at once
    // (a wait that never ends is CTest's to stop).
    const WorkbenchTopEntryChecks::Deadline deadline{};
    testing::internal::CaptureStdout();
    // With false the click is left to an outside driver, so the request line is printed first and
    // the count follows when the wait ends.
    const bool single =
        WorkbenchTopEntryChecks::observeSingleClick(kIdentifier, &w.window, &w.window, "capacity", deadline, false);
    const std::vector<std::string> lines = linesOf(testing::internal::GetCapturedStdout());
    EXPECT_FALSE(single);
    // The window number, frame and scale come from the live window, so the expected request holds
    // on whatever display the test runs. The count line is still printed when no press came.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         WorkbenchTopEntryChecks::clickRequestLine("capacity", kIdentifier, quint64(w.window.winId()),
                                                                   *frame, w.window.devicePixelRatioF()),
                         "DETAIL Mini capacity: observed pointer downs=0"}));
    // Calling front() on an empty list is undefined, so the test stops here if nothing was
    // printed.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("READY Mini capacity: click mini-card-capacity once; ownWindow=", 0), 0u);
}

TEST(WorkbenchTopEntryProbes, NoWindowToClickAnswersAtOnceWithoutALine)
{
    // Each change takes away one thing a click needs: a visible window, a window that accepts the
    // mouse, or a visible element of the given name.
    const struct
    {
        const char *name;
        std::function<void(ProbeWindow &)> change;
    } cases[] = {
        {"a hidden window", [](ProbeWindow &w) { w.window.hide(); }},
        {"a window that ignores the mouse",
         [](ProbeWindow &w) { w.window.setAttribute(Qt::WA_TransparentForMouseEvents); }},
        {"no such element", [](ProbeWindow &w) { w.window.findChild<QWidget *>(kIdentifier)->hide(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProbeWindow w;
        w.button(kIdentifier, {10, 10, 80, 40});
        // Applied after the button is in place, so the same setup would have been clickable
        // without the change.
        c.change(w);
        testing::internal::CaptureStdout();
        const bool single = WorkbenchTopEntryChecks::observeSingleClick(kIdentifier, &w.window, &w.window, "capacity",
                                                                        std::chrono::steady_clock::now() + 10s, false);
        EXPECT_FALSE(single);
        // Neither the request nor the count is printed, which shows that the observation gave up
        // before asking for a click, although its deadline was ten seconds away.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

} // namespace WorkbenchTopEntryProbesTestCases
} // namespace QuorvelDarireri
