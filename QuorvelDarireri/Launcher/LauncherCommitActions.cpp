/*
 * Puts changed launcher configurations in force. A commit validates the copy, registers its hot
 * keys, saves it and then shows it; when a step fails, the earlier hot keys are registered again
 * and the configuration in force stays. The setters copy the current configuration, change their
 * part and hand the copy to the moving overload of `commitConfiguration`. Restoring a backup
 * follows the same order with the store's recovery in place of the save, and a finished scan
 * commits its bookkeeping through the same path.
 */
#include "QuorvelDarireri/Launcher/LauncherCommitActions.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherHotKeyTexts.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/LauncherViewBinding.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/ConfigurationStore.h"
#include "ZazovoruVoda/Launcher/DarireriConfiguration.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/KeyboardLayout.h"
#include "ZazovoruVoda/Storage/ProtectedAtomicFile.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *commitsQuittingMessage = "正在准备退出，请稍后再修改设置。";
constexpr const char *commitsActionsOffInEditMessage = "请先完成或取消绑定编辑，再关闭动作面板。";

/// What the search index is built from; a change of anything else (scan directories, most settings) leaves it.
/// The lists of every known application are compared last, only when nothing smaller differs.
bool commitsIndexInputsDiffer(const DarireriConfiguration &a, const DarireriConfiguration &b)
{
    return a.settings.appSort != b.settings.appSort || a.bindings != b.bindings ||
           a.addedApplications != b.addedApplications || a.hiddenApplications != b.hiddenApplications ||
           a.starredApplications != b.starredApplications || a.applicationOrder != b.applicationOrder ||
           a.applicationMetadata != b.applicationMetadata;
}

/// Reads and decodes the backup file with the store's own limits and checks.
DarireriConfiguration commitsReadBackup(const ConfigurationStore &store)
{
    DocumentFile::Contents contents = DocumentFile::read(store.backupURL(), ConfigurationStore::kCapBytes);
    // Thrown, as a decoding failure is, so that `restoreBackup` handles both in the same catch.
    if (contents.exceedsCap)
        throw DarireriError::storage("配置文件过大，原文件已保留。");
    return ConfigurationStore::decode(contents.bytes);
}

} // namespace

LauncherCommitActions::LauncherCommitActions(const LauncherParts &parts, ConfigurationStore &store)
    : m_launcher(parts.launcher), m_owner(parts.owner), m_state(parts.state), m_binding(parts.binding),
      m_views(parts.views), m_services(parts.services), m_siblings(parts.siblings), m_presentation(parts.presentation),
      m_searching(parts.searching), m_keys(parts.keys), m_store(store)
{
}

