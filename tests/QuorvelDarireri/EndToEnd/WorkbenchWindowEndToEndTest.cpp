// The workbench window as a person meets it: the real executable on a real X server (Xvfb with openbox, see
// scripts/with-desktop-session.sh). A second launch shows the window and gives it the focus; Ctrl W fades it out;
// a window of another client that takes the focus right after the workbench appears keeps it; plain clicks on the
// window's background leave it where it is, and a drag there moves it.
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"
#include "QuorvelDarireri/Support/SpawnedProgram.h"

#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace WorkbenchWindowEndToEndTestCases {

namespace {

using QuorvelDarireri::TestSupport::spawnedProgramEnvironment;

bool endToEndWaitUntil(const std::function<bool()> &condition, int milliseconds, int stepMilliseconds = 50)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(stepMilliseconds);
    }
    return condition();
}

QString endToEndTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// The visible workbench window's id, 0 when there is none.
/// The mapped workbench window. Other windows of the program may carry the same title (the launcher panel), so the
/// workbench is the one at least its minimum size of 900 × 620.
std::uint32_t visibleWorkbench()
{
    const QString found = endToEndTool("xdotool", {"search", "--onlyvisible", "--name", "^Quorvel$"});
    for (const QString &line : found.split('\n', Qt::SkipEmptyParts)) {
        const QString geometry = endToEndTool("xdotool", {"getwindowgeometry", "--shell", line.trimmed()});
        int width = 0;
        int height = 0;
        for (const QString &field : geometry.split('\n')) {
            if (field.startsWith(QStringLiteral("WIDTH=")))
                width = field.mid(6).toInt();
            else if (field.startsWith(QStringLiteral("HEIGHT=")))
                height = field.mid(7).toInt();
        }
        if (width >= 900 && height >= 620)
            return line.trimmed().toUInt();
    }
    return 0;
}

/// The key codes down on the X server now: a keystroke sent by xdotool is over only once all its keys are up.
std::vector<int> keysDown()
{
    const auto display = QuorvelDarireri::connectXcbDisplay({});
    if (!display)
        return {};
    xcb_query_keymap_reply_t *reply =
        xcb_query_keymap_reply(display->connection, xcb_query_keymap(display->connection), nullptr);
    std::vector<int> down;
    for (std::size_t i = 0; reply && i < sizeof(reply->keys) * 8; ++i)
        if (reply->keys[i / 8] & (1u << (i % 8)))
            down.push_back(int(i));
    std::free(reply);
    xcb_disconnect(display->connection);
    return down;
}

/// A window's top-left corner on the screen, none when xdotool cannot tell.
std::optional<QPoint> windowPosition(std::uint32_t window)
{
    const QString geometry = endToEndTool("xdotool", {"getwindowgeometry", "--shell", QString::number(window)});
    std::optional<int> x;
    std::optional<int> y;
    for (const QString &field : geometry.split('\n')) {
        if (field.startsWith(QStringLiteral("X=")))
            x = field.mid(2).toInt();
        else if (field.startsWith(QStringLiteral("Y=")))
            y = field.mid(2).toInt();
    }
    if (!x || !y)
        return std::nullopt;
    return QPoint(*x, *y);
}

std::string positionText(const std::optional<QPoint> &position)
{
    return position ? std::to_string(position->x()) + "," + std::to_string(position->y()) : "unknown";
}

std::uint32_t activeWindow()
{
    return endToEndTool("xdotool", {"getactivewindow"}).toUInt();
}

/// A plain client window of the test's own, mapped and able to take the focus.
class EndToEndClientWindow
{
public:
    EndToEndClientWindow()
    {
        const auto display = QuorvelDarireri::connectXcbDisplay({});
        if (!display)
            return;
        m_connection = display->connection;
        m_window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, display->root, 60, 60, 300, 200, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        const std::uint32_t inputHint[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0};
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                            inputHint);
        const std::uint32_t pid = std::uint32_t(::getpid());
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                            1, &pid);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::strlen("other client"), "other client");
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~EndToEndClientWindow()
    {
        if (!m_connection)
            return;
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }
    EndToEndClientWindow(const EndToEndClientWindow &) = delete;
    EndToEndClientWindow &operator=(const EndToEndClientWindow &) = delete;

    std::uint32_t window() const { return m_window; }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, std::uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
};

class WorkbenchWindowEndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "This test drives the program on a real X server: run it through scripts/with-desktop-session.sh";
        ASSERT_TRUE(m_root.isValid());
        const QDir root(m_root.path());
        for (const char *folder : {"data", "config", "runtime", "launcher"})
            ASSERT_TRUE(root.mkpath(folder));
        m_environment = spawnedProgramEnvironment(root);

        m_first.setProcessEnvironment(m_environment);
        m_first.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--background"});
        ASSERT_TRUE(m_first.waitForStarted());
        const QString socket = root.filePath("runtime/quorvel/local.quorvel.darireri.socket");
        ASSERT_TRUE(endToEndWaitUntil([&] { return QFile::exists(socket); }, 30000)) << "never listened";
        ASSERT_EQ(visibleWorkbench(), 0u) << "a background start shows no window";
    }

    void TearDown() override
    {
        if (m_first.state() != QProcess::NotRunning) {
            m_first.terminate();
            if (!m_first.waitForFinished(10000)) {
                m_first.kill();
                m_first.waitForFinished();
            }
        }
    }

    /// A second launch, which asks the running instance for the workbench.
    void launchAgain()
    {
        QProcess second;
        second.setProcessEnvironment(m_environment);
        second.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {});
        ASSERT_TRUE(second.waitForFinished(30000));
        ASSERT_EQ(second.exitCode(), 0);
    }

    QTemporaryDir m_root;
    QProcessEnvironment m_environment;
    QProcess m_first;
};

TEST_F(WorkbenchWindowEndToEndTest, ASecondLaunchShowsAndFocusesTheWindowAndCtrlWFadesItOut)
{
    launchAgain();
    std::uint32_t window = 0;
    ASSERT_TRUE(endToEndWaitUntil([&] { return (window = visibleWorkbench()) != 0; }, 20000)) << "no window";
    EXPECT_TRUE(endToEndWaitUntil([&] { return activeWindow() == window; }, 10000)) << "the window has no focus";
    const QString geometry = endToEndTool("xdotool", {"getwindowgeometry", QString::number(window)});
    EXPECT_TRUE(geometry.contains("1120x758")) << geometry.toStdString();

    // Sent through XTest to the focused window, like a keyboard. With "--window" xdotool picks XTest or a synthetic
    // event per key event by where the focus is, so once Ctrl W has hidden the window the release would go out
    // synthetic and leave the key held on the server, repeating into whatever is shown next.
    endToEndTool("xdotool", {"key", "ctrl+w"});
    EXPECT_TRUE(endToEndWaitUntil([] { return visibleWorkbench() == 0; }, 10000)) << "Ctrl W left the window";
    EXPECT_EQ(m_first.state(), QProcess::Running) << "closing the window never quits the program";
    // The next launch comes after the keystroke, as a person's would: not while a key is still held.
    EXPECT_TRUE(endToEndWaitUntil([] { return keysDown().empty(); }, 10000))
        << "keys still held: " << testing::PrintToString(keysDown());

    launchAgain();
    EXPECT_TRUE(endToEndWaitUntil([&] { return visibleWorkbench() == window; }, 20000)) << "the same window again";
}

TEST_F(WorkbenchWindowEndToEndTest, AClientThatTakesTheFocusRightAfterTheWindowAppearsKeepsIt)
{
    EndToEndClientWindow other;
    QuorvelDarireri::XcbWindowActivation activation;
    ASSERT_TRUE(activation.isAvailable());
    launchAgain();
    std::uint32_t window = 0;
    ASSERT_TRUE(endToEndWaitUntil([&] { return (window = visibleWorkbench()) != 0; }, 20000, 5)) << "no window";
    // The window's own first request for the focus is an ordinary one that the window manager may still be
    // handling when the window maps; once it has the focus, only the workbench's later retry could steal it back.
    ASSERT_TRUE(endToEndWaitUntil([&] { return activeWindow() == window; }, 5000, 5))
        << "the window never got the focus";
    // The user turns to another window while the workbench is still being activated.
    ASSERT_TRUE(activation.activate(QuorvelDarireri::ActiveWindow{other.window(), ::getpid()}, 0));
    ASSERT_TRUE(endToEndWaitUntil([&] { return activeWindow() == other.window(); }, 5000)) << "never focused";
    // Well past the retry and the expiry of the workbench's activation: the focus stays where the user put it.
    QDeadlineTimer settle(2000);
    while (!settle.hasExpired()) {
        ASSERT_EQ(activeWindow(), other.window()) << "the workbench took the focus back";
        QThread::msleep(100);
    }
}

