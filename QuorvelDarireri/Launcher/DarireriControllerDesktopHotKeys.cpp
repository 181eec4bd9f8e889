#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherCommitActions.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include <QPointer>

// What the desktop made of the launcher's global shortcuts, for the settings page's shortcut rows, where the desktop
// binds the keys (a Wayland session's shortcuts portal).

namespace QuorvelDarireri {

using Kind = LauncherSettingsOwner::DesktopHotKeyState::Kind;

LauncherSettingsOwner::DesktopHotKeyState DarireriController::desktopHotKeyState(const std::string &key) const
{
    if (!m_services.hotKey)
        return {};
    const HotKeyRegistry &registry = m_services.hotKey->registry();
    if (!registry.desktopBindsKeys())
        return {};
    // A portal that bound the keys before and is gone for now is no desktop without one: the keys come back with it.
    const bool away = registry.desktopShortcutsAway();
    if (!away && !registry.desktopShortcutsAvailable())
        return {Kind::noPortal, {}};

    std::optional<HotKeyRegistry::HotKeyReference> reference;
    if (key == kLauncherHotKey) {
        reference = m_services.hotKey->reference();
    } else {
        const auto wanted = LauncherCommitActions::hotKeyMap(m_state.configuration());
        if (!wanted.contains(key))
            return {Kind::notSet, {}};
        if (m_services.bindingHotKeys) {
            const auto &live = m_services.bindingHotKeys->shortcuts();
            if (const auto found = live.find(key); found != live.end())
                if (const auto registration = m_services.bindingHotKeys->registrations().find(found->second);
                    registration != m_services.bindingHotKeys->registrations().end())
                    reference = registration->second.reference;
        }
    }
    // A shortcut that is set but not registered was refused when it was asked for.
    if (!reference)
        return {Kind::refused, {}};
    if (away)
        return {Kind::portalAway, {}};
    const std::optional<HotKeyDesktopBinding> binding = registry.desktopBinding(*reference);
    if (!binding)
        return {Kind::waiting, {}};
    switch (binding->state) {
    case HotKeyDesktopBinding::State::waiting:
        return {Kind::waiting, {}};
    case HotKeyDesktopBinding::State::bound:
        return {Kind::bound, binding->trigger};
    case HotKeyDesktopBinding::State::refused:
        return {Kind::refused, {}};
    case HotKeyDesktopBinding::State::unavailable:
        return {Kind::noPortal, {}};
    }
    return {};
}

void DarireriController::whenDesktopHotKeysChanged(QObject *context, std::function<void()> then)
{
    if (!m_services.hotKey || context == nullptr)
        return;
    HotKeyRegistry *registry = &m_services.hotKey->registry();
    QPointer<QObject> guard = context;
    const HotKeyRegistry::HandlerReference observer = registry->observeDesktopBindings([guard, then] {
        if (guard)
            then();
    });
    // The registry outlives the launcher (the root makes it first and lets it go last); a page that outlives the
    // launcher leaves an observer that does nothing once the page is gone.
    QObject::connect(context, &QObject::destroyed, this,
                     [registry, observer] { registry->removeDesktopBindingObserver(observer); });
}

} // namespace QuorvelDarireri