// Returns true once the configuration is saved and in force. The hot keys are tried before the
// save because the desktop can refuse a combination: a refusal then leaves the file as it was,
// while a failed save can still be answered by registering the earlier keys again.
bool LauncherCommitActions::commitConfiguration(const DarireriConfiguration &configuration,
                                                bool forceHotKeyRegistration)
{
    LauncherState &state = m_state;
    // Refused before anything is registered or written; the reason goes to the state without a
    // toast.
    if (m_siblings.workbenchQuitting()) {
        state.setLastSaveError(commitsQuittingMessage);
        return false;
    }

    // A key that lost its binding also loses its own hot key, whatever the caller left in the copy. Only such a
    // copy is copied again: with thousands of applications a copy of the configuration is a noticeable part of a
    // commit.
    const auto unbound = [&configuration](const auto &entry) { return !configuration.bindings.contains(entry.first); };
    // With hot keys for A and B but a binding for A alone, `pruned` holds the configuration
    // without B's hot key. Otherwise it stays empty and `copy` refers to the caller's object.
    std::optional<DarireriConfiguration> pruned;
    if (std::any_of(configuration.bindingHotKeys.begin(), configuration.bindingHotKeys.end(), unbound)) {
        pruned = configuration;
        std::erase_if(pruned->bindingHotKeys, unbound);
    }
    const DarireriConfiguration &copy = pruned ? *pruned : configuration;

    // Cleared before the attempt, so a success leaves no old error standing; the failures below
    // set their own.
    state.setLastSaveError(std::nullopt);
    try {
        copy.validate();
    } catch (const std::exception &error) {
        state.setLastSaveError(error.what());
        m_owner.showToast(*state.lastSaveError(), true);
        return false;
    }

    // Taken from the services rather than from the configuration, since a refused combination can
    // be configured without being registered. These two are what a rollback returns to, so they
    // must be read before `applyHotKeys` changes them.
    const std::optional<BindingHotKey> previousLauncher = registeredLauncher();
    const HotKeyMap previousBindings = registeredBindings();

    const HotKeyMap newBindings = hotKeyMap(copy);
    const BindingHotKey newLauncher = copy.settings.effectiveDarireriHotKey();
    bool launcherChanged = false;
    bool applied = false;
    HotKeyStatuses statuses;
    // The launcher key is applied when its setting changes, and also when hot keys were started
    // but the registered combination is not the wanted one. A key refused earlier is thus tried
    // again by the next commit, even one that changes something unrelated. Before the start, a
    // missing registration does not count as a difference.
    if (newLauncher != state.configuration().settings.effectiveDarireriHotKey() ||
        (state.hotKeysStarted() && previousLauncher != newLauncher)) {
        statuses = applyHotKeys(newLauncher, newBindings);
        launcherChanged = true;
        applied = true;
    } else if (forceHotKeyRegistration || newBindings != hotKeyMap(state.configuration())) {
        // The launcher key stays as it is registered now.
        statuses = applyHotKeys(previousLauncher, newBindings);
        applied = true;
    }

    if (statuses.launcher != HotKeyStatus::noErr || statuses.bindings != HotKeyStatus::noErr) {
        // At most one of the two is an error, since `applyHotKeys` does not try the binding keys
        // after a refused launcher key.
        const std::int32_t status = statuses.launcher != HotKeyStatus::noErr ? statuses.launcher : statuses.bindings;
        const std::string report = restoreHotKeys(previousLauncher, previousBindings);
        state.setLastSaveError("快捷键已被占用或不可用（" + std::to_string(status) + "）。" +
                               (report.empty() ? std::string("原设置已保留。") : "配置未改变。" + report));
        m_owner.showToast(*state.lastSaveError(), true);
        return false;
    }

    // Must be compared before the state takes the new configuration; afterwards the two sides
    // would be equal and the index would keep its old entries.
    const bool indexChanged = commitsIndexInputsDiffer(copy, state.configuration());

    try {
        m_store.save(copy);
    } catch (const std::exception &error) {
        const std::string description = error.what();
        // When no keys were applied, the registrations are still the earlier ones and there is
        // nothing to put back.
        const std::string report = applied ? restoreHotKeys(previousLauncher, previousBindings) : std::string();
        state.setLastSaveError("保存失败，修改仍保留在当前编辑中。" + description + report);
        m_owner.showToast(*state.lastSaveError(), true);
        return false;
    }

    {
        // The configuration, the views it turns off and the index it changed are shown together.
        LauncherViewBinding::Hold hold(m_binding);
        // A copy, not a reference: the next statement replaces the settings it is read from, and
        // `applyViewSettings` needs the old values.
        const DarireriSettings previousSettings = state.configuration().settings;
        // Three ways to hand over the configuration: the pruned copy is moved; the caller's object
        // is moved if its address is the one the moving overload noted; anything else is copied.
        // After a move, neither `copy` nor `configuration` may be read, which is why the index
        // comparison and the hot key maps are made earlier.
        if (pruned)
            m_launcher.setConfiguration(std::move(*pruned));
        else if (&configuration == m_surrenderedConfiguration)
            m_launcher.setConfiguration(std::move(*m_surrenderedConfiguration)); // `configuration` is not read again
        else
            m_launcher.setConfiguration(configuration);
        state.setStorageProblem(std::nullopt);
        applyViewSettings(previousSettings);
        // A standing problem is cleared only by a commit that registered the keys concerned; one
        // that touched no keys proves nothing about them.
        if (launcherChanged)
            state.setHotKeyProblem(std::nullopt);
        if (applied)
            state.setBindingHotKeyProblem(std::nullopt);
        if (indexChanged)
            m_searching.rebuildIndex();
    }
    // Posted after the hold's block has ended, so a handler finds the new configuration and index
    // in place, and may commit in its turn.
    if (m_services.notificationCenter)
        m_services.notificationCenter->post(QString::fromUtf8(configurationChangedNotification));
    return true;
}

