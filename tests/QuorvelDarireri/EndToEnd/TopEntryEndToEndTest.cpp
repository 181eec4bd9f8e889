// The top-edge entry as a person meets it: the real executable on a real X server (Xvfb with openbox, see
// scripts/with-desktop-session.sh), the pointer moved and clicked with xdotool through XTest. A rest at the top
// centre opens the island; a click beside its shape reaches the window below and closes the island; the island is on
// every desktop, opens on the second one and closes when the desktop switches; a click on a Mini card in it opens
// the workbench.
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Support/SpawnedProgram.h"

#include "tests/Support/TestPaths.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace TopEntryEndToEndTestCases {
namespace {

using QuorvelDarireri::TestSupport::pollUntil;
using QuorvelDarireri::TestSupport::spawnedProgramEnvironment;

QString topEntryTool(const QStringList &arguments)
{
    QProcess process;
    process.start("xdotool", arguments);
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// The visible island window's geometry (X, Y, WIDTH, HEIGHT), none while it is not mapped.
std::optional<std::map<QString, int>> islandGeometry()
{
    const QString found = topEntryTool({"search", "--onlyvisible", "--name", "^Quorvel 灵动岛$"});
    if (found.isEmpty())
        return std::nullopt;
    const QString window = found.split('\n').first().trimmed();
    std::map<QString, int> values;
    for (const QString &line : topEntryTool({"getwindowgeometry", "--shell", window}).split('\n')) {
        const auto parts = line.split('=');
        if (parts.size() == 2)
            values[parts[0]] = parts[1].toInt();
    }
    return values;
}

/// The visible island window's id; none while it is not mapped.
std::optional<xcb_window_t> islandWindow()
{
    const QString found = topEntryTool({"search", "--onlyvisible", "--name", "^Quorvel 灵动岛$"});
    if (found.isEmpty())
        return std::nullopt;
    return xcb_window_t(found.split('\n').first().trimmed().toULong());
}

/// One cardinal of a window or of the root (no window), read over a connection of the test's own; none when unset.
std::optional<std::uint32_t> topEntryCardinal(std::optional<xcb_window_t> window, const char *name)
{
    const auto display = QuorvelDarireri::connectXcbDisplay({});
    if (!display)
        return std::nullopt;
    xcb_connection_t *connection = display->connection;
    std::optional<std::uint32_t> value;
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    if (atom) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, window.value_or(display->root), atom->atom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr),
            &std::free);
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply.get()) == 4)
            value = *static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    }
    xcb_disconnect(connection);
    return value;
}

/// A window of another client across the top of the screen, below the island, that notes every button press.
class TopEntryWindowBelow
{
public:
    TopEntryWindowBelow()
    {
        const auto display = QuorvelDarireri::connectXcbDisplay({});
        if (!display)
            return;
        m_connection = display->connection;
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t events = XCB_EVENT_MASK_BUTTON_PRESS;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, display->root, 0, 0, 1920, 700, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            std::strlen("window below"), "window below");
        xcb_map_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    ~TopEntryWindowBelow()
    {
        if (!m_connection)
            return;
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }
    TopEntryWindowBelow(const TopEntryWindowBelow &) = delete;
    TopEntryWindowBelow &operator=(const TopEntryWindowBelow &) = delete;

    bool mapped() const
    {
        return topEntryTool({"search", "--onlyvisible", "--name", "^window below$"})
            .contains(QString::number(m_window));
    }
    /// Button presses that reached the window so far.
    int presses()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_BUTTON_PRESS)
                ++m_presses;
            std::free(event);
        }
        return m_presses;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = 0;
    int m_presses = 0;
};

} // namespace

