#include "QuorvelDarireri/Platform/Linux/XcbHotKeyRegistry.h"

#include "QuorvelDarireri/Platform/KeyCodeTable.h"
#include "QuorvelDarireri/Platform/Linux/XcbDisplayConnection.h"
#include "QuorvelDarireri/Platform/Linux/XcbGrabFocusFilter.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace QuorvelDarireri {
namespace {

constexpr std::uint8_t kBadAccess = 10;
constexpr std::uint32_t kNumLockKeysym = 0xff7f;
// The modifiers a combination is made of; every other bit of an event's state (lock keys, mouse buttons) is
// ignored when matching it.
constexpr std::uint16_t kCombinationMask = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

std::uint16_t modifierMask(const ZazovoruVoda::BindingHotKey &combination)
{
    std::uint16_t mask = 0;
    if (combination.control)
        mask |= XCB_MOD_MASK_CONTROL;
    if (combination.option)
        mask |= XCB_MOD_MASK_1; // Alt
    if (combination.shift)
        mask |= XCB_MOD_MASK_SHIFT;
    if (combination.command)
        mask |= XCB_MOD_MASK_4; // Super
    return mask;
}

struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <class T> using XcbReply = std::unique_ptr<T, FreeDeleter>;

bool environmentSays(const char *name, const char *value)
{
    const char *actual = std::getenv(name);
    return actual != nullptr && std::strcmp(actual, value) == 0;
}

bool environmentHas(const char *name)
{
    const char *actual = std::getenv(name);
    return actual != nullptr && *actual != '\0';
}

} // namespace

XcbHotKeyRegistry::XcbHotKeyRegistry(QObject *parent) : XcbHotKeyRegistry(std::string(), isWaylandSession(), parent) {}

XcbHotKeyRegistry::XcbHotKeyRegistry(const std::string &displayName, bool waylandSession, QObject *parent)
    : QObject(parent)
{
    if (!waylandSession)
        connectToDisplay(displayName);
}

XcbHotKeyRegistry::~XcbHotKeyRegistry()
{
    if (m_connection == nullptr)
        return;
    for (const auto &[reference, grab] : m_grabs)
        ungrab(grab, lockVariants().size());
    xcb_flush(m_connection);
    delete m_notifier;
    xcb_key_symbols_free(m_keySymbols);
    xcb_disconnect(m_connection);
}

bool XcbHotKeyRegistry::isWaylandSession()
{
    if (environmentSays("XDG_SESSION_TYPE", "wayland"))
        return true;
    return environmentHas("WAYLAND_DISPLAY") && !environmentHas("DISPLAY");
}

void XcbHotKeyRegistry::connectToDisplay(const std::string &displayName)
{
    const auto display = connectXcbDisplay(displayName);
    if (!display)
        return;
    m_connection = display->connection;
    m_root = display->root;
    m_keySymbols = xcb_key_symbols_alloc(m_connection);
    readNumLockMask();

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbHotKeyRegistry::readEvents);
    // A grab of ours held down must not cost the focused window its focus (and with it a shortcut recording).
    m_grabFocusFilter = std::make_unique<XcbGrabFocusFilter>();
}

void XcbHotKeyRegistry::readNumLockMask()
{
    m_numLockMask = 0;
    XcbReply<xcb_keycode_t> numLockCodes(xcb_key_symbols_get_keycode(m_keySymbols, kNumLockKeysym));
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!numLockCodes || !mapping)
        return;
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            for (const xcb_keycode_t *numLock = numLockCodes.get(); code != 0 && *numLock != XCB_NO_SYMBOL; ++numLock) {
                if (*numLock == code)
                    m_numLockMask = static_cast<std::uint16_t>(1u << modifier);
            }
        }
    }
}