// Notes the address of the object given up, so that the copying overload can recognise it and move
// from it. The move happens after the save; if the commit is refused before that, the argument
// keeps its contents.
bool LauncherCommitActions::commitConfiguration(DarireriConfiguration &&configuration, bool forceHotKeyRegistration)
{
    // Nested commits (a hot-key or notification handler committing) each hand over their own copy. The commit
    // itself is the launcher's, so that whatever stands in for it there decides.
    DarireriConfiguration *const outer = std::exchange(m_surrenderedConfiguration, &configuration);
    const bool committed =
        m_owner.commitConfiguration(static_cast<const DarireriConfiguration &>(configuration), forceHotKeyRegistration);
    // Puts back the outer commit's address, so a commit made inside another does not cost the
    // outer one its move.
    m_surrenderedConfiguration = outer;
    return committed;
}

bool LauncherCommitActions::setDirectLaunchPrefix(const std::optional<KeyShortcutPrefix> &prefix)
{
    DarireriConfiguration copy = m_state.configuration();
    copy.settings.directLaunchPrefix = prefix;
    // Forced, so the binding keys are registered again even if the map of wanted keys is
    // unchanged; setting the same value once more thus serves as a retry.
    return commitConfiguration(std::move(copy), true);
}

// A combination that equals a preset is stored as that preset in `hotKey`, any other in
// `darireriHotKey`. With no shortcut, the custom combination is removed and the stored preset
// stays as it was.
bool LauncherCommitActions::setDarireriHotKey(const std::optional<BindingHotKey> &shortcut)
{
    // Returns before the commit would replace the last save error with its quitting message.
    if (m_siblings.workbenchQuitting())
        return false;
    DarireriConfiguration copy = m_state.configuration();
    DarireriSettings &settings = copy.settings;
    settings.darireriHotKey.reset();
    if (shortcut) {
        bool preset = false;
        for (const HotKeyChoice choice : allCases<HotKeyChoice>()) {
            if (bindingHotKey(choice) == *shortcut) {
                settings.hotKey = choice;
                preset = true;
                break;
            }
        }
        if (!preset)
            settings.darireriHotKey = shortcut;
    }
    return commitConfiguration(std::move(copy), true);
}

bool LauncherCommitActions::setWorkbenchHotKey(const std::optional<BindingHotKey> &shortcut)
{
    if (m_siblings.workbenchQuitting())
        return false;
    DarireriConfiguration copy = m_state.configuration();
    copy.settings.workbenchHotKey = shortcut;
    return commitConfiguration(std::move(copy), true);
}

bool LauncherCommitActions::setApplicationViewHotKey(const std::optional<BindingHotKey> &shortcut)
{
    DarireriConfiguration copy = m_state.configuration();
    // Stored even while the applications view is off; `hotKeyMap` leaves it out of the
    // registration until the view is enabled.
    copy.settings.applicationViewHotKey = shortcut;
    return commitConfiguration(std::move(copy), true);
}

// Gives one bound key its own combination, or removes it when `shortcut` is empty. The key must
// have a binding in the saved configuration, because the commit would prune a hot key without one
// and report success with nothing set.
bool LauncherCommitActions::setIndependentShortcut(const std::optional<BindingHotKey> &shortcut, const std::string &key)
{
    const LauncherState &state = m_state;
    if (state.draft()) {
        m_owner.showToast("请先完成绑定编辑，再设置快捷键。", true);
        return false;
    }
    if (!KeyboardLayout::isKey(key) || !state.configuration().bindings.contains(key)) {
        m_owner.showToast("请先绑定这个按键。", true);
        return false;
    }
    if (shortcut) {
        // Checked here so that a bad combination ends in a toast alone, without going through the
        // commit, which clears and sets the last save error.
        try {
            shortcut->validate();
        } catch (const std::exception &error) {
            m_owner.showToast(error.what(), true);
            return false;
        }
    }
    DarireriConfiguration copy = state.configuration();
    if (shortcut)
        copy.bindingHotKeys[key] = *shortcut;
    else
        copy.bindingHotKeys.erase(key);
    return commitConfiguration(std::move(copy), true);
}

bool LauncherCommitActions::updateSettings(const std::function<void(DarireriSettings &)> &change)
{
    LauncherState &state = m_state;
    DarireriConfiguration copy = state.configuration();
    // Runs on the copy, so a refused change leaves the settings in force untouched.
    change(copy.settings);
    // Edit mode lives in the keys view; turning that view off would strand the draft.
    if (state.draft() && !copy.settings.actionsEnabled) {
        state.setLastSaveError(commitsActionsOffInEditMessage);
        m_owner.showToast(*state.lastSaveError(), true);
        return false;
    }
    // Not forced: a change of, say, the sort mode leaves the registered keys alone unless they
    // already differ from the configured ones.
    return commitConfiguration(std::move(copy), false);
}

