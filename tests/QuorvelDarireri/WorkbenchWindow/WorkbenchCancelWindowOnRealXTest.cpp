// The workbench window on a real X server (Xvfb with openbox, a session of this test's own), dragged by its
// background with the X server's pointer through XTest: the window manager moves the window and takes the release
// that ends the move, which the program never sees. After the drop the pointer's hover must still reach the
// window's controls, at once, without a click first. Runs on the xcb platform in the test entry of its own
// (tests/CMakeLists.txt); the offscreen shards leave it out.
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Support/RealPointer.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchCancelWindow.h"

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

namespace QuorvelDarireri {
namespace WorkbenchCancelWindowOnRealXTestCases {

using TestSupport::movePointer;
using TestSupport::processUntil;
using TestSupport::xdotool;

/// A control that notes the pointer coming over it and moving on it with no button held: what hover feedback
/// is drawn from.
class HoverProbe final : public QWidget
{
public:
    explicit HoverProbe(QWidget *parent) : QWidget(parent) { setMouseTracking(true); }
    int enters = 0;
    int plainMoves = 0;

protected:
    void enterEvent(QEnterEvent *) override { ++enters; }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (event->buttons() == Qt::NoButton)
            ++plainMoves;
    }
};

TEST(WorkbenchCancelWindowOnRealX, AfterADragByTheBackgroundThePointerHoversTheControlsAtOnce)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "needs the xcb platform: its own test entry runs it on a real X server";
    XcbWindowActivation activation;
    WorkbenchCancelWindow window(false);
    window.setWindowActivation(&activation);
    auto *content = new QWidget;
    auto *probe = new HoverProbe(content);
    probe->setGeometry(300, 40, 80, 40);
    window.setContentView(content);
    window.resize(520, 360);
    window.move(200, 150);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const QPoint start = window.pos();
    const QPoint grip = window.mapToGlobal(QPoint(60, 200));
    const QPoint travel(90, 60);
    ASSERT_TRUE(movePointer(grip));
    ASSERT_TRUE(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE(movePointer(grip + travel * step / 6));
    // The button goes up once the window manager has caught up with the pointer.
    const bool moved = processUntil([&] { return window.pos() - start == travel; });
    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(moved) << "the drag left the window at " << window.pos().x() - start.x() << ","
                       << window.pos().y() - start.y() << " from where it was";

    ASSERT_TRUE(movePointer(probe->mapToGlobal(QPoint(20, 20))));
    ASSERT_TRUE(movePointer(probe->mapToGlobal(QPoint(40, 20))));
    EXPECT_TRUE(processUntil([&] { return probe->enters > 0 && probe->plainMoves > 0; }))
        << "after the drag the control saw " << probe->enters << " enters and " << probe->plainMoves
        << " moves without a button";
}

} // namespace WorkbenchCancelWindowOnRealXTestCases
} // namespace QuorvelDarireri
