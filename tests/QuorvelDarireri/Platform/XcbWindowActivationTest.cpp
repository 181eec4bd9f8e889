// Real windows on the test run's X server, managed by a real window manager (Xvfb with openbox, see
// scripts/with-desktop-session.sh). The test makes its windows, and writes odd property values, over an X
// connection of its own, so what the class under test reads is exactly what any other client could have written.
#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"

#include "QuorvelDarireri/Fixtures/FakeDesktopScreens.h"
#include "QuorvelDarireri/Fixtures/FakePointerInput.h"
#include "QuorvelDarireri/Fixtures/FakeTopEntrySummaryPanel.h"
#include "QuorvelDarireri/Fixtures/FakeWindowActivation.h"
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"
#include "QuorvelDarireri/TopEntry/WorkbenchTopEntryController.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace QuorvelDarireri;

namespace XcbWindowActivationTestCases {

namespace {

// EWMH uses this value, all 32 bits set, for "every desktop", both in the _NET_WM_DESKTOP property
// and in the message of the same name. The sticky test compares with it in both places.
constexpr std::uint32_t kActivationTestEveryDesktop = 0xFFFFFFFF;

/// Processes Qt events (the class under test reads its connection from the event loop) until `done` holds or ten
/// seconds pass.
bool activationPollUntil(const std::function<bool()> &done)
{
    QDeadlineTimer deadline(10000);
    // The condition is tested before any event is served, so one that already holds returns at
    // once. It is evaluated once more after the loop: that catches a change made by the last round
    // before the deadline, and it also means that a condition which holds for a moment and lapses
    // again is reported as false.
    while (!done() && !deadline.hasExpired())
        QuorvelDarireri::TestSupport::serveEvents();
    return done();
}

/// Raw property contents: a type, a format (8, 16 or 32 bits per item) and the items' bytes.
struct ActivationTestProperty
{
    // The format is also the divisor from which setProperty works out the item count, so it has to
    // be 8, 16 or 32. A value below 8 would make the item size zero.
    xcb_atom_t type = XCB_ATOM_NONE;
    std::uint8_t format = 32;
    std::vector<std::uint8_t> bytes;
};

// Copies the values in the machine's own byte order, which is what XCB expects from a client. The
// empty check keeps memcpy from being handed the null pointer that an empty vector may return; an
// empty list therefore becomes a property that exists and has no items.
ActivationTestProperty words32(xcb_atom_t type, std::vector<std::uint32_t> values)
{
    ActivationTestProperty property{type, 32, std::vector<std::uint8_t>(values.size() * 4)};
    if (!values.empty())
        std::memcpy(property.bytes.data(), values.data(), property.bytes.size());
    return property;
}

// Two bytes per item, in the machine's byte order. On a little-endian machine {4242, 0} gives the
// bytes 92 10 00 00, the same four that words32 gives for 4242, so the two properties differ in
// nothing but their format.
ActivationTestProperty words16(xcb_atom_t type, std::vector<std::uint16_t> values)
{
    ActivationTestProperty property{type, 16, std::vector<std::uint8_t>(values.size() * 2)};
    if (!values.empty())
        std::memcpy(property.bytes.data(), values.data(), property.bytes.size());
    return property;
}

// Each value is one byte and one item, so the vector can be moved in as it is.
ActivationTestProperty bytes8(xcb_atom_t type, std::vector<std::uint8_t> values)
{
    return ActivationTestProperty{type, 8, std::move(values)};
}

/// The test's own client of the display: it makes windows, reads what the window manager did with them and
/// records the focus changes of the windows it watches.
class ActivationTestDisplay
{
public:
    ActivationTestDisplay()
    {
        // When the connection fails, m_connection stays null: connected() then answers false and
        // the destructor has nothing to release. On success this object owns the connection, and
        // its destructor disconnects it.
        const std::optional<QuorvelDarireri::XcbDisplayConnection> display = QuorvelDarireri::connectXcbDisplay({});
        if (!display)
            return;
        m_connection = display->connection;
        m_root = display->root;
        // The clock window is not mapped. It is there so that serverTime() can change a property
        // on it and read the time from the resulting event. An input-only window has to have depth
        // 0 and border 0, and XCB_COPY_FROM_PARENT passed as the depth is 0.
        m_clock = xcb_generate_id(m_connection);
        const std::uint32_t clockEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_clock, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &clockEvents);
        // Messages to the window manager go to the root for whoever listens there; the window manager is only the
        // one that may act on them.
        const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // Many clients may select SubstructureNotify on the root, while SubstructureRedirect
        // belongs to one, the window manager. sendToRoot() addresses both masks, so the messages
        // this object sends come back to it and are recorded beside those of the class under test.
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootEvents);
        xcb_flush(m_connection);
    }

    ~ActivationTestDisplay()
    {
        if (m_connection == nullptr)
            return;
        // Holds the windows that destroy() has not already removed, so no id is destroyed a second
        // time. The flush sends the requests out before the connection closes.
        for (xcb_window_t window : m_windows)
            xcb_destroy_window(m_connection, window);
        xcb_destroy_window(m_connection, m_clock);
        xcb_flush(m_connection);
        xcb_disconnect(m_connection);
    }

    ActivationTestDisplay(const ActivationTestDisplay &) = delete;
    ActivationTestDisplay &operator=(const ActivationTestDisplay &) = delete;

    // XCB reports a connection that breaks later through its error state and leaves the pointer as
    // it was, so both are checked.
    bool connected() const { return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0; }
    xcb_window_t root() const { return m_root; }

    // The first use of a name costs a round trip, later ones come from m_atoms. The 0 passed as
    // only_if_exists lets the server create an atom that nobody has used yet, so a name gives NONE
    // only when the request itself fails, and that NONE is then remembered too.
    xcb_atom_t atom(const char *name)
    {
        if (const auto found = m_atoms.find(name); found != m_atoms.end())
            return found->second;
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        m_atoms.emplace(name, atom);
        return atom;
    }