void LauncherCommitActions::setDisplayMode(DisplayMode mode)
{
    {
        // The keys view is built in the new mode once the card is closed.
        LauncherViewBinding::Hold hold(m_binding);
        // A refused change leaves the card open and skips the focus change below.
        if (!updateSettings([mode](DarireriSettings &settings) { settings.display = mode; }))
            return;
        if (m_views.editing)
            m_views.editing->closeEditor(true);
    }
    m_owner.restoreKeyFocus();
}

// Brings the input mode and the shown view in line with the settings just put in force. The state
// must already hold the new configuration, while `previous` holds the settings from before it. The
// input mode follows a changed default only, so a mode switched by hand survives unrelated
// commits.
void LauncherCommitActions::applyViewSettings(const DarireriSettings &previous)
{
    LauncherState &state = m_state;
    const DarireriSettings &settings = state.configuration().settings;
    // A composition under way keeps the input mode it started in.
    if (settings.defaultSearchInputMode != previous.defaultSearchInputMode && !m_keys.isComposingText())
        state.setTextMode(settings.defaultSearchInputMode == SearchInputMode::text);
    // While a draft, the editor or its overlay is open, the view stays, even if its setting was
    // turned off.
    const DarireriEditing *editing = m_views.editing.get();
    if (state.draft() || (editing && (editing->hasEditorPanel() || editing->showsOverlay())))
        return;
    // One switch at most per call: with both views off, a search view changes to the keys view and
    // is not sent back by the second test.
    if (state.searchView() && !settings.applicationsEnabled)
        state.setSearchView(false);
    else if (!state.searchView() && !settings.actionsEnabled)
        state.setSearchView(true);
}

// Reads the backup, registers its hot keys, and only then lets the store recover it. A failure at
// any of these steps returns false with the current configuration still in force, and after the
// first step the earlier keys are put back as far as the desktop allows.
bool LauncherCommitActions::restoreBackup()
{
    if (m_siblings.workbenchQuitting())
        return false;
    LauncherState &state = m_state;

    DarireriConfiguration backup;
    // The read and decode come before any registration, so an unreadable backup leaves the hot
    // keys undisturbed.
    try {
        backup = commitsReadBackup(m_store);
    } catch (const std::exception &error) {
        state.setLastSaveError(std::string("恢复失败：") + error.what());
        m_owner.showToast(*state.lastSaveError(), true);
        return false;
    }

    const std::optional<BindingHotKey> previousLauncher = registeredLauncher();
    const HotKeyMap previousBindings = registeredBindings();
    // Applied without comparing configurations, unlike in a commit, so the binding keys are
    // registered even when the backup has the same ones.
    const HotKeyStatuses statuses = applyHotKeys(backup.settings.effectiveDarireriHotKey(), hotKeyMap(backup));
    if (statuses.launcher != HotKeyStatus::noErr || statuses.bindings != HotKeyStatus::noErr) {
        const std::int32_t status = statuses.launcher != HotKeyStatus::noErr ? statuses.launcher : statuses.bindings;
        const std::string report = restoreHotKeys(previousLauncher, previousBindings);
        state.setLastSaveError("恢复配置中的快捷键被占用或不可用（" + std::to_string(status) + "），当前配置已保留。" +
                               report);
        m_owner.showToast(*state.lastSaveError(), true);
        return false;
    }

    DarireriConfiguration restored;
    try {
        // The hot keys were registered for what was read first; a backup replaced meanwhile would put a
        // configuration in force whose hot keys nobody registered.
        if (commitsReadBackup(m_store) != backup)
            throw DarireriError::storage("备份在恢复过程中发生变化，请重新恢复。");
        // The object the store returns is what goes in force, not the copy read earlier for the
        // hot keys.
        restored = m_store.recoverPrevious();
    } catch (const std::exception &error) {
        const std::string description = error.what();
        const std::string report = restoreHotKeys(previousLauncher, previousBindings);
        state.setLastSaveError("恢复失败，当前配置已保留。" + description + report);
        m_owner.showToast(*state.lastSaveError(), true);
        return false;
    }

    // The restored configuration is shown once, with the selection it starts over.
    LauncherViewBinding::Hold hold(m_binding);
    // Copied before the state is replaced, for the comparison in `applyViewSettings`.
    const DarireriSettings previousSettings = state.configuration().settings;
    m_launcher.setConfiguration(std::move(restored));
    applyViewSettings(previousSettings);
    state.setStorageProblem(std::nullopt);
    state.setHotKeyProblem(std::nullopt);
    state.setBindingHotKeyProblem(std::nullopt);
    state.setLastSaveError(std::nullopt);
    state.setLastRemoved(std::nullopt);
    state.setSelection(SearchSelection());
    state.setKeyboardSelectionVisible(false);
    state.setVerticalSelectedIndex(0);
    m_state.setVerticalScrollOrigin(QPointF());
    // Rebuilt without the comparison a commit makes, as the whole configuration was replaced.
    m_searching.rebuildIndex();
    // The restored configuration may name other scan directories than those behind the current
    // application list.
    m_owner.scanApplications(true);
    m_owner.showToast("配置已恢复，原配置文件已另存保留", false);
    return true;
}

