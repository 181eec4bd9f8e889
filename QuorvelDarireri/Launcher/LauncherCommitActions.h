#pragma once

#include "QuorvelDarireri/Launcher/LauncherParts.h"

#include "ZazovoruVoda/Launcher/BindingHotKey.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ZazovoruVoda {
class ConfigurationStore;
struct ApplicationMetadata;
struct DarireriConfiguration;
struct DarireriSettings;
struct LaunchTarget;
enum class DisplayMode;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

/// How the configuration changes while the program runs, and the global hot keys that follow it: the one commit
/// (validate, bring the hot keys in line, save, only then put the copy in force), the settings and hot-key
/// setters built on it, the restore of the backup, the bookkeeping an application scan commits, and the hot-key
/// applies and restores with their statuses. A failed step keeps the configuration, the file and the
/// registrations as they were and says why in the state's last save error. It writes the store the controller
/// hands it and reaches the launcher otherwise only through the controller's public operations (commits
/// themselves go through the controller's, so that an override there still applies) and its state. Made and
/// owned by the controller, on the main thread.
class LauncherCommitActions
{
public:
    /// Binding key (one of the 38 launcher keys, "__applications" or "__workbench") to its global hot key.
    using HotKeyMap = std::map<std::string, ZazovoruVoda::BindingHotKey>;
    /// What one hot-key apply answers: the launcher hot key's status and the binding map's (0 for success).
    struct HotKeyStatuses
    {
        std::int32_t launcher = 0;
        std::int32_t bindings = 0;

        friend bool operator==(const HotKeyStatuses &, const HotKeyStatuses &) = default;
    };

    /// Posted on the launcher's notification centre after every successful commit.
    static constexpr const char *configurationChangedNotification = "local.quorvel.configuration.changed";

    LauncherCommitActions(const LauncherParts &parts, ZazovoruVoda::ConfigurationStore &store);

    /// The one way the configuration changes while the program runs: validates, brings the global hot keys in line
    /// (always re-registering the binding map with `forceHotKeyRegistration`), saves, and only then makes the
    /// copy current. Any failed step leaves configuration, file and registrations as they were, keeps the reason
    /// in `lastSaveError` and shows it; answers whether the copy is now in force.
    bool commitConfiguration(const ZazovoruVoda::DarireriConfiguration &configuration, bool forceHotKeyRegistration);
    /// The same for a copy the caller gives up: the launcher's commit runs as always (an override included), and
    /// when it puts this copy in force it takes it over instead of copying it again, which for thousands of
    /// applications is a noticeable part of a commit.
    bool commitConfiguration(ZazovoruVoda::DarireriConfiguration &&configuration, bool forceHotKeyRegistration);

    /// A key's own hot key, or none to fall back to the direct-launch prefix; refused with a sentence while
    /// bindings are being edited, for an unbound key and for an invalid combination.
    bool setIndependentShortcut(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut, const std::string &key);
    bool setDirectLaunchPrefix(const std::optional<ZazovoruVoda::KeyShortcutPrefix> &prefix);
    /// A preset's combination selects the preset (and drops a custom one); any other becomes the custom launcher
    /// hot key; none returns to the preset. Refused without a message while quitting.
    bool setDarireriHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut);
    bool setWorkbenchHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut);
    bool setApplicationViewHotKey(const std::optional<ZazovoruVoda::BindingHotKey> &shortcut);
    /// Commits `change` applied to a copy of the settings, without re-registration; refuses to turn the actions
    /// panel off while bindings are being edited.
    bool updateSettings(const std::function<void(ZazovoruVoda::DarireriSettings &)> &change);
    void setDisplayMode(ZazovoruVoda::DisplayMode mode);
    /// After the settings changed from `previous`: the search input mode follows a new default, and a view that
    /// was switched off gives way to the other one, unless a draft, a card or an overlay is open.
    void applyViewSettings(const ZazovoruVoda::DarireriSettings &previous);
    /// Puts `configuration.json.previous` in place of the configuration (the replaced file is kept aside).
    bool restoreBackup();
    /// The end of an application scan that started with `directories`: keeps the scanned applications, carries
    /// the refreshed installation dates and the known Chinese names of bound applications into the configuration
    /// (committed only when something changed and the configuration file is readable), rebuilds the index and
    /// what the panel shows, and starts the next scan when one was asked for meanwhile.
    void completeApplicationScan(std::vector<ZazovoruVoda::LaunchTarget> scanned,
                                 const std::map<std::string, ZazovoruVoda::ApplicationMetadata> &refreshed,
                                 const std::vector<std::string> &directories);

    /// The binding hot keys a configuration asks for: its effective per-key hot keys, "__applications" while the
    /// applications panel is enabled and the hot key is set, and "__workbench" when set.
    static HotKeyMap hotKeyMap(const ZazovoruVoda::DarireriConfiguration &configuration);
    /// Registers `launcher` (when it differs from the registered one, releasing everything first) and then the
    /// binding map; answers the first refusal's status. What a refused apply already released stays released:
    /// the caller puts the earlier registrations back with `restoreHotKeys`.
    HotKeyStatuses applyHotKeys(const std::optional<ZazovoruVoda::BindingHotKey> &launcher, const HotKeyMap &bindings);
    /// Puts back remembered registrations; answers the sentences about what could not be put back ("" when all).
    std::string restoreHotKeys(const std::optional<ZazovoruVoda::BindingHotKey> &launcher, const HotKeyMap &bindings);
    /// Registers as many keys of `wanted` as the system takes, one at a time in key order; answers the refused
    /// keys with their statuses.
    std::map<std::string, std::int32_t> registerBindingHotKeysIndividually(const HotKeyMap &wanted);
    /// "Q 键（-9878）、工作台（-9878）": the refused keys in order, the special keys by their names.
    static std::string hotKeyFailureList(const std::map<std::string, std::int32_t> &failures);
    /// The direct-launch prefix only while every bound key that relies on it is registered with exactly it.
    std::optional<ZazovoruVoda::KeyShortcutPrefix> activeDirectLaunchPrefix() const;
    /// The display text of the registered application-view hot key; none while it is not registered.
    std::optional<std::string> applicationViewHotKeyText() const;

private:
    /// What is registered now; a launcher made without hot-key services has nothing registered.
    std::optional<ZazovoruVoda::BindingHotKey> registeredLauncher() const;
    HotKeyMap registeredBindings() const;

    DarireriController &m_launcher;
    DarireriPanelOwner &m_owner;
    LauncherState &m_state;
    LauncherViewBinding &m_binding;
    LauncherViews &m_views;
    LauncherServices &m_services;
    LauncherSiblings &m_siblings;
    LauncherPresentationActions &m_presentation;
    LauncherSearchActions &m_searching;
    LauncherKeyboardActions &m_keys;
    ZazovoruVoda::ConfigurationStore &m_store;
    /// The copy a caller of the taking commit gave up, while that commit runs.
    ZazovoruVoda::DarireriConfiguration *m_surrenderedConfiguration = nullptr;
};

} // namespace QuorvelDarireri
