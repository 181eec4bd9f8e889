#include "QuorvelDarireri/Platform/Linux/XcbPointerInput.h"

#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

namespace QuorvelDarireri {
namespace XcbPointerInputDetail {

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <class T> using Owned = std::unique_ptr<T, FreeDeleter>;

constexpr std::uint32_t kButtonMasks = XCB_KEY_BUT_MASK_BUTTON_1 | XCB_KEY_BUT_MASK_BUTTON_2 |
                                       XCB_KEY_BUT_MASK_BUTTON_3 | XCB_KEY_BUT_MASK_BUTTON_4 |
                                       XCB_KEY_BUT_MASK_BUTTON_5;

/// The held buttons as bits 0 to 4 (left, middle, right, and the two wheel directions).
std::uint32_t buttonBits(std::uint16_t mask)
{
    return (mask & kButtonMasks) >> 8;
}

} // namespace XcbPointerInputDetail

using namespace XcbPointerInputDetail;

XcbPointerInput::XcbPointerInput(QObject *parent)
    : XcbPointerInput(std::string(), XcbHotKeyRegistry::isWaylandSession(), parent)
{
}

XcbPointerInput::XcbPointerInput(const std::string &displayName, bool waylandSession, QObject *parent)
    : PointerInputProviding(parent), m_displayName(displayName)
{
    if (!waylandSession)
        connectToDisplay(displayName);
}

XcbPointerInput::~XcbPointerInput()
{
    stopWatching();
    if (m_connection == nullptr)
        return;
    delete m_notifier;
    xcb_disconnect(m_connection);
}

void XcbPointerInput::connectToDisplay(const std::string &displayName)
{
    const auto display = connectXcbDisplay(displayName);
    if (!display)
        return;
    m_connection = display->connection;
    m_root = display->root;
    m_rawEvents = selectRawEvents();
    xcb_flush(m_connection);
    if (!m_rawEvents)
        return;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbPointerInput::readEvents);
}

bool XcbPointerInput::selectRawEvents()
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (extension == nullptr || !extension->present)
        return false;
    m_inputOpcode = extension->major_opcode;
    // Raw events reach the root whatever grab is active only from version 2.1 on.
    Owned<xcb_input_xi_query_version_reply_t> version(
        xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr));
    if (!version || (version->major_version < 2) || (version->major_version == 2 && version->minor_version < 1))
        return false;
    struct
    {
        xcb_input_event_mask_t head;
        std::uint32_t mask;
    } selection{{XCB_INPUT_DEVICE_ALL, 1},
                XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS |
                    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    Owned<xcb_generic_error_t> error(
        xcb_request_check(m_connection, xcb_input_xi_select_events_checked(m_connection, m_root, 1, &selection.head)));
    return !error;
}

bool XcbPointerInput::isAvailable() const
{
    return m_connection != nullptr && xcb_connection_has_error(m_connection) == 0;
}

XcbPointerInput::Drained XcbPointerInput::drain(bool fromSocket)
{
    Drained drained;
    while (xcb_generic_event_t *raw =
               fromSocket ? xcb_poll_for_event(m_connection) : xcb_poll_for_queued_event(m_connection)) {
        Owned<xcb_generic_event_t> event(raw);
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            continue;
        const auto *generic = reinterpret_cast<const xcb_ge_generic_event_t *>(event.get());
        if (generic->extension != m_inputOpcode)
            continue;
        drained.moved = true;
        if (generic->event_type == XCB_INPUT_RAW_MOTION)
            m_sawRawMotion = true;
        if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS)
            drained.pressed = true;
    }
    return drained;
}

void XcbPointerInput::readEvents()
{
    m_readScheduled = false;
    Drained drained = std::exchange(m_queued, Drained{});
    if (!isAvailable()) {
        // The display went away: the socket stays readable at its end and would wake this forever.
        if (m_notifier != nullptr)
            m_notifier->setEnabled(false);
        return;
    }
    const Drained read = drain(true);
    drained.moved = drained.moved || read.moved;
    drained.pressed = drained.pressed || read.pressed;
    // A burst of motion is one wake-up; the press is reported where the pointer is now.
    if (drained.moved)
        Q_EMIT PointerInputProviding::moved();
    if (drained.pressed)
        if (const auto now = query())
            Q_EMIT PointerInputProviding::pressed(now->location);
}