// Takes in a finished scan: `refreshed` holds metadata by application identity, and `directories`
// are the folders this scan was started for. The list is stored first, the bookkeeping is
// committed if it changed anything, and a further scan follows when this one is already out of
// date.
void LauncherCommitActions::completeApplicationScan(std::vector<LaunchTarget> scanned,
                                                    const std::map<std::string, ApplicationMetadata> &refreshed,
                                                    const std::vector<std::string> &directories)
{
    LauncherState &state = m_state;
    // The applications, the scan's end and the bookkeeping it commits are shown together.
    std::optional<LauncherViewBinding::Hold> storing(std::in_place, m_binding);
    state.storeApplications(std::move(scanned));
    state.endScan();

    DarireriConfiguration copy = state.configuration();
    for (const auto &[identity, entry] : refreshed) {
        // A record that cannot be saved as text would stop the save of every other one.
        if (!Text::isValidUtf8(identity))
            continue;
        // The launcher's own dates (added, last used) win; only the installation date follows the scan.
        ApplicationMetadata metadata =
            copy.applicationMetadata.contains(identity) ? copy.applicationMetadata.at(identity) : entry;
        metadata.installedAt = entry.installedAt;
        copy.applicationMetadata.insert_or_assign(identity, metadata);
    }
    const auto &knownNames = ApplicationNames::knownNames();
    // Renames bound applications whose bundle identifier has a known name. A changed name makes
    // `copy` differ from the configuration in force, which is what gets it saved below.
    for (auto &[key, binding] : copy.bindings) {
        if (binding.target.kind != TargetKind::app)
            continue;
        if (const auto name = knownNames.find(binding.target.bundleIdentifier.value_or(std::string()));
            name != knownNames.end())
            binding.target.name = name->second;
    }
    // A configuration that could not be read is never overwritten by a scan's bookkeeping; nor does the bookkeeping
    // try again a launcher key the desktop refused at start-up: the commit would be refused for it, and its refusal
    // would be told over the standing problem the panel shows.
    if (copy != state.configuration() && !state.storageProblem() && !state.hotKeyProblem())
        commitConfiguration(std::move(copy), false);

    // The keys view draws the applications' icons, which the scan had the icon cache read again.
    const DarireriEditing *editing = m_views.editing.get();
    if (m_views.panel && m_views.panel->isVisible() && !(editing && editing->showsOverlay()) && !state.searchView())
        m_binding.request(LauncherViewBinding::content);
    // Needed even when the commit above ran: it rebuilds only for changed configuration inputs,
    // and a scan can find new applications without changing any of them.
    m_searching.rebuildIndex();
    // Released before the editor reloads its choices and before another scan can start, so the
    // stored list is shown first.
    storing.reset();
    if (m_views.editing)
        m_views.editing->reloadChoices();
    const bool askedAgain = state.takeAnotherScanRequest();
    // If the directories were changed during the scan, its result belongs to the old ones, so the
    // applications are scanned again.
    if (askedAgain || state.configuration().scanDirectories != directories)
        m_owner.scanApplications(true);
    // Held back while a follow-up scan is running; that scan's own completion comes through here
    // again.
    if (!state.scanning())
        Q_EMIT m_launcher.applicationScanFinished();
}

// ----- hot keys -----------------------------------------------------------------------------------------------