    /// A 200×150 top-level window that accepts the input focus, and that asks the window manager not to focus it
    /// when it is mapped (user time 0), so the focus moves only when a test asks for it. Not mapped yet.
    xcb_window_t createWindow(const std::map<std::string, ActivationTestProperty> &properties = {})
    {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // Focus events of this window reach this connection and are what everFocused() is built
        // on. Without the mask that method would answer false for every window.
        const std::uint32_t events = XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 40, 40, 200, 150, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        m_windows.push_back(window);
        const std::uint32_t inputHint[9] = {1, 1, 0, 0, 0, 0, 0, 0, 0}; // flags: InputHint; input: true
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9,
                            inputHint);
        setProperty(window, "_NET_WM_USER_TIME", words32(XCB_ATOM_CARDINAL, {0}));
        // The caller's properties come after the defaults, so a caller can replace the user time
        // by naming it. All of them are in place before the window is mapped, which is when the
        // window manager reads them.
        for (const auto &[name, property] : properties)
            setProperty(window, name.c_str(), property);
        sync();
        return window;
    }

    void setProperty(xcb_window_t window, const char *name, const ActivationTestProperty &property)
    {
        // XCB counts items and not bytes: one 32-bit value is 4 bytes / 4 = 1 item, the text
        // "4242" is 4 bytes / 1 = 4 items. An empty list gives 0 items, which still leaves the
        // property present, unlike deleteProperty().
        const std::uint32_t itemBytes = property.format / 8u;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), property.type, property.format,
                            static_cast<std::uint32_t>(property.bytes.size()) / itemBytes, property.bytes.data());
        sync();
    }

    void deleteProperty(xcb_window_t window, const char *name)
    {
        xcb_delete_property(m_connection, window, atom(name));
        sync();
    }

    /// The property's type and format-32 items; none when the window has no such property or is gone.
    std::optional<ActivationTestProperty> property(xcb_window_t window, const char *name)
    {
        // The length limit counts units of 32 bits, so at most 4096 × 4 = 16384 bytes come back
        // and anything longer is cut off. A window that is gone yields an error in place of a
        // reply, hence the null check; a missing property yields a reply whose type is NONE.
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                m_connection, xcb_get_property(m_connection, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                nullptr),
            &std::free);
        if (!reply || reply->type == XCB_ATOM_NONE)
            return std::nullopt;
        const auto *data = static_cast<const std::uint8_t *>(xcb_get_property_value(reply.get()));
        return ActivationTestProperty{
            reply->type, reply->format,
            std::vector<std::uint8_t>(data, data + xcb_get_property_value_length(reply.get()))};
    }

    // Checks the format and not the type, so it also reads lists of atoms and windows such as
    // _NET_WM_STATE and _NET_ACTIVE_WINDOW. A missing property, another format and an empty list
    // all give an empty vector; callers that care about the difference have to use property().
    std::vector<std::uint32_t> cardinals(xcb_window_t window, const char *name)
    {
        const auto value = property(window, name);
        if (!value || value->format != 32)
            return {};
        std::vector<std::uint32_t> result(value->bytes.size() / 4);
        if (!result.empty())
            std::memcpy(result.data(), value->bytes.data(), result.size() * 4);
        return result;
    }

    // What the window manager announces on the root, which can change a moment before or after the
    // real keyboard focus. Callers that need both compare it with inputFocus() as well.
    xcb_window_t activeWindow()
    {
        const auto values = cardinals(m_root, "_NET_ACTIVE_WINDOW");
        return values.empty() ? xcb_window_t{XCB_WINDOW_NONE} : values[0];
    }

    bool hasState(xcb_window_t window, const char *state)
    {
        const auto states = cardinals(window, "_NET_WM_STATE");
        return std::find(states.begin(), states.end(), atom(state)) != states.end();
    }

    // On return the server has handled the request, but the window manager may not have: it
    // receives the map request and acts on it in its own time. A test that needs the window
    // managed waits on isManaged() or uses mapAndWaitManaged().
    void map(xcb_window_t window)
    {
        xcb_map_window(m_connection, window);
        sync();
    }

    // The id leaves m_windows so that the destructor does not destroy it again. After the sync the
    // window is gone for other connections too, so a call to the class under test that follows
    // cannot still find it.
    void destroy(xcb_window_t window)
    {
        xcb_destroy_window(m_connection, window);
        m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
        sync();
    }

    /// True once the window manager took the window in (ICCCM WM_STATE normal).
    bool isManaged(xcb_window_t window)
    {
        const auto state = cardinals(window, "WM_STATE");
        return !state.empty() && state[0] == 1;
    }

    /// Maps the windows and waits until the window manager manages every one of them.
    bool mapAndWaitManaged(std::initializer_list<xcb_window_t> windows)
    {
        // All windows are mapped first and then awaited together, so the wait covers the slowest
        // of them and not the sum. The ten seconds are shared by the whole list.
        for (xcb_window_t window : windows)
            map(window);
        return activationPollUntil([&] {
            return std::all_of(windows.begin(), windows.end(), [&](xcb_window_t window) { return isManaged(window); });
        });
    }

    // Viewable means that the window and all its ancestors are mapped. A window whose frame the
    // window manager has unmapped, as on a desktop that is not shown, is therefore not viewable
    // even if it is itself still mapped. A window that is gone counts as not viewable.
    bool isViewable(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr),
            &std::free);
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Asks the server itself who has the keyboard focus, independent of any property the window
    // manager writes.
    xcb_window_t inputFocus()
    {
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr), &std::free);
        return reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
    }

    /// Asks the window manager, as a pager would, to activate the window; independent of the class under test.
    void requestActivation(xcb_window_t window) { sendToRoot(window, "_NET_ACTIVE_WINDOW", {2, 0, 0, 0, 0}); }

    /// Activates the window and waits until it is active and has the keyboard focus.
    bool activateAndWait(xcb_window_t window)
    {
        requestActivation(window);
        return activationPollUntil([&] { return activeWindow() == window && inputFocus() == window; });
    }

    /// The same, without letting the program handle any event meanwhile: as when it is busy while the focus moves.
    bool activateAndWaitUnhandled(xcb_window_t window)
    {
        requestActivation(window);
        QDeadlineTimer deadline(10000);
        // Sleeps between the checks where activateAndWait() would serve Qt events. Whatever the
        // server sends to the connection under test meanwhile is left for the class to find later,
        // which is the state the focus watch test needs.
        while (!(activeWindow() == window && inputFocus() == window) && !deadline.hasExpired())
            QThread::msleep(10);
        return activeWindow() == window && inputFocus() == window;
    }

    // Desktops are counted from 0, so 1 is the second one. The message concerns no particular
    // window and names the root. The switch happens later, in the window manager: wait on
    // currentDesktop().
    void switchToDesktop(std::uint32_t desktop) { sendToRoot(m_root, "_NET_CURRENT_DESKTOP", {desktop, 0, 0, 0, 0}); }

    std::uint32_t currentDesktop()
    {
        // A missing property reads as desktop 0 and cannot be told from the first desktop.
        const auto values = cardinals(m_root, "_NET_CURRENT_DESKTOP");
        return values.empty() ? 0 : values[0];
    }

    /// The X server's time now, as a hot-key press would carry it: the time stamp of a property change.
    std::uint32_t serverTime()
    {
        // Appending zero bytes leaves the property's content as it was, yet the server still sends
        // a PropertyNotify that carries its current time.
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_clock, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(m_connection);
        // Blocks until the clock window's event arrives. Other events that come before it are
        // passed to record(), since dropping them would make everFocused() and lastMessage()
        // forget a focus change or a message. A null event means that the connection broke, and
        // the result is then 0, the value the tests use for "no time stamp".
        while (xcb_generic_event_t *event = xcb_wait_for_event(m_connection)) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
                if (notify->window == m_clock)
                    return notify->time;
            }
            record(*event);
        }
        return 0;
    }

    /// True when the window received the keyboard focus at any time since it was made.
    bool everFocused(xcb_window_t window)
    {
        // Reads what has arrived by now and then searches the whole record, so a focus that came
        // and went between two calls is still found. A focus change the window manager has yet to
        // make is not waited for.
        readEvents();
        return std::find(m_focusedWindows.begin(), m_focusedWindows.end(), window) != m_focusedWindows.end();
    }

    /// The data of the latest message of this type about the window that any client sent to the window manager.
    std::optional<std::array<std::uint32_t, 5>> lastMessage(xcb_window_t window, const char *type)
    {
        readEvents();
        // Searched from the newest back. The record also holds what the test itself sent through
        // requestActivation(), so a check on the class under test has to follow the class's own
        // call.
        for (auto message = m_messages.rbegin(); message != m_messages.rend(); ++message)
            if (message->window == window && message->type == atom(type))
                return message->data;
        return std::nullopt;
    }

    /// Clicks the middle of the window with the first button through XTest, as the user would.
    bool clickInto(xcb_window_t window)
    {
        // The window's place is asked of the server in root coordinates, because the window
        // manager may have moved it or put it inside a frame. Adding 100 and 75 finds the middle
        // of a 200×150 window as createWindow() makes it: with its corner at (50, 60) the click
        // lands on (150, 135).
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
            xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0),
                                            nullptr),
            &std::free);
        if (!origin)
            return false;
        QProcess xdotool;
        xdotool.start("xdotool", {"mousemove", QString::number(origin->dst_x + 100),
                                  QString::number(origin->dst_y + 75), "click", "1"});
        // False as well when xdotool cannot be started or does not finish in ten seconds. On
        // success its requests have been sent, so the click has a later server time than a
        // serverTime() taken before this call.
        return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
    }

    /// True when the window manager lists the atom among the hints it supports.
    bool supports(const char *name)
    {
        const auto supported = cardinals(m_root, "_NET_SUPPORTED");
        return std::find(supported.begin(), supported.end(), atom(name)) != supported.end();
    }

    bool hasWindowManager()
    {
        // EWMH has the window manager put the id of a window of its own into this root property.
        // While it is missing or zero, SetUp keeps waiting.
        const auto check = cardinals(m_root, "_NET_SUPPORTING_WM_CHECK");
        return !check.empty() && check[0] != XCB_WINDOW_NONE;
    }

