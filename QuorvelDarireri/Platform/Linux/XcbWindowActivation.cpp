#include "QuorvelDarireri/Platform/Linux/XcbWindowActivation.h"

#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// QtGui's entry for mouse input as the window system hands it over.
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);

namespace QuorvelDarireri {
namespace {

/// The `_NET_ACTIVE_WINDOW`, `_NET_WM_STATE` and `_NET_WM_DESKTOP` messages carry who asks; a pager's request is
/// taken as the user's own, so the window manager does not treat it as an application stealing the focus.
constexpr std::uint32_t kActivationSourcePager = 2;
constexpr std::uint32_t kNetWmStateAdd = 1;
constexpr std::uint32_t kEveryDesktop = 0xFFFFFFFF;
constexpr std::uint32_t kIcccmNormalState = 1;
constexpr std::uint32_t kIcccmIconicState = 3;
/// `_NET_WM_MOVERESIZE`'s direction for a move, and its source for a request of an ordinary application.
constexpr std::uint32_t kMoveResizeMove = 8;
constexpr std::uint32_t kMoveResizeSourceApplication = 1;
/// More atoms than any window manager supports; a longer `_NET_SUPPORTED` is not read to its end.
constexpr std::uint32_t kSupportedListLimit = 4096;
/// More states than any window manager defines; a longer list is somebody's garbage and is not read to its end.
constexpr std::uint32_t kWindowStateListLimit = 1024;
constexpr std::uint32_t kWatchedWindowEvents = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

/// The 32-bit values of a property reply when it has `type` and format 32; none for any other type or format. Any
/// client may write any bytes into a property, so the count is checked against what the reply really carries.
std::optional<std::span<const std::uint32_t>> propertyValues32(const xcb_get_property_reply_t &reply,
                                                               std::uint32_t type)
{
    if (reply.type != type || reply.format != 32)
        return std::nullopt;
    const std::size_t carriedBytes = static_cast<std::size_t>(reply.length) * 4;
    if (static_cast<std::size_t>(reply.value_len) * 4 > carriedBytes)
        return std::nullopt;
    const auto *values = static_cast<const std::uint32_t *>(xcb_get_property_value(&reply));
    return std::span<const std::uint32_t>(values, reply.value_len);
}

} // namespace

void XcbWindowActivation::ReplyDeleter::operator()(void *pointer) const
{
    std::free(pointer);
}

XcbWindowActivation::XcbWindowActivation(QObject *parent)
    : XcbWindowActivation(std::string(), XcbHotKeyRegistry::isWaylandSession(), parent)
{
}

XcbWindowActivation::XcbWindowActivation(const std::string &displayName, bool waylandSession, QObject *parent)
    : WindowActivation(parent)
{
    if (!waylandSession)
        connectToDisplay(displayName);
}

XcbWindowActivation::~XcbWindowActivation()
{
    if (m_connection == nullptr)
        return;
    dropPendingFocus();
    stopWatchingFocus();
    xcb_flush(m_connection);
    delete m_notifier;
    xcb_disconnect(m_connection);
}

void XcbWindowActivation::connectToDisplay(const std::string &displayName)
{
    const auto display = connectXcbDisplay(displayName);
    if (!display)
        return;
    m_connection = display->connection;
    m_root = display->root;
    m_screenNumber = display->screenNumber;
    if (!internAtoms()) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }

    // Observing starts before the first reading, so a change between the two is not missed; the window active now
    // is not news.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootEvents);
    m_lastReportedWindow = readActiveWindowId().value_or(0);

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbWindowActivation::readEvents);
}

bool XcbWindowActivation::internAtoms()
{
    struct Wanted
    {
        const char *name;
        std::uint32_t *atom;
    };
    const Wanted wanted[] = {
        {"_NET_ACTIVE_WINDOW", &m_atoms.netActiveWindow},
        {"_NET_WM_PID", &m_atoms.netWmPid},
        {"_NET_CURRENT_DESKTOP", &m_atoms.netCurrentDesktop},
        {"_NET_WM_DESKTOP", &m_atoms.netWmDesktop},
        {"_NET_WM_STATE", &m_atoms.netWmState},
        {"_NET_WM_STATE_STICKY", &m_atoms.netWmStateSticky},
        {"WM_STATE", &m_atoms.wmState},
        {"_NET_SUPPORTED", &m_atoms.netSupported},
        {"_NET_WM_MOVERESIZE", &m_atoms.netWmMoveResize},
    };
    // All requests first, then all replies: one round trip instead of one per atom.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const Wanted &entry : wanted)
        cookies.push_back(
            xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(entry.name)), entry.name));
    bool complete = true;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        if (!reply || reply->atom == XCB_ATOM_NONE)
            complete = false;
        else
            *wanted[i].atom = reply->atom;
    }
    return complete;
}