std::optional<BindingHotKey> LauncherCommitActions::registeredLauncher() const
{
    return m_services.hotKey ? m_services.hotKey->shortcut() : std::nullopt;
}

LauncherCommitActions::HotKeyMap LauncherCommitActions::registeredBindings() const
{
    return m_services.bindingHotKeys ? m_services.bindingHotKeys->shortcuts() : HotKeyMap();
}

// Builds the full set of keys to register besides the launcher's. The two reserved entries are
// erased first, so they come from the settings alone: with the applications view off, its entry is
// missing from the map even though a shortcut is stored.
LauncherCommitActions::HotKeyMap LauncherCommitActions::hotKeyMap(const DarireriConfiguration &configuration)
{
    HotKeyMap map = configuration.effectiveBindingHotKeys();
    const DarireriSettings &settings = configuration.settings;
    map.erase(GlobalBindingHotKeys::applicationsKey);
    map.erase(GlobalBindingHotKeys::workbenchKey);
    if (settings.applicationsEnabled && settings.applicationViewHotKey)
        map[GlobalBindingHotKeys::applicationsKey] = *settings.applicationViewHotKey;
    if (settings.workbenchHotKey)
        map[GlobalBindingHotKeys::workbenchKey] = *settings.workbenchHotKey;
    return map;
}

// Applies both sets and reports a status for each. An unchanged launcher key keeps its
// registration and just the binding keys are registered anew; an empty `launcher` releases the one
// held. After an error the keys may be partly released, so the caller has to follow with
// `restoreHotKeys`.
LauncherCommitActions::HotKeyStatuses LauncherCommitActions::applyHotKeys(const std::optional<BindingHotKey> &launcher,
                                                                          const HotKeyMap &bindings)
{
    GlobalHotKey *const hotKey = m_services.hotKey.get();
    GlobalBindingHotKeys *const bindingHotKeys = m_services.bindingHotKeys.get();
    // Set before the result is known, so after a refusal a later commit sees the gap between
    // wanted and registered key and tries again.
    if (launcher)
        m_state.setHotKeysStarted(true);
    if (launcher != registeredLauncher()) {
        // The binding keys go first, so that a new launcher combination that one of them held can be taken.
        if (bindingHotKeys)
            bindingHotKeys->unregisterAll();
        if (hotKey)
            hotKey->unregister();
        if (launcher && hotKey) {
            const std::int32_t status = hotKey->registerHotKey(*launcher);
            // Returns with the binding keys still released; they are not worth registering for a
            // configuration about to be rolled back.
            if (status != HotKeyStatus::noErr)
                return {status, HotKeyStatus::noErr};
        }
    }
    const std::int32_t status = bindingHotKeys ? bindingHotKeys->registerHotKeys(bindings) : HotKeyStatus::noErr;
    return {HotKeyStatus::noErr, status};
}

// Returns to the given registrations and describes what could not be restored; an empty string
// means that nothing was reported as lost. The same texts are stored as standing problems in the
// state.
std::string LauncherCommitActions::restoreHotKeys(const std::optional<BindingHotKey> &launcher,
                                                  const HotKeyMap &bindings)
{
    // Leaves live keys alone when nothing has changed, so they do not drop out for a moment.
    if (registeredLauncher() == launcher && registeredBindings() == bindings)
        return {};
    GlobalHotKey *const hotKey = m_services.hotKey.get();
    GlobalBindingHotKeys *const bindingHotKeys = m_services.bindingHotKeys.get();
    LauncherState &state = m_state;
    // Both sets are released before either is registered. If a launcher key moved from X to Y and
    // a binding from Y to X, registering the old launcher key first would find X still taken.
    if (bindingHotKeys)
        bindingHotKeys->unregisterAll();
    if (hotKey)
        hotKey->unregister();

    std::string report;
    const auto collect = [&report](const std::string &sentence) {
        if (!report.empty())
            report += ' ';
        report += sentence;
    };
    if (launcher && hotKey) {
        const std::int32_t status = hotKey->registerHotKey(*launcher);
        if (status != HotKeyStatus::noErr) {
            state.setHotKeyProblem(
                LauncherHotKeyTexts::launcherNotRestored(status, LauncherHotKeyTexts::recovery(m_launcher)));
            collect(*state.hotKeyProblem());
        }
    }
    // The whole map is tried first. If it is refused, the keys go one by one, so that a single
    // taken combination does not cost the others. That second pass may succeed entirely, and then
    // there is nothing to report.
    if (bindingHotKeys && bindingHotKeys->registerHotKeys(bindings) != HotKeyStatus::noErr) {
        const std::map<std::string, std::int32_t> failures = registerBindingHotKeysIndividually(bindings);
        if (!failures.empty()) {
            state.setBindingHotKeyProblem("以下原快捷键暂时无法恢复：" + hotKeyFailureList(failures) +
                                          "。其他可用快捷键已恢复，请重新设置。");
            collect(*state.bindingHotKeyProblem());
        }
    }
    return report;
}