private:
    /// Waits until the server has carried out every request sent so far. Requests of two connections are not
    /// ordered: without this, the class under test could look at a window before the server has made it.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    void sendToRoot(xcb_window_t window, const char *type, const std::array<std::uint32_t, 5> &data)
    {
        // The event is sent to the root, while its window field names the window it is about. The
        // Redirect mask takes it to the window manager and the Notify mask to every client that
        // listens on the root, this object included. The type is interned by atom(), which may
        // make a round trip of its own before the event goes out.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom(type);
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
        sync();
    }

    // What lastMessage() looks up, window and type, and the five data words it returns.
    struct RootMessage
    {
        xcb_window_t window;
        xcb_atom_t type;
        std::array<std::uint32_t, 5> data;
    };

    void readEvents()
    {
        // The server sends events in order with its replies, so once the sync has its reply, every
        // event caused before it is already queued. The poll below can then empty the queue
        // without blocking and miss nothing.
        sync();
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            record(*event);
            std::free(event);
        }
    }

    void record(const xcb_generic_event_t &event)
    {
        // The top bit marks events that a client sent through SendEvent, as messages to the window
        // manager are. A ClientMessage is type 33 and arrives as 33 + 128 = 161, so without the
        // mask no message would be recorded.
        const std::uint8_t type = event.response_type & 0x7f;
        if (type == XCB_FOCUS_IN)
            m_focusedWindows.push_back(reinterpret_cast<const xcb_focus_in_event_t &>(event).event);
        if (type == XCB_CLIENT_MESSAGE) {
            const auto &message = reinterpret_cast<const xcb_client_message_event_t &>(event);
            RootMessage recorded{message.window, message.type, {}};
            std::copy(message.data.data32, message.data.data32 + 5, recorded.data.begin());
            m_messages.push_back(recorded);
        }
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    xcb_window_t m_clock = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> m_windows;
    // Both records grow in order of arrival and are not cleared while the object lives. A window
    // id can appear several times; everFocused() needs one entry, lastMessage() takes the last
    // match.
    std::vector<xcb_window_t> m_focusedWindows;
    std::vector<RootMessage> m_messages;
    std::map<std::string, xcb_atom_t> m_atoms;
};

// The shape that createWindow() takes. The number need not belong to a running process: most tests
// use made-up pids, so that each window can be told from the others.
std::map<std::string, ActivationTestProperty> pidProperty(std::uint32_t pid)
{
    return {{"_NET_WM_PID", words32(XCB_ATOM_CARDINAL, {pid})}};
}

// Turns the recorded signals into their first argument, in the order they were emitted, so that a
// test can compare a whole history at once.
std::vector<ActiveWindow> reportedWindows(const QSignalSpy &spy)
{
    std::vector<ActiveWindow> windows;
    for (const QList<QVariant> &arguments : spy)
        windows.push_back(arguments.at(0).value<ActiveWindow>());
    return windows;
}

class XcbWindowActivationTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr)
            << "These tests drive real windows under a window manager: run them through "
               "scripts/with-desktop-session.sh";
        // The order matters: DISPLAY is checked before a connection is tried, and the window
        // manager is looked for over that connection. Each step ends the set-up when it fails, and
        // the test body then does not run.
        display = std::make_unique<ActivationTestDisplay>();
        ASSERT_TRUE(display->connected()) << "cannot connect to the X display " << std::getenv("DISPLAY");
        // The session script starts the window manager without waiting for it.
        ASSERT_TRUE(activationPollUntil([this] { return display->hasWindowManager(); }))
            << "no EWMH window manager runs on " << std::getenv("DISPLAY");
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even after a failed SetUp, and display is still null if
        // DISPLAY was not set. The window manager outlives a test, so a test that ended on desktop
        // 1, even by a failed assertion, would otherwise leave the next one to map its windows
        // there.
        if (display && display->currentDesktop() != 0) {
            display->switchToDesktop(0);
            EXPECT_TRUE(activationPollUntil([this] { return display->currentDesktop() == 0; }));
        }
        display.reset();
    }

    // Lives for one test. Resetting it in TearDown destroys the test's remaining windows and
    // closes its connection.
    std::unique_ptr<ActivationTestDisplay> display;
};

TEST_F(XcbWindowActivationTest, ActiveWindowReadsThePidAndTakesOddValuesAsNoPid)
{
    struct Case
    {
        const char *name;
        std::optional<ActivationTestProperty> pid;
        std::optional<std::int32_t> expected;
    };
    // The odd values hold 4242 in forms that a careless read would accept: on a little-endian
    // machine the 16-bit pair and the four 8-bit items have the same bytes as the valid value, so
    // format must be checked, and the WINDOW case differs in its type alone. 0x80000000 is
    // 2147483648, one more than a signed 32-bit number can hold.
    const Case cases[] = {
        {"one CARDINAL", words32(XCB_ATOM_CARDINAL, {4242}), 4242},
        {"values after the pid are ignored", words32(XCB_ATOM_CARDINAL, {4343, 77}), 4343},
        {"no _NET_WM_PID at all", std::nullopt, std::nullopt},
        {"an empty CARDINAL list", words32(XCB_ATOM_CARDINAL, {}), std::nullopt},
        {"the pid written as text", bytes8(XCB_ATOM_STRING, {'4', '2', '4', '2'}), std::nullopt},
        {"16-bit items whose halves spell a pid", words16(XCB_ATOM_CARDINAL, {4242, 0}), std::nullopt},
        {"four 8-bit items that spell a pid", bytes8(XCB_ATOM_CARDINAL, {0x92, 0x10, 0, 0}), std::nullopt},
        {"a 32-bit value of another type", words32(XCB_ATOM_WINDOW, {4242}), std::nullopt},
        {"zero, which names no process", words32(XCB_ATOM_CARDINAL, {0}), std::nullopt},
        {"a value no pid_t can hold", words32(XCB_ATOM_CARDINAL, {0x80000000u}), std::nullopt},
    };
    std::vector<xcb_window_t> windows;
    // One window per case in the same order, so windows[i] belongs to cases[i] in the loop below.
    for (const Case &testCase : cases) {
        std::map<std::string, ActivationTestProperty> properties;
        if (testCase.pid)
            properties.emplace("_NET_WM_PID", *testCase.pid);
        windows.push_back(display->createWindow(properties));
    }
    for (xcb_window_t window : windows)
        display->map(window);
    ASSERT_TRUE(activationPollUntil([&] {
        return std::all_of(windows.begin(), windows.end(),
                           [&](xcb_window_t window) { return display->isManaged(window); });
    }));

    XcbWindowActivation activation;
    ASSERT_TRUE(activation.isAvailable());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(display->activateAndWait(windows[i]));
        // The window is expected in every case: an unusable pid empties the pid and does not hide
        // the active window.
        EXPECT_EQ(activation.activeWindow(), (ActiveWindow{windows[i], cases[i].expected}));
    }
}

TEST_F(XcbWindowActivationTest, ActiveWindowIsNoneWhenTheRootPropertyNamesNoWindow)
{
    const xcb_window_t window = display->createWindow(pidProperty(4545));
    ASSERT_TRUE(display->mapAndWaitManaged({window}));
    ASSERT_TRUE(display->activateAndWait(window));
    // Keeps the window manager's own value, because the cases overwrite a property that belongs to
    // the window manager.
    const std::optional<ActivationTestProperty> managersValue =
        display->property(display->root(), "_NET_ACTIVE_WINDOW");
    ASSERT_TRUE(managersValue);

    struct Case
    {
        const char *name;
        std::optional<ActivationTestProperty> value;
        std::optional<ActiveWindow> expected;
    };
    // The first case writes the valid value back and shows that the reading works before the odd
    // ones follow. In the 16-bit case an id such as 0x00400001 is split into 0x0001 and 0x0040,
    // which on a little-endian machine gives the same four bytes as the id itself, so the format
    // alone tells them apart.
    const Case cases[] = {
        {"a window", words32(XCB_ATOM_WINDOW, {window}), ActiveWindow{window, 4545}},
        {"zero: no window is active", words32(XCB_ATOM_WINDOW, {0}), std::nullopt},
        {"no property", std::nullopt, std::nullopt},
        {"an empty list", words32(XCB_ATOM_WINDOW, {}), std::nullopt},
        {"the id as a CARDINAL", words32(XCB_ATOM_CARDINAL, {window}), std::nullopt},
        {"16-bit items whose halves spell the id",
         words16(XCB_ATOM_WINDOW,
                 {static_cast<std::uint16_t>(window & 0xffff), static_cast<std::uint16_t>(window >> 16)}),
         std::nullopt},
        {"text", bytes8(XCB_ATOM_STRING, {'x', 'y'}), std::nullopt},
    };
    XcbWindowActivation activation;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        if (testCase.value)
            display->setProperty(display->root(), "_NET_ACTIVE_WINDOW", *testCase.value);
        else
            display->deleteProperty(display->root(), "_NET_ACTIVE_WINDOW");
        // No Qt event is served between the write and this call. The answer therefore has to come
        // from the property as it is now; a value remembered from an earlier event would fail the
        // next case.
        EXPECT_EQ(activation.activeWindow(), testCase.expected);
    }
    // Without this the root would keep the text of the last case until the window manager next
    // writes the property. The checks in the loop do not end the test when they fail, so this line
    // is reached after a mismatch too.
    display->setProperty(display->root(), "_NET_ACTIVE_WINDOW", *managersValue);
}

