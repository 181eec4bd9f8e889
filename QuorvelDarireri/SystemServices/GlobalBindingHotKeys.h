#pragma once

#include "QuorvelDarireri/Platform/HotKeyRegistry.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace QuorvelDarireri {

/// The per-binding hot keys: one live registration per distinct combination, each standing for a launcher key or
/// one of the two special keys. `registerHotKeys` makes exactly the given map live, touching only combinations
/// that were added or removed; a failed call undoes its own partial work. Main thread only.
class GlobalBindingHotKeys
{
public:
    static constexpr std::uint32_t signature = fourCharCode("QZBH");
    static constexpr const char *applicationsKey = "__applications";
    static constexpr const char *workbenchKey = "__workbench";

    struct Registration
    {
        HotKeyRegistry::HotKeyReference reference = 0;
        std::uint32_t identifier = 0;

        friend bool operator==(const Registration &, const Registration &) = default;
    };

    explicit GlobalBindingHotKeys(HotKeyRegistry &registry);
    /// Registrations stay (the owner releases them with `unregisterAll` at termination); only the event handler
    /// goes, so that no event reaches a destroyed object.
    ~GlobalBindingHotKeys();
    GlobalBindingHotKeys(const GlobalBindingHotKeys &) = delete;
    GlobalBindingHotKeys &operator=(const GlobalBindingHotKeys &) = delete;

    /// Answers `HotKeyStatus::paramErr` and changes nothing for two keys on one combination, a key outside the 38
    /// launcher keys and the two special keys, or an invalid combination; otherwise the first refusing status of
    /// the service, with the previous set left live, or 0.
    std::int32_t registerHotKeys(const std::map<std::string, ZazovoruVoda::BindingHotKey> &shortcuts);
    /// Releases every registration and the event handler; ids are never handed out again.
    void unregisterAll();

    void setPressed(std::function<void(const std::string &key)> pressed) { m_pressed = std::move(pressed); }
    const std::map<std::string, ZazovoruVoda::BindingHotKey> &shortcuts() const { return m_shortcuts; }
    const std::map<ZazovoruVoda::BindingHotKey, Registration> &registrations() const { return m_registrations; }
    const std::map<std::uint32_t, std::string> &keysByIdentifier() const { return m_keysByIdentifier; }
    const std::set<std::uint32_t> &down() const { return m_down; }
    std::uint32_t nextIdentifier() const { return m_nextIdentifier; }
    bool hasHandler() const { return m_handler.has_value(); }

    /// One of the 38 launcher keys (exact case) or a special key.
    static bool isSupportedKey(const std::string &key);
    /// What the desktop knows `key`'s hot key by, where the desktop binds keys: "applications", "workbench",
    /// "key-A" ...; and what it does ("打开应用面板", "打开工作台", "打开键位 A 的绑定").
    static std::string desktopIdentifier(const std::string &key);
    static std::string desktopDescription(const std::string &key);
    HotKeyRegistry &registry() const { return m_registry; }

private:
    std::int32_t handle(const HotKeyEvent &event);

    HotKeyRegistry &m_registry;
    std::map<ZazovoruVoda::BindingHotKey, Registration> m_registrations;
    std::map<std::uint32_t, std::string> m_keysByIdentifier;
    std::optional<HotKeyRegistry::HandlerReference> m_handler;
    std::set<std::uint32_t> m_down;
    std::uint32_t m_nextIdentifier = 0;
    std::map<std::string, ZazovoruVoda::BindingHotKey> m_shortcuts;
    std::function<void(const std::string &)> m_pressed;
};

} // namespace QuorvelDarireri
