#pragma once

#include "QuorvelDarireri/Platform/HotKeyRegistry.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

/// The one launcher hot key that summons the launcher panel. Registration never throws: it answers the hot-key
/// service's status (0 for success), and a failed call leaves the previous combination live. Main thread only.
class GlobalHotKey
{
public:
    static constexpr std::uint32_t signature = fourCharCode("QZLR");
    /// What the desktop knows the launcher hot key by, where the desktop binds keys.
    static constexpr const char *desktopIdentifier = "launcher";
    static constexpr const char *desktopDescription = "打开 Quorvel 启动器";

    explicit GlobalHotKey(HotKeyRegistry &registry);
    /// Registrations stay (the owner releases them with `unregister` at termination); only the event handler goes,
    /// so that no event reaches a destroyed object.
    ~GlobalHotKey();
    GlobalHotKey(const GlobalHotKey &) = delete;
    GlobalHotKey &operator=(const GlobalHotKey &) = delete;

    /// Makes `combination` the launcher hot key. Invalid combinations answer `HotKeyStatus::paramErr`; the live
    /// combination asked again answers 0 without asking the service. The old one is released only after the new
    /// one is live.
    std::int32_t registerHotKey(const ZazovoruVoda::BindingHotKey &combination);
    std::int32_t registerChoice(ZazovoruVoda::HotKeyChoice choice);
    /// The first preset whose combination is the registered one.
    std::optional<ZazovoruVoda::HotKeyChoice> currentChoice() const;
    /// Releases the registration and the event handler; ids keep rising across later registrations.
    void unregister();

    void setPressed(std::function<void()> pressed) { m_pressed = std::move(pressed); }
    const std::optional<ZazovoruVoda::BindingHotKey> &shortcut() const { return m_shortcut; }
    std::uint32_t identifier() const { return m_identifier; }
    bool isDown() const { return m_down; }
    bool hasHandler() const { return m_handler.has_value(); }
    HotKeyRegistry &registry() const { return m_registry; }
    /// The live registration, for what the desktop made of it.
    const std::optional<HotKeyRegistry::HotKeyReference> &reference() const { return m_reference; }

private:
    std::int32_t handle(const HotKeyEvent &event);

    HotKeyRegistry &m_registry;
    std::optional<HotKeyRegistry::HotKeyReference> m_reference;
    std::optional<HotKeyRegistry::HandlerReference> m_handler;
    bool m_down = false;
    std::uint32_t m_identifier = 0;
    std::optional<ZazovoruVoda::BindingHotKey> m_shortcut;
    std::function<void()> m_pressed;
};

} // namespace QuorvelDarireri