TEST_F(XcbWindowActivationTest, ActivateBringsTheChosenWindowToTheFront)
{
    const xcb_window_t first = display->createWindow(pidProperty(5001));
    const xcb_window_t second = display->createWindow(pidProperty(5002));
    const xcb_window_t withoutPid = display->createWindow();
    ASSERT_TRUE(display->mapAndWaitManaged({first, second, withoutPid}));

    enum class Time { none, now, beforeTheUsersLastClick };
    struct Case
    {
        const char *name;
        ActiveWindow window;
        Time time;
    };
    // Every case names a window other than the one the case before it brought to the front, so
    // each activation is a real change and cannot pass because the window was active already.
    const Case cases[] = {
        {"a window with its pid, no time stamp", {first, 5001}, Time::none},
        {"another window with the user action's time", {second, 5002}, Time::now},
        {"a window that names no pid", {withoutPid, std::nullopt}, Time::none},
        // What focus-stealing prevention may refuse to an application: the panel hands the focus back with the
        // time of the hot key, and the user has clicked into the panel since.
        {"a time stamp older than the user's last click", {first, 5001}, Time::beforeTheUsersLastClick},
    };
    XcbWindowActivation activation;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The time is taken before the click, and the order is the point of the last case: the
        // click gives the user a newer action, which makes this time stamp the older one.
        const std::uint32_t timestamp = testCase.time == Time::none ? 0 : display->serverTime();
        if (testCase.time == Time::beforeTheUsersLastClick) {
            // The click goes into the window that has the focus already, so it renews the time of
            // the user's last action without choosing another window.
            ASSERT_TRUE(display->clickInto(display->inputFocus()));
        }
        ASSERT_TRUE(activation.activate(testCase.window, timestamp));
        const xcb_window_t chosen = testCase.window.window;
        EXPECT_TRUE(
            activationPollUntil([&] { return display->activeWindow() == chosen && display->inputFocus() == chosen; }));
        EXPECT_EQ(activation.activeWindow(), testCase.window);
        // Asked as a pager, which the window manager takes as the user's own request, with the caller's time.
        EXPECT_EQ(display->lastMessage(chosen, "_NET_ACTIVE_WINDOW"),
                  (std::array<std::uint32_t, 5>{2, timestamp, 0, 0, 0}));
    }
}

TEST_F(XcbWindowActivationTest, AWindowThatIsGoneIsRefusedAndNotActivated)
{
    // Each window stands for one kind of mismatch, apart from current, which holds the focus
    // during the refusals, and marker, which is activated at the end to prove that nothing else
    // was.
    const xcb_window_t current = display->createWindow(pidProperty(6000));
    const xcb_window_t closed = display->createWindow(pidProperty(6001));
    const xcb_window_t reused = display->createWindow(pidProperty(6002));
    const xcb_window_t stripped = display->createWindow(pidProperty(6004));
    const xcb_window_t marker = display->createWindow(pidProperty(6003));
    ASSERT_TRUE(display->mapAndWaitManaged({current, closed, reused, stripped, marker}));
    ASSERT_TRUE(display->activateAndWait(current));
    display->destroy(closed);

    const xcb_window_t root = display->root();
    struct Case
    {
        const char *name;
        ActiveWindow window;
    };
    // The windows reused and stripped still exist, so the pid is what tells them apart from the
    // ones asked for: reused carries 6002 where 9999 is expected, and stripped has no pid left
    // where 6004 is expected. The root exists as well and is refused all the same.
    const Case activations[] = {
        {"a closed window", {closed, 6001}},
        {"a closed window whose pid was not known", {closed, std::nullopt}},
        {"an id that now belongs to another process", {reused, 9999}},
        {"an id whose window no longer names a pid", {stripped, 6004}},
        {"no window", {XCB_WINDOW_NONE, 6001}},
        {"the root window", {root, std::nullopt}},
    };
    // Removed after the window was managed, so the window itself is in order and lacks nothing but
    // its pid.
    display->deleteProperty(stripped, "_NET_WM_PID");
    XcbWindowActivation activation;
    for (const Case &testCase : activations) {
        SCOPED_TRACE(testCase.name);
        EXPECT_FALSE(activation.activate(testCase.window, 0));
    }
    for (const Case &testCase : activations) {
        if (testCase.window.window == reused || testCase.window.window == stripped)
            continue; // these exist: making them sticky or giving them the focus is allowed
        SCOPED_TRACE(testCase.name);
        // These two calls take an id without a pid, so they can refuse a closed window, no window
        // and the root, but have nothing by which to notice that an id changed hands.
        EXPECT_FALSE(activation.makeSticky(testCase.window.window));
        EXPECT_FALSE(activation.takeFocus(testCase.window.window, 0));
    }
    // Any request the refusals had sent would be answered before this one, which comes later on the same
    // connection: once the marker is active, "the refused window never got the focus" is a fact.
    ASSERT_TRUE(activation.activate({marker, 6003}, 0));
    ASSERT_TRUE(activationPollUntil([&] { return display->inputFocus() == marker; }));
    EXPECT_FALSE(display->everFocused(reused));
    EXPECT_FALSE(display->everFocused(stripped));
}

TEST_F(XcbWindowActivationTest, TheObserverReportsEachActivationOnceInOrder)
{
    const xcb_window_t start = display->createWindow(pidProperty(7000));
    const xcb_window_t first = display->createWindow(pidProperty(7001));
    const xcb_window_t withoutPid = display->createWindow();
    const xcb_window_t third = display->createWindow(pidProperty(7003));
    ASSERT_TRUE(display->mapAndWaitManaged({start, first, withoutPid, third}));
    // The start window is active before the class under test exists. It is missing from the
    // expected reports below, so the window found active at the start must not count as an
    // activation.
    ASSERT_TRUE(display->activateAndWait(start));

    XcbWindowActivation activation;
    QSignalSpy spy(&activation, &WindowActivation::windowActivated);
    // Activated by another client, as the user's clicks would be; the same window twice is one change.
    const xcb_window_t sequence[] = {first, withoutPid, third, third, first};
    for (xcb_window_t window : sequence) {
        // In the second step for the same window both waits are met at once, since the last report
        // names it already. A repeated report would show up in the comparison at the end, where
        // five activations must have left four reports.
        ASSERT_TRUE(display->activateAndWait(window));
        // The report follows the property change; it arrives once the class has read its connection.
        ASSERT_TRUE(
            activationPollUntil([&] { return !spy.isEmpty() && reportedWindows(spy).back().window == window; }));
    }
    EXPECT_EQ(reportedWindows(spy),
              (std::vector<ActiveWindow>{{first, 7001}, {withoutPid, std::nullopt}, {third, 7003}, {first, 7001}}));
}

