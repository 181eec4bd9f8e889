/*
 * Puts changed configurations in force: each setter edits a copy of the current configuration and
 * hands it to the commit. The commit validates, registers hot keys, saves, and only then replaces
 * the configuration in memory, so a refusal at one of the earlier steps leaves the old one
 * standing and puts changed hot keys back. Restoring a backup follows a similar path with its own
 * file checks. A finished application scan merges its findings through the same commit, then
 * refreshes index and views. Failures leave their text in the state's last save error.
 */
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/SystemServices/ApplicationNames.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

#include "ZazovoruVoda/Foundation/Text.h"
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
    // An input the index starts to depend on has to be added here as well, or a commit that
    // changes only that input keeps the old index.
    return a.settings.appSort != b.settings.appSort || a.bindings != b.bindings ||
           a.addedApplications != b.addedApplications || a.hiddenApplications != b.hiddenApplications ||
           a.starredApplications != b.starredApplications || a.applicationOrder != b.applicationOrder ||
           a.applicationMetadata != b.applicationMetadata;
}

/// Reads and decodes the backup file with the store's own limits and checks.
DarireriConfiguration commitsReadBackup(const ConfigurationStore &store)
{
    // The cap is checked before decoding, so an oversized file is never parsed. Whatever is thrown
    // here reaches the user through the try blocks in restoreBackup.
    DocumentFile::Contents contents = DocumentFile::read(store.backupURL(), ConfigurationStore::kCapBytes);
    if (contents.exceedsCap)
        throw DarireriError::storage("配置文件过大，原文件已保留。");
    return ConfigurationStore::decode(contents.bytes);
}

} // namespace