TEST_F(WorkbenchWindowEndToEndTest, PlainClicksOnTheBackgroundLeaveTheWindowWhereItIsAndADragMovesIt)
{
    launchAgain();
    std::uint32_t window = 0;
    ASSERT_TRUE(endToEndWaitUntil([&] { return (window = visibleWorkbench()) != 0; }, 20000)) << "no window";
    ASSERT_TRUE(endToEndWaitUntil([&] { return activeWindow() == window; }, 10000)) << "the window has no focus";
    const std::optional<QPoint> start = windowPosition(window);
    ASSERT_TRUE(start);

    // Places on the home page that no control takes, in window coordinates: the top bar on either side of the
    // page buttons and the open middle of the page. Consecutive clicks land on different places, so no two make
    // a double click. The pointer goes to screen positions: a window that moves does not carry them along.
    const QPoint background[] = {*start + QPoint(260, 30), *start + QPoint(860, 30), *start + QPoint(560, 440)};
    const auto to = [](const QPoint &place) {
        return QStringList{"mousemove", QString::number(place.x()), QString::number(place.y())};
    };
    // Each press and its release are sent at once, as a quick tap on a touchpad does. A move the window manager
    // started for such a click outlives the button: the window follows the pointer to the next place. The unit run
    // makes 100 clicks, one in eight of which moved the window; the race run repeats the test three times.
    constexpr int kClicks = 100;
    QStringList chain;
    for (int click = 0; click < kClicks; ++click)
        chain << to(background[click % std::size(background)]) << "click"
              << "1";
    // The pointer ends away from every place, so a move still running would carry the window off.
    chain << to(*start + QPoint(700, 300));
    endToEndTool("xdotool", chain);
    // A move the window manager takes up late still shows within a moment: the position is watched a while.
    QDeadlineTimer settle(1000);
    while (!settle.hasExpired()) {
        const std::optional<QPoint> now = windowPosition(window);
        ASSERT_EQ(now, start) << "after " << kClicks << " clicks the window moved from " << positionText(start)
                              << " to " << positionText(now);
        QThread::msleep(50);
    }

    // A real drag on the background still moves the window, and the spot pressed stays under the pointer. The
    // first step goes far at once, as the motion of a busy moment reaches the program merged into one event: the
    // window manager only starts the move then, from where the pointer is, so the window must first catch up.
    const QPoint grip = *start + QPoint(260, 30);
    endToEndTool("xdotool", to(grip) << "mousedown"
                                     << "1");
    endToEndTool("xdotool", to(grip + QPoint(60, 40)));
    for (int step = 5; step <= 8; ++step)
        endToEndTool("xdotool", to(grip + QPoint(15 * step, 10 * step)));
    const auto followedTheDrag = [&](const std::optional<QPoint> &position) {
        return position && *position - *start == QPoint(120, 80);
    };
    // The button goes up once the window has caught up with the pointer: a window manager under load takes up
    // the motion late, and a release it reads before the last steps would end the move short of them.
    std::optional<QPoint> dropped;
    EXPECT_TRUE(endToEndWaitUntil([&] { return followedTheDrag(dropped = windowPosition(window)); }, 5000))
        << "the drag from " << positionText(start) << " left the window at " << positionText(dropped);
    endToEndTool("xdotool", {"mouseup", "1"});
    QThread::msleep(100);
    dropped = windowPosition(window);
    EXPECT_TRUE(followedTheDrag(dropped)) << "the release moved the window to " << positionText(dropped);
    // And the move ended with the button: the pointer moving on leaves the window there.
    endToEndTool("xdotool", to(grip - QPoint(200, 150)));
    QThread::msleep(300);
    EXPECT_EQ(windowPosition(window), dropped)
        << "the window kept following the pointer after the drag, to " << positionText(windowPosition(window));
}

TEST_F(WorkbenchWindowEndToEndTest, ADragPastTheTopOfTheScreenLeavesTheWindowAtTheTop)
{
    launchAgain();
    std::uint32_t window = 0;
    ASSERT_TRUE(endToEndWaitUntil([&] { return (window = visibleWorkbench()) != 0; }, 20000)) << "no window";
    ASSERT_TRUE(endToEndWaitUntil([&] { return activeWindow() == window; }, 10000)) << "the window has no focus";
    const std::optional<QPoint> start = windowPosition(window);
    ASSERT_TRUE(start);
    const auto to = [](const QPoint &place) {
        return QStringList{"mousemove", QString::number(place.x()), QString::number(place.y())};
    };
    // The open middle of the home page, far below the window's top, dragged up to the top row of the screen: the
    // window would stand 440 rows above the screen if it followed the pointer all the way.
    const QPoint grip = *start + QPoint(560, 440);
    endToEndTool("xdotool", to(grip) << "mousedown"
                                     << "1");
    for (int step = 1; step <= 6; ++step)
        endToEndTool("xdotool", to(QPoint(grip.x(), grip.y() - grip.y() * step / 6)));
    std::optional<QPoint> during;
    EXPECT_TRUE(endToEndWaitUntil(
        [&] {
            during = windowPosition(window);
            return during && during->y() < start->y();
        },
        5000))
        << "the drag never moved the window up, it stands at " << positionText(during);
    endToEndTool("xdotool", {"mouseup", "1"});
    std::optional<QPoint> dropped;
    EXPECT_TRUE(endToEndWaitUntil(
        [&] {
            dropped = windowPosition(window);
            return dropped && dropped->y() == 0;
        },
        5000))
        << "the window was left at " << positionText(dropped);
    // It stays there once the drag is over.
    endToEndTool("xdotool", to(QPoint(700, 500)));
    EXPECT_TRUE(endToEndWaitUntil([&] { return windowPosition(window) == dropped; }, 2000))
        << "the window moved on to " << positionText(windowPosition(window));
}

} // namespace

} // namespace WorkbenchWindowEndToEndTestCases