TEST_F(XcbWindowActivationTest, MakeStickyShowsAWindowOnEveryDesktop)
{
    struct Case
    {
        const char *name;
        bool mappedFirst;
        bool asksToBeAbove;
    };
    // The unmapped cases need the properties written on the window itself, the managed ones need
    // the window manager to act on a message. The "above" cases check that adding the sticky state
    // does not drop a state that was there before.
    const Case cases[] = {
        {"a managed window", true, false},
        {"a window not mapped yet", false, false},
        {"a managed window that stays above the others", true, true},
        {"a window not mapped yet that asks to stay above", false, true},
    };
    const xcb_window_t ordinary = display->createWindow();
    ASSERT_TRUE(display->mapAndWaitManaged({ordinary}));
    // Openbox keeps stickiness as the desktop "all" and has no sticky state to show in _NET_WM_STATE; a window
    // manager that lists the state must show it.
    const bool managerShowsStickyState = display->supports("_NET_WM_STATE_STICKY");

    XcbWindowActivation activation;
    std::vector<xcb_window_t> stickyWindows;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        std::map<std::string, ActivationTestProperty> properties;
        // Set when the window is made, so _NET_WM_STATE already has an entry when makeSticky() is
        // called on the unmapped window.
        if (testCase.asksToBeAbove)
            properties.emplace("_NET_WM_STATE", words32(XCB_ATOM_ATOM, {display->atom("_NET_WM_STATE_ABOVE")}));
        const xcb_window_t window = display->createWindow(properties);
        stickyWindows.push_back(window);
        if (testCase.mappedFirst) {
            ASSERT_TRUE(display->mapAndWaitManaged({window}));
        }
        ASSERT_TRUE(activation.makeSticky(window));
        if (!testCase.mappedFirst) {
            // What the window manager reads when it takes the window in: written by the time the call returns,
            // whatever connection maps the window next.
            EXPECT_EQ(display->cardinals(window, "_NET_WM_DESKTOP"),
                      std::vector<std::uint32_t>{kActivationTestEveryDesktop});
            EXPECT_TRUE(display->hasState(window, "_NET_WM_STATE_STICKY"));
            EXPECT_EQ(display->hasState(window, "_NET_WM_STATE_ABOVE"), testCase.asksToBeAbove);
            ASSERT_TRUE(display->mapAndWaitManaged({window}));
        }
        // What the window manager made of it.
        EXPECT_TRUE(activationPollUntil([&] {
            return display->cardinals(window, "_NET_WM_DESKTOP") ==
                       std::vector<std::uint32_t>{kActivationTestEveryDesktop} &&
                   (!managerShowsStickyState || display->hasState(window, "_NET_WM_STATE_STICKY"));
        }));
        EXPECT_EQ(display->hasState(window, "_NET_WM_STATE_ABOVE"), testCase.asksToBeAbove);
        // Both requests, as a pager's, for window managers that keep the two apart.
        EXPECT_TRUE(activationPollUntil([&] {
            // In the desktop message 2 marks a pager. In the state message 1 means "add", the
            // first atom is the state, the 0 says that there is no second one, and the 2 after it
            // again marks a pager. Both are expected in every case, for windows that were not
            // mapped at the time of the call too.
            return display->lastMessage(window, "_NET_WM_DESKTOP") ==
                       std::array<std::uint32_t, 5>{kActivationTestEveryDesktop, 2, 0, 0, 0} &&
                   display->lastMessage(window, "_NET_WM_STATE") ==
                       std::array<std::uint32_t, 5>{1, display->atom("_NET_WM_STATE_STICKY"), 0, 2, 0};
        }));
    }

    // On another desktop the sticky windows still show and the ordinary one does not.
    display->switchToDesktop(1);
    // Waiting for the ordinary window to disappear proves that the window manager has finished
    // hiding windows. Checked any earlier, a window that is about to be hidden would still pass as
    // sticky.
    ASSERT_TRUE(activationPollUntil([&] { return display->currentDesktop() == 1 && !display->isViewable(ordinary); }));
    for (std::size_t i = 0; i < stickyWindows.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(display->isViewable(stickyWindows[i]));
    }
}

TEST_F(XcbWindowActivationTest, TheOpenIslandClosesForAnotherClientsWindowAndADesktopSwitchButNotForItsOwn)
{
    const auto ownPid = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
    // The start window carries this process's pid, so a window of this process is active when each
    // island opens. The other window's pid only has to differ from it.
    const xcb_window_t start = display->createWindow(pidProperty(ownPid));
    const xcb_window_t own = display->createWindow(pidProperty(ownPid));
    const xcb_window_t other = display->createWindow(pidProperty(ownPid + 100000));
    ASSERT_TRUE(display->mapAndWaitManaged({start, own, other}));
    ASSERT_TRUE(display->activateAndWait(start));

    struct Case
    {
        const char *name;
        std::function<bool()> event;
        bool closes;
    };
    // The events are stored as functions because each has to happen after its own island is open.
    // The references they capture stay valid for the whole test.
    const Case cases[] = {
        {"a window of this process", [&] { return display->activateAndWait(own); }, false},
        {"another client's window", [&] { return display->activateAndWait(other); }, true},
        {"a switch to the second desktop",
         [&] {
             display->switchToDesktop(1);
             return activationPollUntil([&] { return display->currentDesktop() == 1; });
         },
         true},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Every case gets its own controller and fakes, so an island closed by one case cannot
        // affect the next. The controller receives plain pointers to the fakes, and the panel
        // factory refers to island; all of them are declared before the controller and so are
        // destroyed after it.
        ZazovoruVodaTests::TemporaryFolder data;
        FakePointerInput pointer;
        FakeTopEntrySummaryPanel::State island;
        XcbWindowActivation activation;
        FakeDesktopScreens screens{std::vector<QRect>{QRect(0, 0, 1512, 982)}};
        WorkbenchTopEntryEnvironment environment;
        environment.configurationFolder = data.path();
        environment.pointer = &pointer;
        environment.windowActivation = &activation;
        environment.screens = &screens;
        environment.heldBack = [] { return false; };
        environment.makeSummaryPanel = [&island](TopEntrySummaryPanelHandlers handlers) {
            island.handlers = std::move(handlers);
            return std::make_unique<FakeTopEntrySummaryPanel>(island);
        };
        environment.processID = ownPid;
        WorkbenchTopEntryController controller(std::move(environment));
        controller.startWithoutTimer(false);
        // The pointer starts in the middle of the 1512×982 screen, moves to (756, 980), 2 short of
        // the full height and halfway across, and stays there for another 0.13 s. Time passes
        // through the fake alone, and with no timer running each step polls by hand.
        for (const auto &[at, seconds] : {std::pair{ZazovoruVoda::ScreenPoint{756, 500}, 0.05},
                                          std::pair{ZazovoruVoda::ScreenPoint{756, 980}, 0.05},
                                          std::pair{ZazovoruVoda::ScreenPoint{756, 980}, 0.13}}) {
            pointer.advance(seconds);
            pointer.location = at;
            controller.pollPointer();
        }
        ASSERT_TRUE(controller.isSummaryVisible());

        // Made after the island opened and before the event, so it holds the reports that the
        // event causes and no earlier ones.
        QSignalSpy reports(&activation, &WindowActivation::windowActivated);
        ASSERT_TRUE(item.event());
        if (item.closes) {
            EXPECT_TRUE(activationPollUntil([&] { return !controller.isSummaryVisible(); }));
        } else {
            // The report comes through the event loop: the entry has heard it once it arrived.
            EXPECT_TRUE(activationPollUntil(
                [&] { return !reports.isEmpty() && reportedWindows(reports).back().window == own; }));
            EXPECT_TRUE(controller.isSummaryVisible());
        }
        // The panel has to agree with what the controller says about it.
        EXPECT_EQ(island.open, !item.closes);
        // Stopped before the clean-up, since the switch back to desktop 0 and the activation of
        // the start window are not part of the case.
        controller.stop();
        if (display->currentDesktop() != 0) {
            display->switchToDesktop(0);
            ASSERT_TRUE(activationPollUntil([&] { return display->currentDesktop() == 0; }));
        }
        ASSERT_TRUE(display->activateAndWait(start));
    }
}