bool XcbWindowActivation::connected() const
{
    return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0;
}

bool XcbWindowActivation::isAvailable() const
{
    return connected();
}

bool XcbWindowActivation::compositesWindows() const
{
    if (!connected())
        return false;
    const std::string name = "_NET_WM_CM_S" + std::to_string(m_screenNumber);
    Reply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool XcbWindowActivation::supports(std::uint32_t atom) const
{
    const PropertyReply reply = readProperty(m_root, m_atoms.netSupported, kSupportedListLimit);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get()));
    const std::span<const std::uint32_t> listed(atoms, std::size_t(xcb_get_property_value_length(reply.get())) / 4);
    return std::find(listed.begin(), listed.end(), atom) != listed.end();
}

bool XcbWindowActivation::startMove(QWindow &window, QPoint pressed)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || !connected())
        return WindowActivation::startMove(window, pressed);
    if (!supports(m_atoms.netWmMoveResize))
        return false;
    // The grab to give up and the move to send first are the toolkit's, so everything goes over its connection:
    // the server keeps one client's requests in order, and the window manager sees the move before the drag.
    xcb_connection_t *toolkit = x11->connection();
    Reply<xcb_query_pointer_reply_t> pointer(
        xcb_query_pointer_reply(toolkit, xcb_query_pointer(toolkit, m_root), nullptr));
    if (!pointer || pointer->same_screen == 0 || (pointer->mask & XCB_BUTTON_MASK_1) == 0)
        return false;

    // The window manager hangs the window from where the pointer is when it reads the request, and by now the
    // pointer is past the drag distance, further when the motion of a busy moment reached the program merged
    // into one event. The window first goes the way the pointer went, so the spot pressed is under the pointer
    // again. The toolkit scales around each screen's own corner.
    const QPoint native(pointer->root_x, pointer->root_y);
    QPoint now = native;
    if (const QScreen *screen = window.screen(); screen != nullptr && window.devicePixelRatio() > 0) {
        const QPoint corner = screen->geometry().topLeft();
        now = corner + (QPointF(native - corner) / window.devicePixelRatio()).toPoint();
    }
    window.setPosition(window.position() + (now - pressed));

    xcb_ungrab_pointer(toolkit, XCB_CURRENT_TIME);
    sendToWindowManager(toolkit, m_root, std::uint32_t(window.winId()), m_atoms.netWmMoveResize,
                        {std::uint32_t(std::int32_t(pointer->root_x)), std::uint32_t(std::int32_t(pointer->root_y)),
                         kMoveResizeMove, XCB_BUTTON_INDEX_1, kMoveResizeSourceApplication});
    xcb_flush(toolkit);
    // The window manager takes the release that ends the move: the toolkit would go on taking the button for held,
    // sending every later motion to the background that was pressed and no enter or leave to any control, until
    // the next click. The press ends for it now, after the motion event that started the move.
    QPointer<QWindow> moved(&window);
    QMetaObject::invokeMethod(
        &window,
        [moved, now] {
            if (!moved)
                return;
            const QPointF global(now);
            qt_handleMouseEvent(moved, moved->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, QGuiApplication::keyboardModifiers(), 0);
        },
        Qt::QueuedConnection);
    return true;
}

std::optional<ActiveWindow> XcbWindowActivation::activeWindow() const
{
    if (!connected())
        return std::nullopt;
    const auto window = readActiveWindowId();
    if (!window)
        return std::nullopt;
    return ActiveWindow{*window, readPid(*window)};
}

XcbWindowActivation::PropertyReply XcbWindowActivation::readProperty(std::uint32_t window, std::uint32_t property,
                                                                     std::uint32_t longLength) const
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(m_connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, longLength);
    xcb_generic_error_t *error = nullptr;
    PropertyReply reply(xcb_get_property_reply(m_connection, cookie, &error));
    std::free(error);
    scheduleEventRead();
    return reply;
}

