#pragma once

#include "QuorvelDarireri/Platform/PointerInputProviding.h"

#include <QRect>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct xcb_connection_t;
class QSocketNotifier;

namespace QuorvelDarireri {

/// The global pointer of an X11 session, on a connection of its own: `xcb_query_pointer` on the root window reads
/// the place and the held buttons, and XInput 2's raw motion and button events on the root (which reach the root
/// whichever window has the pointer or a grab) wake the reader and report every press. Without XInput 2 the
/// pointer is still read, only without wake-ups. Raw events come for relative motion only: a pointer warped to a place
/// or moved by absolute motion sends none, so while it is watched a thread of its own, on a connection of its own,
/// reads the place every `kWatchMilliseconds` and reports a change as `moved`; the main thread then sleeps at rest
/// and is still woken within that time by any movement. In a Wayland session nothing connects.
class XcbPointerInput final : public PointerInputProviding
{
public:
    explicit XcbPointerInput(QObject *parent = nullptr);
    /// Connects to `displayName` (DISPLAY when empty) unless `waylandSession`.
    XcbPointerInput(const std::string &displayName, bool waylandSession, QObject *parent = nullptr);
    ~XcbPointerInput() override;

    bool isAvailable() const override;
    /// Only once raw motion has arrived: a server may accept the selection and still send none for some pointers
    /// (absolute XTest motion, as on a virtual display), and such a pointer must be read steadily.
    bool reportsActivity() const override { return m_watcher.joinable() || (m_rawEvents && m_sawRawMotion); }
    std::optional<PointerSample> sample() override;
    void setWatched(bool watched) override;

    /// How often the watching thread reads the pointer: the entry's own reading pace.
    static constexpr int kWatchMilliseconds = 50;

    /// A root-window position in device pixels as a stored point: in the toolkit's points (device pixels over
    /// `devicePixelRatio`), y up from the bottom of `mainScreen` (the main screen in the toolkit's coordinates).
    static ZazovoruVoda::ScreenPoint toStored(int rootX, int rootY, double devicePixelRatio, const QRect &mainScreen);
    /// The monotonic clock in seconds.
    static double uptimeSeconds();

private:
    void connectToDisplay(const std::string &displayName);
    bool selectRawEvents();
    /// What the raw events taken from the connection said.
    struct Drained
    {
        bool moved = false;
        bool pressed = false;
    };
    /// Takes the raw events waiting: read from the socket, or only those already in the connection's queue.
    Drained drain(bool fromSocket);
    void readEvents();
    std::optional<PointerSample> query() const;

    xcb_connection_t *m_connection = nullptr;
    std::uint32_t m_root = 0;
    std::uint8_t m_inputOpcode = 0;
    bool m_rawEvents = false;
    bool m_sawRawMotion = false;
    bool m_readScheduled = false;
    /// Taken from the queue by a sample, announced by the read it scheduled.
    Drained m_queued;
    QSocketNotifier *m_notifier = nullptr;

    void watch(xcb_connection_t *connection, std::uint32_t root);
    void stopWatching();
    std::thread m_watcher;
    std::mutex m_watchLock;
    std::condition_variable m_watchWake;
    bool m_watchEnds = false;
    std::string m_displayName;
};

} // namespace QuorvelDarireri
