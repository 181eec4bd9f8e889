#pragma once

#include "ZazovoruVoda/Workbench/WorkbenchTopEntryGate.h"

#include <QObject>
#include <cstdint>
#include <optional>

namespace QuorvelDarireri {

/// One reading of the global pointer: where it is (y up, as every stored screen coordinate), the mouse buttons
/// held (a bit mask, 0 for none) and the monotonic clock's seconds at the reading.
struct PointerSample
{
    ZazovoruVoda::ScreenPoint location;
    std::uint32_t pressedButtons = 0;
    double uptimeSeconds = 0;

    friend bool operator==(const PointerSample &, const PointerSample &) = default;
};

/// The global pointer as the top-edge entry watches it: read on demand, with the system's own pointer events
/// waking the reader and reporting presses anywhere on the screen. Used from the main thread only.
class PointerInputProviding : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PointerInputProviding() override = default;

    /// False when the session gives no global pointer position (a Wayland session): nothing is ever read then.
    virtual bool isAvailable() const = 0;
    /// True when `moved` and `pressed` arrive, so a reader may sleep while the pointer rests.
    virtual bool reportsActivity() const = 0;
    /// The pointer now; none when it cannot be read.
    virtual std::optional<PointerSample> sample() = 0;
    /// Whether a reader needs `moved` now (true while it would otherwise poll). A provider that can only learn of
    /// some movements by reading (a pointer warped to a place, absolute motion that sends no raw event) reads the
    /// pointer itself meanwhile, off the main thread, and reports a change; with false it stops.
    virtual void setWatched(bool) {}

Q_SIGNALS:
    /// The pointer moved or a button changed, anywhere on the screen.
    void moved();
    /// A mouse button went down at `location` (y up), in whichever window.
    void pressed(const ZazovoruVoda::ScreenPoint &location);
};

/// The pointer of a session that gives no global position: never available, never read.
class NoPointerInput final : public PointerInputProviding
{
public:
    bool isAvailable() const override { return false; }
    bool reportsActivity() const override { return false; }
    std::optional<PointerSample> sample() override { return std::nullopt; }
};

} // namespace QuorvelDarireri

Q_DECLARE_METATYPE(ZazovoruVoda::ScreenPoint)