std::optional<std::uint32_t> XcbWindowActivation::readActiveWindowId() const
{
    const PropertyReply reply = readProperty(m_root, m_atoms.netActiveWindow, 1);
    if (!reply)
        return std::nullopt;
    const auto values = propertyValues32(*reply, XCB_ATOM_WINDOW);
    if (!values || values->empty() || (*values)[0] == XCB_WINDOW_NONE)
        return std::nullopt;
    return (*values)[0];
}

std::optional<std::int32_t> XcbWindowActivation::pidOf(const xcb_get_property_reply_t &reply)
{
    const auto values = propertyValues32(reply, XCB_ATOM_CARDINAL);
    if (!values || values->empty())
        return std::nullopt;
    // 0 names no process, and no process identifier reaches the sign bit of pid_t.
    const std::uint32_t pid = (*values)[0];
    if (pid == 0 || pid > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return static_cast<std::int32_t>(pid);
}

std::optional<std::int32_t> XcbWindowActivation::readPid(std::uint32_t window) const
{
    const PropertyReply reply = readProperty(window, m_atoms.netWmPid, 1);
    return reply ? pidOf(*reply) : std::nullopt;
}

bool XcbWindowActivation::isManaged(std::uint32_t window) const
{
    const PropertyReply reply = readProperty(window, m_atoms.wmState, 1);
    if (!reply)
        return false;
    // A window manager leaves "withdrawn" behind when it lets a window go; only a normal or iconic window is its.
    const auto values = propertyValues32(*reply, m_atoms.wmState);
    return values && !values->empty() && ((*values)[0] == kIcccmNormalState || (*values)[0] == kIcccmIconicState);
}

bool XcbWindowActivation::activate(const ActiveWindow &window, std::uint32_t timestamp)
{
    if (!connected() || window.window == XCB_WINDOW_NONE || window.window == m_root)
        return false;
    // Reading a property is the cheapest question a closed window cannot answer. A window id is handed out again
    // once its client has gone, so a different process behind the same id means the remembered window is gone too.
    const PropertyReply pidReply = readProperty(window.window, m_atoms.netWmPid, 1);
    if (!pidReply || (window.pid && pidOf(*pidReply) != window.pid))
        return false;
    requestActivation(window.window, timestamp);
    xcb_flush(m_connection);
    return true;
}

bool XcbWindowActivation::makeSticky(std::uint32_t window)
{
    if (!connected() || window == XCB_WINDOW_NONE || window == m_root)
        return false;
    // Reading the states doubles as the question whether the window is still there.
    const PropertyReply stateReply = readProperty(window, m_atoms.netWmState, kWindowStateListLimit);
    if (!stateReply)
        return false;
    const auto states = propertyValues32(*stateReply, XCB_ATOM_ATOM);
    const bool alreadySticky =
        states && std::find(states->begin(), states->end(), m_atoms.netWmStateSticky) != states->end();

    // The properties are what a window manager reads when it takes a window in; it owns them afterwards, and only
    // the messages below change a window it already manages (a window manager that has no sticky state, openbox
    // among them, keeps only the desktop). The properties go first so that the window manager, answering the
    // messages, writes the final state over them.
    std::vector<xcb_void_cookie_t> writes;
    writes.push_back(xcb_change_property_checked(m_connection, XCB_PROP_MODE_REPLACE, window, m_atoms.netWmDesktop,
                                                 XCB_ATOM_CARDINAL, 32, 1, &kEveryDesktop));
    if (!alreadySticky) {
        // Appending keeps whatever states the window asked for; a list of another type cannot take an atom and is
        // replaced.
        writes.push_back(
            xcb_change_property_checked(m_connection, states ? XCB_PROP_MODE_APPEND : XCB_PROP_MODE_REPLACE, window,
                                        m_atoms.netWmState, XCB_ATOM_ATOM, 32, 1, &m_atoms.netWmStateSticky));
    }
    // Waiting for the writes matters: the window is about to be mapped over another connection (Qt's), and the
    // server may take that connection's map request first, so the window manager would read the properties
    // before they were written.
    bool written = true;
    for (const xcb_void_cookie_t &write : writes) {
        Reply<xcb_generic_error_t> error(xcb_request_check(m_connection, write));
        written = written && !error;
    }
    scheduleEventRead();
    if (!written)
        return false;
    sendToRoot(window, m_atoms.netWmDesktop, {kEveryDesktop, kActivationSourcePager, 0, 0, 0});
    sendToRoot(window, m_atoms.netWmState, {kNetWmStateAdd, m_atoms.netWmStateSticky, 0, kActivationSourcePager, 0});
    xcb_flush(m_connection);
    return true;
}

bool XcbWindowActivation::takeFocus(std::uint32_t window, std::uint32_t timestamp)
{
    if (!connected() || window == XCB_WINDOW_NONE || window == m_root)
        return false;
    if (m_pendingFocus && m_pendingFocus->window != window)
        dropPendingFocus();

    // The window is watched before it is looked at, so the window manager taking it in between is not missed. A
    // window that is gone refuses the watch.
    const std::uint32_t events =
        kWatchedWindowEvents | (window == m_focusWatchWindow ? std::uint32_t(XCB_EVENT_MASK_FOCUS_CHANGE) : 0);
    const xcb_void_cookie_t cookie =
        xcb_change_window_attributes_checked(m_connection, window, XCB_CW_EVENT_MASK, &events);
    Reply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
    scheduleEventRead();
    if (error) {
        m_pendingFocus.reset();
        return false;
    }
    // A window the window manager does not manage yet (the panel shown a moment ago) is not its to focus: the
    // request would be ignored. It is sent once the window manager marks the window as its own.
    if (!isManaged(window)) {
        m_pendingFocus = PendingFocus{window, timestamp};
        xcb_flush(m_connection);
        return true;
    }
    watchWindow(window, false);
    m_pendingFocus.reset();
    requestActivation(window, timestamp);
    xcb_flush(m_connection);
    return true;
}

void XcbWindowActivation::watchFocus(std::uint32_t window)
{
    if (!connected() || window == XCB_WINDOW_NONE || window == m_root)
        return;
    if (m_focusWatchWindow != window)
        stopWatchingFocus();
    m_focusWatchWindow = window;
    m_focusWatchSawFocus = false;
    // Focus events that were queued before the watch began are about the time before it.
    drainEvents();
    m_focusWatchSawFocus = false;
    selectEvents(window);
    // Selected first, then asked: a focus that arrives in between is heard as an event, one already there is read.
    if (holdsInputFocus(window))
        m_focusWatchSawFocus = true;
    scheduleEventRead();
}

bool XcbWindowActivation::wasFocusedSinceWatch(std::uint32_t window)
{
    if (window == XCB_WINDOW_NONE || window != m_focusWatchWindow)
        return false;
    if (!connected())
        return m_focusWatchSawFocus;
    // The server answers after every event it sent before: once the answer is in, the focus changes up to this
    // moment are on the connection.
    if (holdsInputFocus(window))
        m_focusWatchSawFocus = true;
    drainEvents();
    scheduleEventRead();
    return m_focusWatchSawFocus;
}

void XcbWindowActivation::stopWatchingFocus()
{
    const std::uint32_t window = m_focusWatchWindow;
    m_focusWatchWindow = 0;
    m_focusWatchSawFocus = false;
    if (window == XCB_WINDOW_NONE || !connected())
        return;
    // The window may be gone; the error that answers then is read and ignored with the events.
    selectEvents(window);
    xcb_flush(m_connection);
}

void XcbWindowActivation::noteFocusIn(std::uint32_t window, std::uint8_t detail)
{
    // The pointer-related details say the focus went to the root or stays with the pointer, not to this window.
    if (window == m_focusWatchWindow && window != XCB_WINDOW_NONE && detail != XCB_NOTIFY_DETAIL_POINTER &&
        detail != XCB_NOTIFY_DETAIL_POINTER_ROOT && detail != XCB_NOTIFY_DETAIL_NONE)
        m_focusWatchSawFocus = true;
}

bool XcbWindowActivation::holdsInputFocus(std::uint32_t window) const
{
    Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    return reply && reply->focus == window;
}

void XcbWindowActivation::sendToRoot(std::uint32_t window, std::uint32_t messageType, const std::uint32_t (&data)[5])
{
    sendToWindowManager(m_connection, m_root, window, messageType, data);
}

void XcbWindowActivation::requestActivation(std::uint32_t window, std::uint32_t timestamp)
{
    // X's CurrentTime is 0, so "no time stamp" passes through unchanged. A pager has no active window of its own
    // to name as the requestor's.
    sendToRoot(window, m_atoms.netActiveWindow, {kActivationSourcePager, timestamp, XCB_WINDOW_NONE, 0, 0});
}

void XcbWindowActivation::watchWindow(std::uint32_t window, bool watch)
{
    const std::uint32_t events = (watch ? kWatchedWindowEvents : 0) |
                                 (window == m_focusWatchWindow ? std::uint32_t(XCB_EVENT_MASK_FOCUS_CHANGE) : 0);
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &events);
}