TEST(TopEntryEndToEndTest, ARestAtTheTopCentreOpensTheIslandAndAClickBesideItsShapeReachesTheWindowBelow)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "This test drives the program on a real X server: run it through scripts/with-desktop-session.sh";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    QProcess program;
    program.setProcessEnvironment(spawnedProgramEnvironment(QDir(root.path())));
    topEntryTool({"mousemove", "--sync", "960", "900"});
    program.start(QString::fromStdString(ZazovoruVodaTests::TestPaths::executable()), {"--background"});
    ASSERT_TRUE(program.waitForStarted());
    const QString socket = QDir(root.path()).filePath("runtime/quorvel/local.quorvel.darireri.socket");
    ASSERT_TRUE(pollUntil([&] { return QFile::exists(socket); }, 30000)) << "never listened";

    TopEntryWindowBelow below;
    ASSERT_TRUE(pollUntil([&] { return below.mapped(); }, 10000));
    EXPECT_FALSE(islandGeometry().has_value()) << "nothing opens before the pointer comes";

    // The entry needs the pointer seen outside its region once (a poll is every 0.05 s, so the pointer stays below
    // for a little longer than one), then a rest at the top.
    std::optional<std::map<QString, int>> island;
    ASSERT_TRUE(pollUntil(
        [&] {
            topEntryTool({"mousemove", "960", "600", "sleep", "0.1", "mousemove", "960", "0"});
            return pollUntil([&] { return (island = islandGeometry()).has_value(); }, 2000);
        },
        15000))
        << "no island after a rest at the top centre";
    EXPECT_EQ((*island)["WIDTH"], 978);
    EXPECT_EQ((*island)["HEIGHT"], 292);
    EXPECT_EQ((*island)["X"], (1920 - 978) / 2);
    EXPECT_EQ((*island)["Y"], 0);
    const std::optional<xcb_window_t> first = islandWindow();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(topEntryCardinal(first, "_NET_WM_DESKTOP"), 0xFFFFFFFFu) << "the island is on every desktop";

    // Left of the shape's straight side, below its shoulder: inside the window, outside the island.
    const int before = below.presses();
    topEntryTool({"mousemove", "--sync", QString::number((*island)["X"] + 5), "200"});
    topEntryTool({"click", "1"});
    EXPECT_TRUE(pollUntil([&] { return below.presses() > before; }, 5000))
        << "the click did not reach the window below";
    EXPECT_TRUE(pollUntil([&] { return !islandGeometry().has_value(); }, 5000)) << "the click did not close the island";

    // The island is on every desktop: on the second one a rest opens it there, and a switch away closes it.
    topEntryTool({"set_desktop", "1"});
    ASSERT_TRUE(pollUntil([] { return topEntryCardinal(std::nullopt, "_NET_CURRENT_DESKTOP") == 1u; }, 5000));
    ASSERT_TRUE(pollUntil(
        [&] {
            topEntryTool({"mousemove", "960", "600", "sleep", "0.1", "mousemove", "960", "0"});
            return pollUntil([&] { return islandGeometry().has_value(); }, 2000);
        },
        15000))
        << "no island on the second desktop";
    const std::optional<xcb_window_t> onSecond = islandWindow();
    ASSERT_TRUE(onSecond.has_value());
    EXPECT_EQ(topEntryCardinal(onSecond, "_NET_WM_DESKTOP"), 0xFFFFFFFFu) << "the island is on every desktop";
    topEntryTool({"set_desktop", "0"});
    ASSERT_TRUE(pollUntil([] { return topEntryCardinal(std::nullopt, "_NET_CURRENT_DESKTOP") == 0u; }, 5000));
    EXPECT_TRUE(pollUntil([&] { return !islandGeometry().has_value(); }, 5000)) << "a desktop switch closes it";
    EXPECT_EQ(*onSecond, *first) << "one island window throughout";

    // Opened again, the island shows the Mini cards: the network card, the board's first (34 in from the panel's
    // side, 44 below its top), opens the workbench. The island takes the pointer once a poll saw it over the shape.
    ASSERT_TRUE(pollUntil(
        [&] {
            topEntryTool({"mousemove", "960", "600", "sleep", "0.1", "mousemove", "960", "0"});
            return pollUntil([&] { return (island = islandGeometry()).has_value(); }, 2000);
        },
        15000));
    const auto workbenchShown = [] {
        return !topEntryTool({"search", "--onlyvisible", "--name", "^Quorvel$"}).isEmpty();
    };
    EXPECT_FALSE(workbenchShown());
    topEntryTool(
        {"mousemove", "--sync", QString::number((*island)["X"] + 34 + 110), "100", "sleep", "0.3", "click", "1"});
    EXPECT_TRUE(pollUntil(workbenchShown, 10000)) << "the card did not open the workbench";
    EXPECT_TRUE(pollUntil([&] { return !islandGeometry().has_value(); }, 5000)) << "the island stayed open";

    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished();
    }
}

} // namespace TopEntryEndToEndTestCases