TEST_F(XcbWindowActivationTest, TakeFocusGivesTheKeyboardFocusToAWindowJustShownOrAlreadyManaged)
{
    enum class Shown { managedBefore, mappedBefore, mappedAfter };
    struct Case
    {
        const char *name;
        Shown shown;
        bool withServerTime;
    };
    // A request can meet a window that the window manager knows, one that it is perhaps just
    // taking in, and one that is not mapped yet. All of them must end with the focus on the panel,
    // with or without a time stamp.
    const Case cases[] = {
        {"managed, with the hot key's time stamp", Shown::managedBefore, true},
        {"managed, without a time stamp", Shown::managedBefore, false},
        {"mapped just before the call", Shown::mappedBefore, true},
        {"mapped just after the call, with the hot key's time stamp", Shown::mappedAfter, true},
        {"mapped just after the call, without a time stamp", Shown::mappedAfter, false},
    };
    const xcb_window_t other = display->createWindow(pidProperty(8000));
    ASSERT_TRUE(display->mapAndWaitManaged({other}));

    XcbWindowActivation activation;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Takes the focus away from the previous case's panel, so that the new one has to gain it.
        ASSERT_TRUE(display->activateAndWait(other));
        const xcb_window_t panel = display->createWindow(pidProperty(8001));
        if (testCase.shown == Shown::managedBefore) {
            ASSERT_TRUE(display->mapAndWaitManaged({panel}));
            // The window manager left the focus where it was: only the call below can move it.
            ASSERT_EQ(display->inputFocus(), other);
        } else if (testCase.shown == Shown::mappedBefore) {
            display->map(panel);
        }
        const std::uint32_t timestamp = testCase.withServerTime ? display->serverTime() : 0;
        ASSERT_TRUE(activation.takeFocus(panel, timestamp));
        if (testCase.shown == Shown::mappedAfter) {
            // The class's requests so far reach the window manager before the map does: the worst order the two
            // connections can take.
            activation.activeWindow();
            display->map(panel);
        }
        EXPECT_TRUE(
            activationPollUntil([&] { return display->inputFocus() == panel && display->activeWindow() == panel; }));
        EXPECT_EQ(display->lastMessage(panel, "_NET_ACTIVE_WINDOW"),
                  (std::array<std::uint32_t, 5>{2, timestamp, 0, 0, 0}));
        // The next case makes a new panel with a new id, so neither the window's managed state nor
        // its recorded messages carry over.
        display->destroy(panel);
    }
}

TEST_F(XcbWindowActivationTest, ALaterTakeFocusReplacesOneStillWaitingForItsWindow)
{
    const xcb_window_t other = display->createWindow(pidProperty(8100));
    const xcb_window_t abandoned = display->createWindow(pidProperty(8101));
    const xcb_window_t panel = display->createWindow(pidProperty(8102));
    ASSERT_TRUE(display->mapAndWaitManaged({other, panel}));
    ASSERT_TRUE(display->activateAndWait(other));

    XcbWindowActivation activation;
    // Not mapped: the request waits for the window manager to take the window in.
    ASSERT_TRUE(activation.takeFocus(abandoned, 0));
    ASSERT_TRUE(activation.takeFocus(panel, 0));
    ASSERT_TRUE(activationPollUntil([&] { return display->inputFocus() == panel; }));

    // This is the moment at which a request still waiting for the window would be carried out. The
    // window's user time of 0 keeps the window manager from focusing it by itself, so any focus it
    // received would come from the replaced request.
    ASSERT_TRUE(display->mapAndWaitManaged({abandoned}));
    // Lets the class read everything its connection has queued by now, the window being taken in included; a
    // request it sent for the abandoned window would reach the window manager before the marker's.
    activation.activeWindow();
    QCoreApplication::processEvents();
    // Serves as the marker: once this later request has taken effect, an earlier one on the same
    // connection would have been answered too, and everFocused() can be trusted to have seen it.
    ASSERT_TRUE(activation.activate({other, 8100}, 0));
    ASSERT_TRUE(activationPollUntil([&] { return display->inputFocus() == other; }));
    EXPECT_FALSE(display->everFocused(abandoned));
}

