/*
 * Carries out the settings page's synchronous actions on the launcher's configuration: changing
 * settings or the prefix, saving or removing a binding, undoing a removal and restoring the
 * backup. An action that reaches the owner first clears the owner's last save error, then makes
 * its call, then publishes an error or a status, so a failure text belongs to the call that just
 * failed. Views read a private copy of the configuration and of the application list, which
 * reload() refreshes; commits made elsewhere arrive through the same reload(), queued. The owner
 * is held weakly, so the actions test it first and change nothing without one.
 */
#include "QuorvelDarireri/WorkbenchSettingsView/WorkbenchDarireriSettingsModel.h"

#include "QuorvelDarireri/Launcher/LauncherSettingsOwner.h"

#include "ZazovoruVoda/Foundation/Text.h"
#include "ZazovoruVoda/Launcher/DarireriBindingMutation.h"
#include "ZazovoruVoda/Launcher/SearchEngine.h"

#include <QMetaObject>
#include <algorithm>
#include <exception>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr const char *settingsModelSettingsFallback = "设置未能保存，原值已保留。";
constexpr const char *settingsModelPrefixFallback = "快捷键发生冲突，原设置已保留。";
constexpr const char *settingsModelBindingFallback = "绑定未能保存，当前草稿已保留。";
constexpr const char *settingsModelUndoFallback = "未能撤销移除，原绑定已保留。";
constexpr const char *settingsModelRestoreFallback = "恢复失败，当前配置已保留。";
constexpr const char *settingsModelLauncherDraftMessage = "请先完成或取消启动器中的绑定编辑。";

KeyShortcutPrefix settingsModelPrefix(bool control, bool option, bool shift, bool command)
{
    KeyShortcutPrefix prefix;
    prefix.control = control;
    prefix.option = option;
    prefix.shift = shift;
    prefix.command = command;
    return prefix;
}

// Two empty prefixes are equal, and an empty one never equals a filled one; otherwise all four
// modifiers must agree. Ctrl+Shift against Ctrl alone differs in shift, so the answer is false.
bool settingsModelSamePrefix(const std::optional<KeyShortcutPrefix> &a, const std::optional<KeyShortcutPrefix> &b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->control == b->control && a->option == b->option && a->shift == b->shift && a->command == b->command;
}

} // namespace

// The position in this array is a contract: selectedPrefixIndex() returns it and selectPrefix()
// takes it, so a reorder changes what an index held by a view means. Four modifiers give 16
// combinations; nullopt stands for the one with none set, and dropping shift alone leaves 15.
const std::array<std::optional<KeyShortcutPrefix>, 15> &WorkbenchDarireriSettingsModel::prefixChoices()
{
    // Ctrl, Alt, Shift, Super; Shift alone would take the keys' own capitals, so it is not offered.
    static const std::array<std::optional<KeyShortcutPrefix>, 15> choices{
        std::nullopt,
        settingsModelPrefix(true, false, false, false),
        settingsModelPrefix(false, true, false, false),
        settingsModelPrefix(false, false, false, true),
        settingsModelPrefix(true, true, false, false),
        settingsModelPrefix(true, false, false, true),
        settingsModelPrefix(false, true, false, true),
        settingsModelPrefix(true, true, false, true),
        settingsModelPrefix(true, false, true, false),
        settingsModelPrefix(false, true, true, false),
        settingsModelPrefix(false, false, true, true),
        settingsModelPrefix(true, true, true, false),
        settingsModelPrefix(true, false, true, true),
        settingsModelPrefix(false, true, true, true),
        settingsModelPrefix(true, true, true, true),
    };
    return choices;
}

WorkbenchDarireriSettingsModel::WorkbenchDarireriSettingsModel(LauncherSettingsOwner *owner,
                                                               std::unique_ptr<FileChooser> chooser, QObject *parent)
    : QObject(parent), m_owner(owner), m_chooser(std::move(chooser))
{
    // The launcher's dialogs are the launcher's: its chooser comes from the services it was made over. Without
    // an owner no dialog is ever opened, so none is needed.
    if (!m_chooser && m_owner)
        m_chooser = m_owner->makeFileChooser();
    // The first load is direct, so the copies are filled before the constructor returns; only
    // later commits go through the queue.
    reload();
    if (m_owner) {
        // Every successful commit is heard, whoever made it. The reload waits for the committing call to return,
        // so it reads the configuration that commit left, not a half-applied one.
        m_observation = m_owner->whenConfigurationCommitted(this, [this] {
            QMetaObject::invokeMethod(
                this, [this] { reload(); }, Qt::QueuedConnection);
        });
    }
}