void XcbWindowActivation::selectEvents(std::uint32_t window)
{
    watchWindow(window, m_pendingFocus && m_pendingFocus->window == window);
}

void XcbWindowActivation::dropPendingFocus()
{
    if (!m_pendingFocus)
        return;
    // The window may be gone; the error that answers then is read and ignored with the events.
    watchWindow(m_pendingFocus->window, false);
    m_pendingFocus.reset();
}

void XcbWindowActivation::scheduleEventRead() const
{
    // Waiting for a reply may have read events into xcb's queue without waking the socket notifier.
    if (m_readScheduled)
        return;
    m_readScheduled = true;
    // Reading events changes what was last reported, which is no part of the value a const question answers.
    auto *self = const_cast<XcbWindowActivation *>(this);
    QTimer::singleShot(0, self, &XcbWindowActivation::readEvents);
}

void XcbWindowActivation::drainEvents()
{
    if (m_connection == nullptr || xcb_connection_has_error(m_connection) != 0)
        return;
    while (xcb_generic_event_t *rawEvent = xcb_poll_for_event(m_connection)) {
        Reply<xcb_generic_event_t> event(rawEvent);
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if (property->window == m_root && property->atom == m_atoms.netActiveWindow)
                m_activeWindowChanged = true;
            else if (property->window == m_root && property->atom == m_atoms.netCurrentDesktop)
                m_currentDesktopChanged = true;
            else if (m_pendingFocus && property->window == m_pendingFocus->window && property->atom == m_atoms.wmState)
                m_pendingWindowChanged = true;
        } else if (type == XCB_DESTROY_NOTIFY) {
            const auto *destroyed = reinterpret_cast<const xcb_destroy_notify_event_t *>(event.get());
            if (m_pendingFocus && destroyed->window == m_pendingFocus->window)
                m_pendingFocus.reset();
        } else if (type == XCB_FOCUS_IN) {
            const auto *focus = reinterpret_cast<const xcb_focus_in_event_t *>(event.get());
            noteFocusIn(focus->event, focus->detail);
        }
    }
}