std::vector<std::uint16_t> XcbHotKeyRegistry::lockVariants() const
{
    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (m_numLockMask != 0) {
        variants.push_back(m_numLockMask);
        variants.push_back(static_cast<std::uint16_t>(m_numLockMask | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

std::int32_t XcbHotKeyRegistry::registerHotKey(const ZazovoruVoda::BindingHotKey &combination,
                                               HotKeyIdentifier identifier, HotKeyReference &reference)
{
    if (m_connection == nullptr)
        return HotKeyStatus::eventInternalErr;
    // Exclusive within the process too: the X server would let this client grab the same combination twice.
    for (const auto &[existing, grab] : m_grabs)
        if (grab.combination == combination)
            return HotKeyStatus::eventHotKeyExistsErr;

    const auto keysym = KeyCodeTable::keysym(combination.keyCode);
    if (!keysym)
        return HotKeyStatus::eventHotKeyInvalidErr;
    XcbReply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(m_keySymbols, *keysym));
    xcb_keycode_t keycode = keycodes ? keycodes.get()[0] : xcb_keycode_t(XCB_NO_SYMBOL);
    if (keycode == XCB_NO_SYMBOL) {
        // The layout may give the key another symbol (evdev layouts put XF86Tools on F13): the key at the
        // stored key's place is grabbed then, as long as the keyboard has it.
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const std::optional<std::uint32_t> position = KeyCodeTable::x11KeycodeForKeyCode(combination.keyCode);
        if (!position || *position < setup->min_keycode || *position > setup->max_keycode)
            return HotKeyStatus::eventHotKeyInvalidErr;
        keycode = static_cast<xcb_keycode_t>(*position);
    }

    Grab grab{combination, identifier, keycode, modifierMask(combination)};
    const std::vector<std::uint16_t> variants = lockVariants();
    std::int32_t status = HotKeyStatus::noErr;
    std::size_t granted = 0;
    // Every variant is checked before the next is asked for, so a refusal undoes exactly the variants granted.
    for (; granted < variants.size(); ++granted) {
        const xcb_void_cookie_t cookie = xcb_grab_key_checked(
            m_connection, 1, m_root, static_cast<std::uint16_t>(grab.modifiers | variants[granted]), grab.keycode,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        if (error) {
            status =
                error->error_code == kBadAccess ? HotKeyStatus::eventHotKeyExistsErr : HotKeyStatus::eventInternalErr;
            break;
        }
    }
    // Checking replies may have read key events into the queue without waking the socket notifier.
    QTimer::singleShot(0, this, &XcbHotKeyRegistry::readEvents);
    if (status != HotKeyStatus::noErr) {
        ungrab(grab, granted);
        xcb_flush(m_connection);
        return status;
    }
    reference = ++m_lastReference;
    m_grabs.emplace(reference, grab);
    return HotKeyStatus::noErr;
}

void XcbHotKeyRegistry::unregisterHotKey(HotKeyReference reference)
{
    const auto found = m_grabs.find(reference);
    if (found == m_grabs.end())
        return;
    ungrab(found->second, lockVariants().size());
    // A flush only sends the request; the server may still serve another client's grab of the same chord first.
    // One round trip makes the chord free for everyone by the time this returns.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    m_grabs.erase(found);
}

void XcbHotKeyRegistry::ungrab(const Grab &grab, std::size_t variantCount)
{
    const std::vector<std::uint16_t> variants = lockVariants();
    for (std::size_t i = 0; i < variantCount && i < variants.size(); ++i)
        xcb_ungrab_key(m_connection, grab.keycode, m_root, static_cast<std::uint16_t>(grab.modifiers | variants[i]));
}

void XcbHotKeyRegistry::readEvents()
{
    if (m_connection == nullptr)
        return;
    std::vector<XcbReply<xcb_generic_event_t>> events;
    while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
        events.emplace_back(event);

    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::uint8_t type = events[i]->response_type & 0x7f;
        if (type == XCB_MAPPING_NOTIFY) {
            xcb_refresh_keyboard_mapping(m_keySymbols, reinterpret_cast<xcb_mapping_notify_event_t *>(events[i].get()));
            continue;
        }
        if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
            continue;
        const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(events[i].get());
        // Auto-repeat arrives as a release and a press with the same time stamp; the key is still held, so
        // neither is reported.
        if (type == XCB_KEY_RELEASE && i + 1 < events.size() &&
            (events[i + 1]->response_type & 0x7f) == XCB_KEY_PRESS) {
            const auto *next = reinterpret_cast<const xcb_key_press_event_t *>(events[i + 1].get());
            if (next->detail == key->detail && next->time == key->time) {
                ++i;
                continue;
            }
        }
        if (type == XCB_KEY_RELEASE) {
            // Matched by key alone: the modifiers may have been let go before the key.
            const auto held = m_held.find(key->detail);
            if (held == m_held.end())
                continue;
            const HotKeyIdentifier identifier = held->second;
            m_held.erase(held);
            dispatch({identifier, HotKeyEventKind::released});
            continue;
        }
        const std::uint16_t state = key->state & kCombinationMask;
        std::optional<HotKeyIdentifier> identifier;
        for (const auto &[reference, grab] : m_grabs) {
            if (grab.keycode == key->detail && grab.modifiers == state) {
                identifier = grab.identifier;
                break;
            }
        }
        if (!identifier)
            continue;
        m_held[key->detail] = *identifier;
        dispatch({*identifier, HotKeyEventKind::pressed});
    }
}

} // namespace QuorvelDarireri