WorkbenchDarireriSettingsModel::~WorkbenchDarireriSettingsModel()
{
    // Without an owner this connection was never made, and disconnecting a default-constructed one
    // does nothing.
    QObject::disconnect(m_observation);
    // A dialog that outlives the page would otherwise keep the launcher believing a picker is up.
    if (m_pickerBusy) {
        // The count must move before cancel(): the QPointer in the dialog's callback is still set
        // while this destructor body runs, so only the newer count stops an answer given during
        // cancel() from reaching the half-destroyed model. A busy picker implies a chooser, since
        // openPicker() sets the flag only when it has one.
        ++m_pickerGeneration;
        m_chooser->cancel();
        if (m_owner)
            m_owner->setPickerActive(false);
    }
}

void WorkbenchDarireriSettingsModel::setError(std::optional<std::string> error)
{
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void WorkbenchDarireriSettingsModel::setStatus(std::optional<std::string> status)
{
    m_status = std::move(status);
    Q_EMIT statusChanged();
}

void WorkbenchDarireriSettingsModel::requestEditorClose()
{
    // A counter, not a flag, so two requests in a row (0 to 1 to 2) remain distinguishable to a
    // view that compares values.
    ++m_editorCloseRequest;
    Q_EMIT editorCloseRequestChanged();
}

void WorkbenchDarireriSettingsModel::setPickerBusy(bool busy)
{
    m_pickerBusy = busy;
    Q_EMIT pickerBusyChanged();
}

void WorkbenchDarireriSettingsModel::setRescanningApplications(bool rescanning)
{
    m_rescanningApplications = rescanning;
    Q_EMIT rescanningApplicationsChanged();
}

void WorkbenchDarireriSettingsModel::beginControllerCall()
{
    if (m_owner)
        m_owner->clearLastSaveError();
}

std::string WorkbenchDarireriSettingsModel::failureMessage(const char *fallback) const
{
    // An empty message counts as none, so the user gets the fallback rather than a blank error.
    if (m_owner)
        if (const std::optional<std::string> error = m_owner->lastSaveError(); error && !error->empty())
            return *error;
    return fallback;
}

void WorkbenchDarireriSettingsModel::reload()
{
    if (!m_owner)
        return;
    m_configuration = m_owner->configuration();
    // Slots of this signal see the new configuration next to the previous application list; the
    // list is rebuilt below and has its own signal.
    Q_EMIT configurationChanged();

    std::vector<LaunchTarget> candidates = m_owner->applicationTargets();
    candidates.insert(candidates.end(), m_configuration.addedApplications.begin(),
                      m_configuration.addedApplications.end());
    // One entry per identity; of two with the same identity the later one, the added record, stays.
    const std::vector<SearchEntry> entries = SearchEngine::entries(candidates, {}, false);
    std::vector<LaunchTarget> targets;
    targets.reserve(entries.size());
    for (const SearchEntry &entry : entries)
        targets.push_back(entry.target());
    // The sort is stable, so applications whose names compare equal keep the order the search
    // entries gave them and do not swap places between reloads of the same data.
    std::stable_sort(targets.begin(), targets.end(), [](const LaunchTarget &a, const LaunchTarget &b) {
        return Text::localizedStandardCompare(a.name, b.name) < 0;
    });
    m_applications = std::move(targets);
    // The cached search entries were built from the old list. They are dropped before the signal,
    // because a slot that searches at once would otherwise get the old applications.
    m_applicationEntries.reset();
    Q_EMIT applicationsChanged();
}

bool WorkbenchDarireriSettingsModel::applySettings(const std::function<void(DarireriSettings &)> &change)
{
    if (!m_owner)
        return false;
    beginControllerCall();
    const bool committed = m_owner->updateSettings(change);
    if (committed) {
        m_owner->rebuildContent();
        setError(std::nullopt);
    } else {
        setError(failureMessage(settingsModelSettingsFallback));
    }
    // A refusal reloads too: the signal makes views read the stored value again, so a control does
    // not go on showing the refused one.
    reload();
    return committed;
}

int WorkbenchDarireriSettingsModel::selectedPrefixIndex() const
{
    const auto &choices = prefixChoices();
    const auto &current = m_configuration.settings.directLaunchPrefix;
    for (std::size_t index = 0; index < choices.size(); ++index)
        if (settingsModelSamePrefix(choices[index], current))
            return int(index);
    // A stored prefix that is not offered lands here. Shift alone, for example, matches none of
    // the 15 and yields 0, the same index as no prefix at all.
    return 0;
}

void WorkbenchDarireriSettingsModel::selectPrefix(int index)
{
    // Index 0 is valid and commits "no prefix"; 14 is the last one accepted.
    if (!m_owner || index < 0 || index >= int(prefixChoices().size()))
        return;
    beginControllerCall();
    if (m_owner->setDirectLaunchPrefix(prefixChoices()[std::size_t(index)])) {
        m_owner->rebuildContent();
        setError(std::nullopt);
    } else {
        setError(failureMessage(settingsModelPrefixFallback));
    }
    reload();
}

// Works in three stages: refusals that touch nothing, a commit of a complete new configuration,
// then the follow-up that only a successful commit may trigger. A failure returns without a
// reload, so the views get no change signal and the editor's draft is not disturbed.
bool WorkbenchDarireriSettingsModel::saveBinding(const std::optional<KeyBinding> &binding, const std::string &key,
                                                 bool allowMove)
{
    if (!m_owner)
        return false;
    LauncherSettingsOwner &owner = *m_owner;
    if (owner.isEditingBindings()) {
        setError(std::string(settingsModelLauncherDraftMessage));
        return false;
    }

    const DarireriConfiguration &current = owner.configuration();
    DarireriConfiguration next;
    try {
        // The mutation is computed on a separate value and refuses by throwing, so at this point
        // the owner's configuration is still unchanged and the exception text can be shown as it
        // is.
        next = DarireriBindingMutation::replacing(binding, key, current, allowMove);
    } catch (const std::exception &refusal) {
        setError(std::string(refusal.what()));
        return false;
    }

    const auto previous = current.bindings.find(key);
    // Copied by value before the commit, because `previous` points into the owner's configuration,
    // which the commit may replace.
    const std::optional<KeyBinding> previousBinding =
        previous == current.bindings.end() ? std::nullopt : std::optional<KeyBinding>(previous->second);
    if (!binding && !previousBinding) {
        // Nothing to take off: a commit would only replace the record of an earlier removal, and the toast's
        // "撤销" would then bring back another key's binding.
        setError(std::nullopt);
        reload();
        return true;
    }

    // An application that neither the scan nor the added list knows, such as one picked from a
    // file, is stored along with its binding, so that it shows up in the application list. Binding
    // it later to a second key finds its identity in the added list and appends nothing.
    if (binding && binding->target.kind == TargetKind::app) {
        const std::string identity = binding->target.id();
        const auto sameIdentity = [&identity](const LaunchTarget &target) { return target.id() == identity; };
        if (std::none_of(owner.applicationTargets().begin(), owner.applicationTargets().end(), sameIdentity) &&
            std::none_of(next.addedApplications.begin(), next.addedApplications.end(), sameIdentity))
            next.addedApplications.push_back(binding->target);
    }

    const auto previousHotKey = current.bindingHotKeys.find(key);
    const std::optional<BindingHotKey> previousOwnHotKey = previousHotKey == current.bindingHotKeys.end()
                                                               ? std::nullopt
                                                               : std::optional<BindingHotKey>(previousHotKey->second);

    beginControllerCall();
    if (!owner.commitConfiguration(next, false)) {
        setError(failureMessage(settingsModelBindingFallback));
        return false;
    }
    // Recorded only after the commit succeeded, so a failed removal leaves the earlier undo record
    // in place. The key's own hot key goes along with the binding, as an undo needs both.
    if (!binding && previousBinding)
        owner.rememberRemovedBinding(key, *previousBinding, previousOwnHotKey);
    owner.rebuildContent();
    setError(std::nullopt);
    setStatus(binding ? "已保存 " + key + " 的绑定" : "已移除 " + key + " 的绑定");
    reload();
    return true;
}

void WorkbenchDarireriSettingsModel::undoLastRemoval()
{
    // With no record there is nothing to undo: saying "已撤销移除" would report a success that did not happen.
    if (!m_owner || !m_owner->hasRemovedBinding())
        return;
    beginControllerCall();
    m_owner->undoRemoval();
    reload();
    // The weak owner is tested again because reload() emitted signals, and their slots can run
    // arbitrary code.
    if (!m_owner)
        return;
    // undoRemoval() is judged by its effect: a record that is gone means the binding is back, one
    // that remains means the undo failed and can be tried again.
    if (!m_owner->hasRemovedBinding()) {
        setStatus(std::string("已撤销移除"));
        setError(std::nullopt);
    } else {
        setError(failureMessage(settingsModelUndoFallback));
    }
}

void WorkbenchDarireriSettingsModel::restoreLastValidConfiguration()
{
    if (!m_owner)
        return;
    beginControllerCall();
    if (m_owner->restoreBackup()) {
        m_owner->rebuildContent();
        setError(std::nullopt);
        setStatus(std::string("已恢复上一次有效配置"));
        reload();
    } else {
        // No reload here: the restore did not take place, so the model's copy is left as it was.
        setError(failureMessage(settingsModelRestoreFallback));
    }
}

} // namespace QuorvelDarireri