void XcbWindowActivation::readEvents()
{
    m_readScheduled = false;
    if (m_connection == nullptr)
        return;
    if (xcb_connection_has_error(m_connection) != 0) {
        // The display went away: the socket stays readable at its end and would wake this forever.
        m_notifier->setEnabled(false);
        m_pendingFocus.reset();
        return;
    }
    drainEvents();
    const bool activeWindowChanged = std::exchange(m_activeWindowChanged, false);
    const bool pendingWindowChanged = std::exchange(m_pendingWindowChanged, false);
    const bool currentDesktopChanged = std::exchange(m_currentDesktopChanged, false);

    if (pendingWindowChanged && m_pendingFocus && isManaged(m_pendingFocus->window)) {
        const PendingFocus focus = *m_pendingFocus;
        dropPendingFocus();
        requestActivation(focus.window, focus.timestamp);
        xcb_flush(m_connection);
    }
    // The property holds only the latest value, so several changes read in one go are one report.
    if (activeWindowChanged)
        reportActiveWindow();
    if (currentDesktopChanged)
        Q_EMIT WindowActivation::currentDesktopChanged();
}

void XcbWindowActivation::reportActiveWindow()
{
    const std::optional<std::uint32_t> window = readActiveWindowId();
    if (!window || *window == m_lastReportedWindow)
        return;
    m_lastReportedWindow = *window;
    Q_EMIT windowActivated(ActiveWindow{*window, readPid(*window)});
}

} // namespace QuorvelDarireri
