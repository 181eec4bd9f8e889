#pragma once

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace QuorvelDarireri {

/// Status codes of the hot-key service. The owner shows them to the user in decimal ("快捷键注册失败（-9878）。"),
/// so they keep the values the stored problem texts and support answers already use.
namespace HotKeyStatus {
inline constexpr std::int32_t noErr = 0;
inline constexpr std::int32_t paramErr = -50;
/// The service could not run the request at all: no display, or a Wayland session where X grabs see nothing.
inline constexpr std::int32_t eventInternalErr = -9868;
/// The handler did not take the event; the next handler gets it.
inline constexpr std::int32_t eventNotHandledErr = -9874;
/// The combination is already held, by this process or by another client of the display.
inline constexpr std::int32_t eventHotKeyExistsErr = -9878;
/// The key cannot be grabbed on this keyboard (no key code produces it).
inline constexpr std::int32_t eventHotKeyInvalidErr = -9879;
} // namespace HotKeyStatus

/// A four-character code, the first character in the most significant byte.
constexpr std::uint32_t fourCharCode(const char (&text)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

/// What a registration is known by: the owner's signature and an id of the owner's choosing.
struct HotKeyIdentifier
{
    std::uint32_t signature = 0;
    std::uint32_t id = 0;

    friend bool operator==(const HotKeyIdentifier &, const HotKeyIdentifier &) = default;
};

enum class HotKeyEventKind { pressed, released };

struct HotKeyEvent
{
    HotKeyIdentifier identifier;
    HotKeyEventKind kind = HotKeyEventKind::pressed;

    friend bool operator==(const HotKeyEvent &, const HotKeyEvent &) = default;
};

/// The system-wide hot-key service: exclusive registrations of key combinations and a chain of event handlers.
/// Used from the main thread only; events are delivered on it, to the most recently installed handler first,
/// until one answers anything but `HotKeyStatus::eventNotHandledErr`.
class HotKeyRegistry
{
public:
    using HandlerReference = std::uint64_t;
    using HotKeyReference = std::uint64_t;
    /// Answers `HotKeyStatus::noErr` when it took the event, `HotKeyStatus::eventNotHandledErr` to pass it on.
    using Handler = std::function<std::int32_t(const HotKeyEvent &)>;

    virtual ~HotKeyRegistry() = default;

    /// Adds a handler to the chain; `reference` names it for `removeHandler`. Returns a status, 0 on success.
    virtual std::int32_t installHandler(Handler handler, HandlerReference &reference);
    virtual void removeHandler(HandlerReference reference);

    /// Registers one combination exclusively. On success returns 0 and sets `reference` (0 would mean the service
    /// gave none). A combination already held answers `HotKeyStatus::eventHotKeyExistsErr`; nothing changes on
    /// any failure.
    virtual std::int32_t registerHotKey(const ZazovoruVoda::BindingHotKey &combination, HotKeyIdentifier identifier,
                                        HotKeyReference &reference) = 0;
    /// Releases a registration; an unknown reference is ignored.
    virtual void unregisterHotKey(HotKeyReference reference) = 0;

protected:
    /// Hands the event down the handler chain; returns the status of the handler that took it, or
    /// `HotKeyStatus::eventNotHandledErr` when none did.
    std::int32_t dispatch(const HotKeyEvent &event);

private:
    struct InstalledHandler
    {
        HandlerReference reference;
        Handler handler;
    };
    std::vector<InstalledHandler> m_handlers;
    HandlerReference m_lastHandlerReference = 0;
};

} // namespace QuorvelDarireri