// Returns true only once the configuration is saved and in force. After false, the last save error
// gives the reason, and each refusal except the one while quitting also shows it as a toast.
// `forceHotKeyRegistration` applies the binding hot keys even when their map is unchanged.
bool DarireriController::commitConfiguration(const DarireriConfiguration &configuration, bool forceHotKeyRegistration)
{
    if (isQuitting()) {
        m_state.setLastSaveError(commitsQuittingMessage);
        return false;
    }

    // A key that lost its binding also loses its own hot key, whatever the caller left in the copy. Only such a
    // copy is copied again: with thousands of applications a copy of the configuration is a noticeable part of a
    // commit.
    const auto unbound = [&configuration](const auto &entry) { return !configuration.bindings.contains(entry.first); };
    // Stays empty in the usual case. With bindings for A only and hot keys for A and B, the pruned
    // copy keeps just the hot key of A. This is why callers may erase a binding without looking
    // after its hot key.
    std::optional<DarireriConfiguration> pruned;
    if (std::any_of(configuration.bindingHotKeys.begin(), configuration.bindingHotKeys.end(), unbound)) {
        pruned = configuration;
        std::erase_if(pruned->bindingHotKeys, unbound);
    }
    // From here on, the checks, hot keys and save must use `copy`; `configuration` may still hold
    // the orphaned hot keys.
    const DarireriConfiguration &copy = pruned ? *pruned : configuration;

    // Cleared first, so that an error found after this call belongs to this attempt and not to an
    // earlier one.
    m_state.setLastSaveError(std::nullopt);
    try {
        copy.validate();
    } catch (const std::exception &error) {
        m_state.setLastSaveError(error.what());
        showToast(*m_state.lastSaveError(), true);
        return false;
    }

    // These are the keys registered now, which can differ from the configured ones after a failed
    // registration. Both are held by value, because applyHotKeys is about to change the live ones
    // and a rollback needs the old state.
    const std::optional<BindingHotKey> previousLauncher = hotKey ? hotKey->shortcut() : std::nullopt;
    const HotKeyMap previousBindings = bindingHotKeys ? bindingHotKeys->shortcuts() : HotKeyMap();

    const HotKeyMap newBindings = hotKeyMap(copy);
    const BindingHotKey newLauncher = copy.settings.effectiveDarireriHotKey();
    bool launcherChanged = false;
    bool applied = false;
    HotKeyStatuses statuses;
    // The launcher key is applied when its setting changes and also, once hot keys have started,
    // when the registered key is not the wanted one. If the setting was and stays X but nothing is
    // registered, the second test is true and X is tried again with this commit.
    if (newLauncher != m_state.configuration().settings.effectiveDarireriHotKey() ||
        (m_state.hotKeysStarted() && previousLauncher != newLauncher)) {
        statuses = applyHotKeys(newLauncher, newBindings);
        launcherChanged = true;
        applied = true;
    } else if (forceHotKeyRegistration || newBindings != hotKeyMap(m_state.configuration())) {
        // The launcher key stays as it is registered now.
        statuses = applyHotKeys(previousLauncher, newBindings);
        applied = true;
    }

    if (statuses.launcher != HotKeyStatus::noErr || statuses.bindings != HotKeyStatus::noErr) {
        // A launcher failure takes precedence in the message; the bindings' status is reported
        // only when the launcher's is noErr.
        const std::int32_t status = statuses.launcher != HotKeyStatus::noErr ? statuses.launcher : statuses.bindings;
        // Both sets go back even if only one was refused: a launcher key that was accepted must
        // not stay registered when the bindings failed, since the configuration is not going to
        // change.
        const std::string report = restoreHotKeys(previousLauncher, previousBindings);
        m_state.setLastSaveError("快捷键已被占用或不可用（" + std::to_string(status) + "）。" +
                                 (report.empty() ? std::string("原设置已保留。") : "配置未改变。" + report));
        showToast(*m_state.lastSaveError(), true);
        return false;
    }

    // Has to be compared before setConfiguration below; afterwards both sides would be equal and
    // the index would never be rebuilt.
    const bool indexChanged = commitsIndexInputsDiffer(copy, m_state.configuration());

    try {
        // Saved before the configuration in memory changes, so when the save throws only the hot
        // keys need undoing, and those only if this commit applied them.
        m_store.save(copy);
    } catch (const std::exception &error) {
        const std::string description = error.what();
        const std::string report = applied ? restoreHotKeys(previousLauncher, previousBindings) : std::string();
        m_state.setLastSaveError("保存失败，修改仍保留在当前编辑中。" + description + report);
        showToast(*m_state.lastSaveError(), true);
        return false;
    }

    // A copy rather than a reference, because applyViewSettings compares the old settings with the
    // new ones after the configuration has been replaced.
    const DarireriSettings previousSettings = m_state.configuration().settings;
    // There are three sources, from cheapest to dearest: the pruned copy is ours to move, an
    // object handed over through the rvalue overload is recognised by its address and moved too,
    // and anything else still belongs to the caller and is copied.
    if (pruned)
        setConfiguration(std::move(*pruned));
    else if (&configuration == m_surrenderedConfiguration)
        setConfiguration(std::move(*m_surrenderedConfiguration)); // `configuration` is not read after this
    else
        setConfiguration(configuration);
    m_state.setStorageProblem(std::nullopt);
    applyViewSettings(previousSettings);
    // A recorded problem is cleared only when this commit registered the keys concerned; a commit
    // that left the hot keys alone proves nothing about them.
    if (launcherChanged)
        m_state.setHotKeyProblem(std::nullopt);
    if (applied)
        m_state.setBindingHotKeyProblem(std::nullopt);
    if (indexChanged)
        rebuildIndex();
    // Posted last, so that observers find the configuration, view settings and index already
    // updated.
    if (notificationCenter)
        notificationCenter->post(QString::fromUtf8(configurationChangedNotification));
    return true;
}

// Saves a copy of a large configuration. The object is moved from only after a successful save, so
// after false it is still whole; after true the caller must not rely on its contents.
bool DarireriController::commitConfiguration(DarireriConfiguration &&configuration, bool forceHotKeyRegistration)
{
    // Nested commits (a hot-key or notification handler committing) each hand over their own copy.
    DarireriConfiguration *const outer = std::exchange(m_surrenderedConfiguration, &configuration);
    const bool committed =
        commitConfiguration(static_cast<const DarireriConfiguration &>(configuration), forceHotKeyRegistration);
    // Puts back the enclosing commit's pointer. Without this, an outer commit would no longer
    // recognise its own object after a nested one, and the pointer would outlast the object it
    // names.
    m_surrenderedConfiguration = outer;
    return committed;
}

bool DarireriController::setDirectLaunchPrefix(const std::optional<KeyShortcutPrefix> &prefix)
{
    DarireriConfiguration copy = m_state.configuration();
    copy.settings.directLaunchPrefix = prefix;
    return commitConfiguration(std::move(copy), true);
}