// Registers as many of the wanted keys as possible and returns the refused ones with their
// statuses. `registerHotKeys` takes a complete set, so the accepted keys are passed again along
// with each new one.
std::map<std::string, std::int32_t> LauncherCommitActions::registerBindingHotKeysIndividually(const HotKeyMap &wanted)
{
    std::map<std::string, std::int32_t> failures;
    GlobalBindingHotKeys *const bindingHotKeys = m_services.bindingHotKeys.get();
    if (!bindingHotKeys)
        return failures;

    // Starts from what is live and still wanted: with A:x, B:y and C:z wanted and A:x and B:w
    // live, `working` begins as A:x alone.
    HotKeyMap working;
    for (const auto &[key, combination] : bindingHotKeys->shortcuts())
        if (const auto found = wanted.find(key); found != wanted.end() && found->second == combination)
            working.emplace(key, combination);
    if (bindingHotKeys->registerHotKeys(working) != HotKeyStatus::noErr) {
        // Only releases were asked for; should even that fail, start from nothing rather than guess what is live.
        bindingHotKeys->unregisterAll();
        working.clear();
    }

    for (const auto &[key, combination] : wanted) {
        if (working.contains(key))
            continue;
        // Tried on a copy, so a refused key does not stay in `working`. Continuing with A:x, if
        // B:y is refused and C:z accepted, `working` ends as A and C, and `failures` holds B.
        HotKeyMap attempt = working;
        attempt.emplace(key, combination);
        const std::int32_t status = bindingHotKeys->registerHotKeys(attempt);
        if (status == HotKeyStatus::noErr)
            working = std::move(attempt);
        else
            failures.emplace(key, status);
    }
    return failures;
}

// Joins the failures in key order, with the two reserved keys under their own names: A with status
// 5 and B with status 7 give "A 键（5）、B 键（7）".
std::string LauncherCommitActions::hotKeyFailureList(const std::map<std::string, std::int32_t> &failures)
{
    std::string list;
    for (const auto &[key, status] : failures) {
        if (!list.empty())
            list += "、";
        if (key == GlobalBindingHotKeys::workbenchKey)
            list += "工作台";
        else if (key == GlobalBindingHotKeys::applicationsKey)
            list += "应用面板";
        else
            list += key + " 键";
        list += "（" + std::to_string(status) + "）";
    }
    return list;
}

// Returns the configured prefix only if the registrations bear it out for the bindings that depend
// on it. One mismatch is enough to return nothing, so a prefix that was refused for some keys is
// not presented as working.
std::optional<KeyShortcutPrefix> LauncherCommitActions::activeDirectLaunchPrefix() const
{
    const DarireriConfiguration &configuration = m_state.configuration();
    const std::optional<KeyShortcutPrefix> &prefix = configuration.settings.directLaunchPrefix;
    if (!prefix)
        return std::nullopt;
    const HotKeyMap registered = registeredBindings();
    for (const auto &[key, binding] : configuration.bindings) {
        // A key with its own hot key does not use the prefix and says nothing about it.
        if (configuration.bindingHotKeys.contains(key))
            continue;
        const auto found = registered.find(key);
        const std::optional<BindingHotKey> expected = prefix->shortcut(key);
        // An unregistered key matches if the prefix gives it no shortcut; a registered one must
        // hold exactly the combination the prefix makes for it.
        const bool matches = found == registered.end() ? !expected : (expected && *expected == found->second);
        if (!matches)
            return std::nullopt;
    }
    return prefix;
}

// Read from the registrations, so a shortcut that is stored but not registered gives no text.
std::optional<std::string> LauncherCommitActions::applicationViewHotKeyText() const
{
    const HotKeyMap registered = registeredBindings();
    const auto found = registered.find(GlobalBindingHotKeys::applicationsKey);
    if (found == registered.end())
        return std::nullopt;
    return found->second.title();
}

} // namespace QuorvelDarireri
