#pragma once

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace QuorvelDarireri {

/// Status codes of the hot-key service. The owner shows them to the user in decimal ("快捷键注册失败（-9878）。"),
/// so they keep the values the stored problem texts and support answers already use.
namespace HotKeyStatus {
inline constexpr std::int32_t noErr = 0;
inline constexpr std::int32_t paramErr = -50;
/// The service could not run the request at all: no display, or a Wayland session without a shortcuts portal.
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

/// What the desktop made of one registration, where the desktop binds the keys itself (the shortcuts portal of a
/// Wayland session) and may give the user another trigger than the one asked for.
struct HotKeyDesktopBinding
{
    enum class State {
        /// Asked for; the desktop has not answered yet.
        waiting,
        /// The desktop binds it, to `trigger`.
        bound,
        /// The desktop (or the user in its dialog) refused it.
        refused,
        /// No shortcuts portal answers on this session: the user binds the command in the desktop's settings.
        unavailable,
    };
    State state = State::waiting;
    /// The trigger as the desktop describes it ("Ctrl+Alt+A"); empty until it is known.
    std::string trigger;

    friend bool operator==(const HotKeyDesktopBinding &, const HotKeyDesktopBinding &) = default;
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

    /// True where the desktop binds the keys (a Wayland session): the user may then bind `quorvel --launcher` in
    /// the desktop's keyboard settings instead.
    virtual bool desktopBindsKeys() const { return false; }
    /// False where the desktop would bind the keys but nothing answers for it (no shortcuts portal).
    virtual bool desktopShortcutsAvailable() const { return true; }
    /// True while a shortcuts service that answered before is gone for now (restarting, or between two owners): the
    /// registrations are kept and bound again when it is back.
    virtual bool desktopShortcutsAway() const { return false; }
    /// Names a registration to the desktop: a stable `id` (the desktop keeps the user's trigger under it) and what
    /// it does, in the interface's language. Nothing where the program grabs the keys itself.
    virtual void describe([[maybe_unused]] HotKeyReference reference, [[maybe_unused]] const std::string &id,
                          [[maybe_unused]] const std::string &description)
    {
    }
    /// What the desktop made of a registration; none where the program grabs the keys itself, or for an unknown
    /// reference.
    virtual std::optional<HotKeyDesktopBinding> desktopBinding([[maybe_unused]] HotKeyReference reference) const
    {
        return std::nullopt;
    }
    /// Runs `observer` on the main thread each time a desktop binding changes; the reference names it for
    /// `removeDesktopBindingObserver`.
    HandlerReference observeDesktopBindings(std::function<void()> observer);
    void removeDesktopBindingObserver(HandlerReference reference);

protected:
    /// Hands the event down the handler chain; returns the status of the handler that took it, or
    /// `HotKeyStatus::eventNotHandledErr` when none did.
    std::int32_t dispatch(const HotKeyEvent &event);
    /// Tells the desktop-binding observers.
    void desktopBindingsChanged();

private:
    struct InstalledHandler
    {
        HandlerReference reference;
        Handler handler;
    };
    std::vector<InstalledHandler> m_handlers;
    HandlerReference m_lastHandlerReference = 0;
    std::vector<std::pair<HandlerReference, std::function<void()>>> m_bindingObservers;
};

} // namespace QuorvelDarireri