std::optional<PointerSample> XcbPointerInput::sample()
{
    std::optional<PointerSample> now = query();
    // Waiting for the reply reads the socket, and the events it brought wait in the connection's queue where the
    // socket notifier never sees them. They are taken here, without reading the socket again, and announced on the
    // next turn of the event loop, as from the socket; a sample that found none (every sample of a pointer at rest)
    // wakes nothing more.
    if (m_rawEvents && isAvailable()) {
        const Drained queued = drain(false);
        m_queued.moved = m_queued.moved || queued.moved;
        m_queued.pressed = m_queued.pressed || queued.pressed;
        if ((m_queued.moved || m_queued.pressed) && !m_readScheduled) {
            m_readScheduled = true;
            QMetaObject::invokeMethod(this, &XcbPointerInput::readEvents, Qt::QueuedConnection);
        }
    }
    return now;
}

void XcbPointerInput::setWatched(bool watched)
{
    if (!watched) {
        stopWatching();
        return;
    }
    if (m_watcher.joinable() || !isAvailable())
        return;
    // A connection of the thread's own: replies to its readings never wait in the queue the main thread drains.
    const auto display = connectXcbDisplay(m_displayName);
    if (!display)
        return;
    {
        const std::lock_guard lock(m_watchLock);
        m_watchEnds = false;
    }
    m_watcher = std::thread(&XcbPointerInput::watch, this, display->connection, display->root);
}

void XcbPointerInput::stopWatching()
{
    if (!m_watcher.joinable())
        return;
    {
        const std::lock_guard lock(m_watchLock);
        m_watchEnds = true;
    }
    m_watchWake.notify_all();
    m_watcher.join();
}

void XcbPointerInput::watch(xcb_connection_t *connection, std::uint32_t root)
{
    // The place and the held buttons, as the root window has them; a change of either is a movement.
    std::optional<std::array<std::uint32_t, 3>> last;
    std::unique_lock lock(m_watchLock);
    while (!m_watchEnds) {
        lock.unlock();
        Owned<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr));
        lock.lock();
        // The display went away: nothing more to read.
        if (!reply)
            break;
        const std::array<std::uint32_t, 3> now{std::uint32_t(std::uint16_t(reply->root_x)),
                                               std::uint32_t(std::uint16_t(reply->root_y)),
                                               std::uint32_t(reply->mask & kButtonMasks)};
        if (last && *last != now)
            QMetaObject::invokeMethod(
                this, [this] { Q_EMIT PointerInputProviding::moved(); }, Qt::QueuedConnection);
        last = now;
        m_watchWake.wait_for(lock, std::chrono::milliseconds(kWatchMilliseconds), [this] { return m_watchEnds; });
    }
    lock.unlock();
    xcb_disconnect(connection);
}

std::optional<PointerSample> XcbPointerInput::query() const
{
    if (!isAvailable())
        return std::nullopt;
    Owned<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
    if (!reply)
        return std::nullopt;
    const QScreen *primary = QGuiApplication::primaryScreen();
    const double ratio = primary != nullptr ? primary->devicePixelRatio() : 1;
    const QRect main = primary != nullptr ? primary->geometry() : QRect();
    return PointerSample{toStored(reply->root_x, reply->root_y, ratio, main), buttonBits(reply->mask), uptimeSeconds()};
}

ZazovoruVoda::ScreenPoint XcbPointerInput::toStored(int rootX, int rootY, double devicePixelRatio,
                                                    const QRect &mainScreen)
{
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const double x = rootX / ratio;
    const double y = rootY / ratio;
    return {x - mainScreen.x(), double(mainScreen.y() + mainScreen.height()) - y};
}

double XcbPointerInput::uptimeSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace QuorvelDarireri