// Stores a shortcut in one of two places: one equal to a preset is kept as that preset's choice
// with the custom field empty, any other goes into the custom field while the preset choice stays
// as it was. Passing no shortcut only empties the custom field.
bool DarireriController::setDarireriHotKey(const std::optional<BindingHotKey> &shortcut)
{
    if (isQuitting())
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

bool DarireriController::setWorkbenchHotKey(const std::optional<BindingHotKey> &shortcut)
{
    if (isQuitting())
        return false;
    DarireriConfiguration copy = m_state.configuration();
    copy.settings.workbenchHotKey = shortcut;
    return commitConfiguration(std::move(copy), true);
}

bool DarireriController::setApplicationViewHotKey(const std::optional<BindingHotKey> &shortcut)
{
    DarireriConfiguration copy = m_state.configuration();
    copy.settings.applicationViewHotKey = shortcut;
    return commitConfiguration(std::move(copy), true);
}

bool DarireriController::setIndependentShortcut(const std::optional<BindingHotKey> &shortcut, const std::string &key)
{
    // The checks below look at the saved bindings, which a draft may contradict: a key bound only
    // in the draft would be refused, and one removed there would be accepted.
    if (m_state.draft()) {
        showToast("请先完成绑定编辑，再设置快捷键。", true);
        return false;
    }
    // A hot key for an unbound key would not survive anyway, since the commit prunes it; refusing
    // here tells the user why.
    if (!KeyboardLayout::isKey(key) || !m_state.configuration().bindings.contains(key)) {
        showToast("请先绑定这个按键。", true);
        return false;
    }
    if (shortcut) {
        try {
            shortcut->validate();
        } catch (const std::exception &error) {
            showToast(error.what(), true);
            return false;
        }
    }
    DarireriConfiguration copy = m_state.configuration();
    if (shortcut)
        copy.bindingHotKeys[key] = *shortcut;
    else
        copy.bindingHotKeys.erase(key);
    return commitConfiguration(std::move(copy), true);
}

bool DarireriController::updateSettings(const std::function<void(DarireriSettings &)> &change)
{
    DarireriConfiguration copy = m_state.configuration();
    // The change works on the copy, so a refusal below or in the commit leaves the live settings
    // as they were.
    change(copy.settings);
    // Edit mode lives in the keys view; turning that view off would strand the draft.
    if (m_state.draft() && !copy.settings.actionsEnabled) {
        m_state.setLastSaveError(commitsActionsOffInEditMessage);
        showToast(*m_state.lastSaveError(), true);
        return false;
    }
    return commitConfiguration(std::move(copy), false);
}

void DarireriController::setDisplayMode(DisplayMode mode)
{
    if (!updateSettings([mode](DarireriSettings &settings) { settings.display = mode; }))
        return;
    if (editing)
        editing->closeEditor(true);
    rebuildContent();
    restoreKeyFocus();
}

// Brings input mode and view in line with newly installed settings. It reads the new ones from the
// state, so it must run after setConfiguration, with the old settings passed in.
void DarireriController::applyViewSettings(const DarireriSettings &previous)
{
    const DarireriSettings &settings = m_state.configuration().settings;
    // A composition under way keeps the input mode it started in.
    if (settings.defaultSearchInputMode != previous.defaultSearchInputMode && !isComposingText())
        m_state.setTextMode(settings.defaultSearchInputMode == SearchInputMode::text);
    // While something is being edited or an overlay is up, the view is not switched underneath it.
    if (m_state.draft() || (editing && (editing->hasEditorPanel() || editing->showsOverlay())))
        return;
    // At most one switch is made per call. In the search view with applications turned off, the
    // keys view is chosen; the `else` keeps it from switching straight back when actions are off
    // too.
    if (m_state.searchView() && !settings.applicationsEnabled)
        m_state.setSearchView(false);
    else if (!m_state.searchView() && !settings.actionsEnabled)
        m_state.setSearchView(true);
}

bool DarireriController::restoreBackup()
{
    if (isQuitting())
        return false;

    DarireriConfiguration backup;
    try {
        // This first read changes no file. It supplies the hot keys to try, so that a refused key
        // is found before the stored configuration is touched.
        backup = commitsReadBackup(m_store);
    } catch (const std::exception &error) {
        m_state.setLastSaveError(std::string("恢复失败：") + error.what());
        showToast(*m_state.lastSaveError(), true);
        return false;
    }

    const std::optional<BindingHotKey> previousLauncher = hotKey ? hotKey->shortcut() : std::nullopt;
    const HotKeyMap previousBindings = bindingHotKeys ? bindingHotKeys->shortcuts() : HotKeyMap();
    // Unlike a commit, this applies the hot keys without comparing them first, so from here on
    // each failure path has to restore the previous ones.
    const HotKeyStatuses statuses = applyHotKeys(backup.settings.effectiveDarireriHotKey(), hotKeyMap(backup));
    if (statuses.launcher != HotKeyStatus::noErr || statuses.bindings != HotKeyStatus::noErr) {
        const std::int32_t status = statuses.launcher != HotKeyStatus::noErr ? statuses.launcher : statuses.bindings;
        const std::string report = restoreHotKeys(previousLauncher, previousBindings);
        m_state.setLastSaveError("恢复配置中的快捷键被占用或不可用（" + std::to_string(status) +
                                 "），当前配置已保留。" + report);
        showToast(*m_state.lastSaveError(), true);
        return false;
    }

    DarireriConfiguration restored;
    try {
        // The hot keys were registered for what was read first; a backup replaced meanwhile would put a
        // configuration in force whose hot keys nobody registered.
        if (commitsReadBackup(m_store) != backup)
            throw DarireriError::storage("备份在恢复过程中发生变化，请重新恢复。");
        restored = m_store.recoverPrevious();
    } catch (const std::exception &error) {
        const std::string description = error.what();
        const std::string report = restoreHotKeys(previousLauncher, previousBindings);
        m_state.setLastSaveError("恢复失败，当前配置已保留。" + description + report);
        showToast(*m_state.lastSaveError(), true);
        return false;
    }

    const DarireriSettings previousSettings = m_state.configuration().settings;
    setConfiguration(std::move(restored));
    applyViewSettings(previousSettings);
    m_state.setStorageProblem(std::nullopt);
    m_state.setHotKeyProblem(std::nullopt);
    m_state.setBindingHotKeyProblem(std::nullopt);
    m_state.setLastSaveError(std::nullopt);
    // The removal record belongs to the configuration just replaced; undoing it now would put an
    // old binding into the restored one.
    m_state.setLastRemoved(std::nullopt);
    m_state.setSelection(SearchSelection());
    m_state.setKeyboardSelectionVisible(false);
    m_state.setVerticalSelectedIndex(0);
    verticalScrollOrigin = QPointF();
    rebuildIndex();
    // The restored configuration may name other scan directories, so the known applications are
    // gathered again.
    scanApplications(true);
    showToast("配置已恢复，原配置文件已另存保留", false);
    return true;
}

// `directories` are the ones this scan covered, compared at the end with those configured by then.
// `refreshed` holds metadata by application identity.
void DarireriController::completeApplicationScan(std::vector<LaunchTarget> scanned,
                                                 const std::map<std::string, ApplicationMetadata> &refreshed,
                                                 const std::vector<std::string> &directories)
{
    m_state.storeApplications(std::move(scanned));
    m_state.endScan();

    DarireriConfiguration copy = m_state.configuration();
    for (const auto &[identity, entry] : refreshed) {
        // A record that cannot be saved as text would stop the save of every other one.
        if (!Text::isValidUtf8(identity))
            continue;
        // The launcher's own dates (added, last used) win; only the installation date follows the scan.
        ApplicationMetadata metadata =
            copy.applicationMetadata.contains(identity) ? copy.applicationMetadata.at(identity) : entry;
        // An application with a stored record keeps its other dates and takes only this one from
        // the scan; one seen for the first time starts from the scan's record as a whole.
        metadata.installedAt = entry.installedAt;
        copy.applicationMetadata.insert_or_assign(identity, metadata);
    }
    const auto &knownNames = ApplicationNames::knownNames();
    for (auto &[key, binding] : copy.bindings) {
        if (binding.target.kind != TargetKind::app)
            continue;
        // Only the displayed name of an application binding is updated; an identifier missing from
        // the table keeps the name it has.
        if (const auto name = knownNames.find(binding.target.bundleIdentifier.value_or(std::string()));
            name != knownNames.end())
            binding.target.name = name->second;
    }
    // A configuration that could not be read is never overwritten by a scan's bookkeeping.
    if (copy != m_state.configuration() && !m_state.storageProblem())
        commitConfiguration(std::move(copy), false);

    // Needed even after a commit: the scanned list is not part of the configuration, so the
    // commit's own comparison does not notice that it changed, and the commit may have been
    // skipped or refused.
    rebuildIndex();
    // A hidden panel is not laid out, and one covered by an overlay is left alone.
    if (panel && panel->isVisible() && !(editing && editing->showsOverlay())) {
        if (m_state.searchView())
            reloadResults();
        else
            rebuildContent();
    }
    if (editing)
        editing->reloadChoices();
    // If the scan covered X and the user added Y meanwhile, the lists differ and another scan is
    // requested.
    const bool askedAgain = m_state.takeAnotherScanRequest();
    if (askedAgain || m_state.configuration().scanDirectories != directories)
        scanApplications(true);
    // Tested after the possible rescan, so while a follow-up scan is running its own completion is
    // left to announce the end.
    if (!m_state.scanning())
        Q_EMIT applicationScanFinished();
}

} // namespace QuorvelDarireri
