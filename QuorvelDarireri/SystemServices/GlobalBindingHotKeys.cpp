/*
 * Keeps a set of desktop-wide hot keys equal to the map a caller passes in, and turns their press
 * events into one callback that carries the launcher key's name. Registration compares the wanted
 * combinations with the live ones, adds the new ones first and drops the old ones only once every
 * addition has succeeded. Events come back carrying a registration's numeric id, which is looked
 * up to find the key. A set of held ids makes one physical press fire the callback once.
 */
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"

#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"

#include <cctype>
#include <vector>

namespace QuorvelDarireri {

using ZazovoruVoda::BindingHotKey;

GlobalBindingHotKeys::GlobalBindingHotKeys(HotKeyRegistry &registry) : m_registry(registry) {}

GlobalBindingHotKeys::~GlobalBindingHotKeys()
{
    if (m_handler)
        m_registry.removeHandler(*m_handler);
}

bool GlobalBindingHotKeys::isSupportedKey(const std::string &key)
{
    return ZazovoruVoda::KeyboardLayout::isKey(key) || key == applicationsKey || key == workbenchKey;
}

std::string GlobalBindingHotKeys::desktopIdentifier(const std::string &key)
{
    if (key == applicationsKey)
        return "applications";
    if (key == workbenchKey)
        return "workbench";
    // Ids stay plain ASCII words whatever a desktop allows in them: a punctuation key goes by its code.
    std::string id = "key-";
    // The character must be unsigned: `isalnum` is undefined for negative values, and the shift
    // below has to give an index from 0 to 15. A comma (0x2c) becomes "x2c", so its id is
    // "key-x2c".
    for (const unsigned char character : key) {
        if (std::isalnum(character) != 0) {
            id += static_cast<char>(character);
        } else {
            static constexpr char digits[] = "0123456789abcdef";
            id += 'x';
            id += digits[character >> 4];
            id += digits[character & 0xf];
        }
    }
    return id;
}

std::string GlobalBindingHotKeys::desktopDescription(const std::string &key)
{
    if (key == applicationsKey)
        return "打开应用面板";
    if (key == workbenchKey)
        return "打开工作台";
    return "打开键位 " + key + " 的绑定";
}

std::int32_t GlobalBindingHotKeys::registerHotKeys(const std::map<std::string, BindingHotKey> &shortcuts)
{
    std::set<BindingHotKey> combinations;
    for (const auto &[key, combination] : shortcuts)
        combinations.insert(combination);
    // The set merges equal combinations, so three keys on two combinations give 2 < 3 and are
    // refused before the registry is touched.
    if (combinations.size() < shortcuts.size())
        return HotKeyStatus::paramErr;
    for (const auto &[key, combination] : shortcuts) {
        if (!isSupportedKey(key))
            return HotKeyStatus::paramErr;
        try {
            combination.validate();
        } catch (const ZazovoruVoda::DarireriError &) {
            return HotKeyStatus::paramErr;
        }
    }

    // The handler goes in before the first registration and stays when a later step fails, so the
    // next call reuses it.
    if (!m_handler && !shortcuts.empty()) {
        HotKeyRegistry::HandlerReference handler = 0;
        const std::int32_t status =
            m_registry.installHandler([this](const HotKeyEvent &event) { return handle(event); }, handler);
        if (status != HotKeyStatus::noErr)
            return status;
        m_handler = handler;
    }

    // New registrations are held apart until all have succeeded, so a refusal can release just
    // these and leave the members describing the previous set.
    std::map<BindingHotKey, Registration> added;
    for (const BindingHotKey &combination : combinations) {
        if (m_registrations.contains(combination))
            continue;
        ++m_nextIdentifier; // taken even when the attempt fails, so an id is never reused
        HotKeyRegistry::HotKeyReference reference = 0;
        std::int32_t status = m_registry.registerHotKey(combination, {signature, m_nextIdentifier}, reference);
        // A success without a usable reference counts as a refusal, because nothing could release
        // it later.
        if (status == HotKeyStatus::noErr && reference == 0)
            status = HotKeyStatus::paramErr;
        if (status != HotKeyStatus::noErr) {
            for (const auto &[undone, registration] : added)
                m_registry.unregisterHotKey(registration.reference);
            return status;
        }
        added.emplace(combination, Registration{reference, m_nextIdentifier});
    }

    // From here on nothing is refused, so combinations no longer wanted can be let go.
    for (auto it = m_registrations.begin(); it != m_registrations.end();) {
        if (combinations.contains(it->first)) {
            ++it;
            continue;
        }
        m_registry.unregisterHotKey(it->second.reference);
        it = m_registrations.erase(it);
    }
    for (auto &[combination, registration] : added)
        m_registrations.insert_or_assign(combination, registration);

    // With c1 live as id 1 for key A, asking for B on c1 and C on c2 keeps id 1, now meaning B,
    // and adds id 2 for C.
    m_keysByIdentifier.clear();
    for (const auto &[key, combination] : shortcuts) {
        const Registration &registration = m_registrations.at(combination);
        m_keysByIdentifier.emplace(registration.identifier, key);
        // A combination that moved to another key keeps its registration; the desktop hears the new name.
        m_registry.describe(registration.reference, desktopIdentifier(key), desktopDescription(key));
    }
    // The release of a dropped id is ignored by `handle`, so its held mark has to be cleared here.
    std::erase_if(m_down, [this](std::uint32_t id) { return !m_keysByIdentifier.contains(id); });
    m_shortcuts = shortcuts;
    return HotKeyStatus::noErr;
}

void GlobalBindingHotKeys::unregisterAll()
{
    // The id counter and the callback are left alone, so a later `registerHotKeys` installs a new
    // handler and goes on counting.
    for (const auto &[combination, registration] : m_registrations)
        m_registry.unregisterHotKey(registration.reference);
    if (m_handler)
        m_registry.removeHandler(*m_handler);
    m_handler.reset();
    m_registrations.clear();
    m_keysByIdentifier.clear();
    m_down.clear();
    m_shortcuts.clear();
}

std::int32_t GlobalBindingHotKeys::handle(const HotKeyEvent &event)
{
    // Another signature means another owner's hot key; this answer says so, while an unknown id
    // under our own signature is swallowed as handled.
    if (event.identifier.signature != signature)
        return HotKeyStatus::eventNotHandledErr;
    const auto found = m_keysByIdentifier.find(event.identifier.id);
    if (found == m_keysByIdentifier.end())
        return HotKeyStatus::noErr;
    if (event.kind == HotKeyEventKind::released) {
        // Repeated presses find the id already in the set and do nothing until a release removes
        // it.
        m_down.erase(event.identifier.id);
    } else if (m_down.insert(event.identifier.id).second && m_pressed) {
        // A copy: the callback may change the registrations and with them the map entry.
        const std::string key = found->second;
        m_pressed(key);
    }
    return HotKeyStatus::noErr;
}

} // namespace QuorvelDarireri
