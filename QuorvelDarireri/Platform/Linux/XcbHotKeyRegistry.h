#pragma once

#include "QuorvelDarireri/Platform/HotKeyRegistry.h"

#include <QObject>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QSocketNotifier;
struct xcb_connection_t;
struct _XCBKeySymbols;

namespace QuorvelDarireri {

class XcbGrabFocusFilter;

/// Global hot keys as passive key grabs on the X root window, over a connection of its own (so it works whatever
/// Qt platform plugin the widgets use). Each combination is grabbed with every NumLock/CapsLock variant, so the
/// lock keys never hide a hot key. Without a display, or in a Wayland session (where X grabs only see X clients),
/// every registration answers `HotKeyStatus::eventInternalErr`. While it is connected, a held hot key does not read
/// as the program's window losing the focus (see XcbGrabFocusFilter).
class XcbHotKeyRegistry final : public QObject, public HotKeyRegistry
{
    Q_OBJECT

public:
    /// Connects to the display named by DISPLAY unless the session is a Wayland session.
    explicit XcbHotKeyRegistry(QObject *parent = nullptr);
    /// Connects to `displayName` (the default display when empty) unless `waylandSession` is true.
    XcbHotKeyRegistry(const std::string &displayName, bool waylandSession, QObject *parent = nullptr);
    /// Releases every grab this object still holds and closes the connection.
    ~XcbHotKeyRegistry() override;

    /// True when XDG_SESSION_TYPE says "wayland", or when only a Wayland display is set.
    static bool isWaylandSession();

    /// True when grabs can be made.
    bool isAvailable() const { return m_connection != nullptr; }

    std::int32_t registerHotKey(const ZazovoruVoda::BindingHotKey &combination, HotKeyIdentifier identifier,
                                HotKeyReference &reference) override;
    void unregisterHotKey(HotKeyReference reference) override;

private:
    struct Grab
    {
        ZazovoruVoda::BindingHotKey combination;
        HotKeyIdentifier identifier;
        std::uint8_t keycode = 0;
        std::uint16_t modifiers = 0;
    };

    void connectToDisplay(const std::string &displayName);
    void readNumLockMask();
    /// The X keycode that produces `keysym`; when no key does, the key at the stored code's place on the keyboard.
    std::optional<std::uint8_t> grabKeycode(std::uint16_t keyCode, std::uint32_t keysym) const;
    std::vector<std::uint16_t> lockVariants() const;
    void ungrab(const Grab &grab, std::size_t variantCount);
    void readEvents();

    xcb_connection_t *m_connection = nullptr;
    _XCBKeySymbols *m_keySymbols = nullptr;
    std::uint32_t m_root = 0;
    std::uint16_t m_numLockMask = 0;
    QSocketNotifier *m_notifier = nullptr;
    std::map<HotKeyReference, Grab> m_grabs;
    /// Keys whose press was reported, by key code, until their release.
    std::map<std::uint8_t, HotKeyIdentifier> m_held;
    HotKeyReference m_lastReference = 0;
    std::unique_ptr<XcbGrabFocusFilter> m_grabFocusFilter;
};

} // namespace QuorvelDarireri
