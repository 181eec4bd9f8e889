/*
 * Holds one desktop-wide hot key and calls a callback when it is pressed. A change registers the
 * new combination beside the old one and swaps the members only after success, so a refusal leaves
 * the old one working. The current id links the two halves: registration sets it, and the event
 * handler ignores events with any other id.
 */
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"

namespace QuorvelDarireri {

using ZazovoruVoda::BindingHotKey;
using ZazovoruVoda::HotKeyChoice;

GlobalHotKey::GlobalHotKey(HotKeyRegistry &registry) : m_registry(registry) {}

GlobalHotKey::~GlobalHotKey()
{
    if (m_handler)
        m_registry.removeHandler(*m_handler);
}

std::int32_t GlobalHotKey::registerHotKey(const BindingHotKey &combination)
{
    try {
        combination.validate();
    } catch (const ZazovoruVoda::DarireriError &) {
        return HotKeyStatus::paramErr;
    }
    // The reference is checked too, so only a live registration counts as already done.
    if (m_reference && m_shortcut == combination)
        return HotKeyStatus::noErr;

    if (!m_handler) {
        HotKeyRegistry::HandlerReference handler = 0;
        const std::int32_t status =
            m_registry.installHandler([this](const HotKeyEvent &event) { return handle(event); }, handler);
        if (status != HotKeyStatus::noErr)
            return status;
        m_handler = handler;
    }

    // The member moves on only after success, so a refused attempt leaves `handle` matching the
    // live id and the next attempt tries the same number again.
    const std::uint32_t id = m_identifier + 1; // wraps modulo 2^32
    HotKeyRegistry::HotKeyReference reference = 0;
    const std::int32_t status = m_registry.registerHotKey(combination, {signature, id}, reference);
    if (status != HotKeyStatus::noErr)
        return status;
    if (reference == 0)
        return HotKeyStatus::paramErr;

    m_registry.describe(reference, desktopIdentifier, desktopDescription);
    // The old registration goes last; until this point every early return leaves it in place.
    if (m_reference)
        m_registry.unregisterHotKey(*m_reference);
    m_reference = reference;
    m_identifier = id;
    m_shortcut = combination;
    // If the old combination is still held, its release carries the old id and is ignored, so a
    // mark left set would block the next press.
    m_down = false;
    return HotKeyStatus::noErr;
}

std::int32_t GlobalHotKey::registerChoice(HotKeyChoice choice)
{
    return registerHotKey(ZazovoruVoda::bindingHotKey(choice));
}

std::optional<HotKeyChoice> GlobalHotKey::currentChoice() const
{
    if (!m_shortcut)
        return std::nullopt;
    // A registered combination that matches no preset gives none, just as having no registration
    // does.
    for (const HotKeyChoice choice : ZazovoruVoda::allCases<HotKeyChoice>())
        if (ZazovoruVoda::bindingHotKey(choice) == *m_shortcut)
            return choice;
    return std::nullopt;
}

void GlobalHotKey::unregister()
{
    if (m_reference)
        m_registry.unregisterHotKey(*m_reference);
    if (m_handler)
        m_registry.removeHandler(*m_handler);
    m_reference.reset();
    m_handler.reset();
    m_shortcut.reset();
    m_down = false;
}

std::int32_t GlobalHotKey::handle(const HotKeyEvent &event)
{
    if (event.identifier.signature != signature)
        return HotKeyStatus::eventNotHandledErr;
    if (event.identifier.id != m_identifier)
        return HotKeyStatus::noErr;
    if (event.kind == HotKeyEventKind::released) {
        m_down = false;
    } else if (!m_down) {
        // Set before the callback runs, so that a callback that registers another combination
        // keeps the cleared mark it gets there.
        m_down = true;
        if (m_pressed)
            m_pressed();
    }
    return HotKeyStatus::noErr;
}

} // namespace QuorvelDarireri