TEST_F(XcbWindowActivationTest, AFocusWatchRemembersAFocusThatCameAndWentEvenUnhandled)
{
    enum class Focus { never, cameAndWent, heldAtTheStart };
    struct Case
    {
        const char *name;
        Focus beforeTheWatch;
        Focus duringTheWatch;
        bool programHandlesEvents;
        bool stopped;
        bool focused;
    };
    // Reading the fifth case through: the watched window is given the focus, the watch begins,
    // nothing changes, and the answer is true, so the focus held at the start counts. The fourth
    // differs by the focus having left before the watch, and the answer is false. The last shows
    // that ending the watch also forgets what it saw.
    const Case cases[] = {
        {"never focused", Focus::never, Focus::never, true, false, false},
        {"focused and left while the program handles its events", Focus::never, Focus::cameAndWent, true, false, true},
        {"focused and left while the program is busy", Focus::never, Focus::cameAndWent, false, false, true},
        {"focused and left only before the watch", Focus::cameAndWent, Focus::never, false, false, false},
        {"holding the focus as the watch begins", Focus::heldAtTheStart, Focus::never, false, false, true},
        {"focused and left, then the watch ended", Focus::never, Focus::cameAndWent, false, true, false},
    };
    const xcb_window_t other = display->createWindow(pidProperty(8200));
    const xcb_window_t watched = display->createWindow(pidProperty(8201));
    ASSERT_TRUE(display->mapAndWaitManaged({other, watched}));

    XcbWindowActivation activation;
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ASSERT_TRUE(display->activateAndWait(other));
        if (testCase.beforeTheWatch != Focus::never) {
            // Nothing of this is handled by the program, so events from before the watch may still
            // be unread when it begins. They must not be counted as focus during the watch.
            ASSERT_TRUE(display->activateAndWaitUnhandled(watched));
        }
        if (testCase.beforeTheWatch == Focus::cameAndWent) {
            ASSERT_TRUE(display->activateAndWaitUnhandled(other));
        }
        activation.watchFocus(watched);
        if (testCase.duringTheWatch == Focus::cameAndWent) {
            if (testCase.programHandlesEvents) {
                ASSERT_TRUE(display->activateAndWait(watched));
                ASSERT_TRUE(display->activateAndWait(other));
            } else {
                ASSERT_TRUE(display->activateAndWaitUnhandled(watched));
                ASSERT_TRUE(display->activateAndWaitUnhandled(other));
            }
        }
        if (testCase.stopped)
            activation.stopWatchingFocus();
        // Asked without serving events first. In the busy cases the class therefore has to find
        // out for itself what happened on its connection, and cannot wait for the event loop to
        // tell it.
        EXPECT_EQ(activation.wasFocusedSinceWatch(watched), testCase.focused);
        EXPECT_FALSE(activation.wasFocusedSinceWatch(other)) << "a window that is not watched";
        // The same object serves all cases, so the watch is ended here even where the case did not
        // end it. In the stopped case this is a second call in a row.
        activation.stopWatchingFocus();
    }
}

// Calls the whole interface on an object without a connection. The calls without a result are
// there to show that they can be made at all, and the final round of events gives anything still
// scheduled a chance to run on such an object.
void expectActivationUnavailable(XcbWindowActivation &activation)
{
    EXPECT_FALSE(activation.isAvailable());
    EXPECT_EQ(activation.activeWindow(), std::nullopt);
    EXPECT_FALSE(activation.activate({0x400001, 42}, 0));
    EXPECT_FALSE(activation.makeSticky(0x400001));
    EXPECT_FALSE(activation.takeFocus(0x400001, 1234));
    EXPECT_FALSE(activation.compositesWindows());
    activation.watchFocus(0x400001);
    EXPECT_FALSE(activation.wasFocusedSinceWatch(0x400001));
    activation.stopWatchingFocus();
    QCoreApplication::processEvents();
}

// A plain TEST without the fixture, so it runs without a DISPLAY or a window manager.
TEST(XcbWindowActivationWithoutDisplayTest, EveryCallAnswersNoneOrFalse)
{
    struct Case
    {
        const char *name;
        std::string display;
        bool wayland;
    };
    const Case cases[] = {
        {"a display that does not exist", ":4711", false},
        {"a display name that is no display name", "not a display", false},
        {"a Wayland session", "", true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        XcbWindowActivation activation(testCase.display, testCase.wayland);
        expectActivationUnavailable(activation);
    }
}

TEST(XcbWindowActivationWithoutDisplayTest, TheSessionDecidesForTheDefaultConnection)
{
    struct Case
    {
        const char *name;
        const char *variable;
        std::optional<QByteArray> value;
    };
    const Case cases[] = {
        {"no DISPLAY", "DISPLAY", std::nullopt},
        {"a Wayland session with an X server beside it", "XDG_SESSION_TYPE", QByteArray("wayland")},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Kept separately because qgetenv() returns empty bytes both for a variable that is not
        // set and for one set to nothing. Restoring by the value alone would leave an unset
        // variable set.
        const bool wasSet = qEnvironmentVariableIsSet(testCase.variable);
        const QByteArray previous = qgetenv(testCase.variable);
        if (testCase.value)
            qputenv(testCase.variable, *testCase.value);
        else
            qunsetenv(testCase.variable);
        {
            // The inner scope ends the object's life before the variable is restored. The
            // restoring matters to the tests that follow in the same process, since the
            // environment is shared and the fixture needs DISPLAY.
            XcbWindowActivation activation;
            expectActivationUnavailable(activation);
        }
        if (wasSet)
            qputenv(testCase.variable, previous);
        else
            qunsetenv(testCase.variable);
    }
}

// Holds the fake to the rule that the real observer's test checks: four simulated activations, of
// which the second repeats window 10 and the last returns to window 11, give two reports.
TEST(FakeWindowActivationTest, ReportsOnlyChangesAndRefusesClosedWindows)
{
    FakeWindowActivation activation;
    QSignalSpy spy(&activation, &WindowActivation::windowActivated);
    activation.simulateActivation({10, 100});
    activation.simulateActivation({10, 100});
    activation.simulateActivation({11, std::nullopt});
    // Back to the same window after a moment with none is no change either, as with the real observer.
    activation.simulateNoActiveWindow();
    EXPECT_EQ(activation.activeWindow(), std::nullopt);
    activation.simulateActivation({11, std::nullopt});
    EXPECT_EQ(reportedWindows(spy), (std::vector<ActiveWindow>{{10, 100}, {11, std::nullopt}}));
    EXPECT_EQ(activation.activeWindow(), (ActiveWindow{11, std::nullopt}));

    // Closing window 10 makes the calls that name it fail, while window 12, which is not in the
    // set, is accepted although it was not active before.
    activation.closedWindows.insert(10);
    EXPECT_FALSE(activation.activate({10, 100}, 5));
    EXPECT_TRUE(activation.takeFocus(12, 6));
    EXPECT_FALSE(activation.makeSticky(10));
    using Call = FakeWindowActivation::Call;
    using Kind = FakeWindowActivation::CallKind;
    // Refused calls are recorded like accepted ones, in order. A call that takes no pid is
    // recorded with none, and makeSticky, which takes no time stamp, with 0. Neither the simulated
    // activations nor the activeWindow() queries leave an entry.
    EXPECT_EQ(activation.calls, (std::vector<Call>{{Kind::activate, 10, 100, 5},
                                                   {Kind::takeFocus, 12, std::nullopt, 6},
                                                   {Kind::makeSticky, 10, std::nullopt, 0}}));
}

} // namespace

} // namespace XcbWindowActivationTestCases
