/*
 * Works out which global hot keys the configuration asks for, registers them with the launcher and
 * binding services, and puts an earlier set back on request. Applying takes the launcher
 * combination first and the bindings second, with one status for each. Restoring releases both
 * services, then registers again, going key by key when the whole set is refused, and writes
 * problems to the state. The read side relies on what the services report as registered, not on
 * what the configuration wishes. Either service may be null; it then counts as having nothing
 * registered, and registering with it is no failure.
 */
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

// A controller made without hot-key services (a self-check host without a display) has nothing registered.
std::optional<BindingHotKey> hotKeysRegisteredLauncher(const DarireriController &controller)
{
    return controller.hotKey ? controller.hotKey->shortcut() : std::nullopt;
}

DarireriController::HotKeyMap hotKeysRegisteredBindings(const DarireriController &controller)
{
    return controller.bindingHotKeys ? controller.bindingHotKeys->shortcuts() : DarireriController::HotKeyMap();
}

} // namespace

DarireriController::HotKeyMap DarireriController::hotKeyMap(const DarireriConfiguration &configuration)
{
    HotKeyMap map = configuration.effectiveBindingHotKeys();
    const DarireriSettings &settings = configuration.settings;
    // These two entries come from the settings alone. Whatever the configuration's map holds under
    // the names is dropped first, so a disabled applications view or an unset combination leaves
    // no entry behind.
    map.erase(GlobalBindingHotKeys::applicationsKey);
    map.erase(GlobalBindingHotKeys::workbenchKey);
    if (settings.applicationsEnabled && settings.applicationViewHotKey)
        map[GlobalBindingHotKeys::applicationsKey] = *settings.applicationViewHotKey;
    if (settings.workbenchHotKey)
        map[GlobalBindingHotKeys::workbenchKey] = *settings.workbenchHotKey;
    return map;
}

// The pair holds the launcher's status, then the bindings'. When the launcher combination is
// refused the call ends early: the bindings are already released and not tried again, so the
// second noErr does not mean that they are live.
DarireriController::HotKeyStatuses DarireriController::applyHotKeys(const std::optional<BindingHotKey> &launcher,
                                                                    const HotKeyMap &bindings)
{
    // Set as soon as a launcher combination is asked for, before its registration is known to
    // succeed. An empty launcher leaves the flag as it was.
    if (launcher)
        m_state.setHotKeysStarted(true);
    if (launcher != hotKeysRegisteredLauncher(*this)) {
        // The binding keys go first, so that a new launcher combination that one of them held can be taken.
        if (bindingHotKeys)
            bindingHotKeys->unregisterAll();
        if (hotKey)
            hotKey->unregister();
        if (launcher && hotKey) {
            const std::int32_t status = hotKey->registerHotKey(*launcher);
            if (status != HotKeyStatus::noErr)
                return {status, HotKeyStatus::noErr};
        }
    }
    const std::int32_t status = bindingHotKeys ? bindingHotKeys->registerHotKeys(bindings) : HotKeyStatus::noErr;
    return {HotKeyStatus::noErr, status};
}

std::string DarireriController::restoreHotKeys(const std::optional<BindingHotKey> &launcher, const HotKeyMap &bindings)
{
    // When both services already report the wanted combinations, nothing is released and the
    // problem texts in the state stay untouched.
    if (hotKeysRegisteredLauncher(*this) == launcher && hotKeysRegisteredBindings(*this) == bindings)
        return {};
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
            m_state.setHotKeyProblem("原呼出快捷键暂时无法恢复（" + std::to_string(status) +
                                     "），可从菜单栏重新设置。");
            collect(*m_state.hotKeyProblem());
        }
    }
    // The whole set is tried first. Only a refusal leads to single attempts, and if these all
    // succeed no problem is reported.
    if (bindingHotKeys && bindingHotKeys->registerHotKeys(bindings) != HotKeyStatus::noErr) {
        const std::map<std::string, std::int32_t> failures = registerBindingHotKeysIndividually(bindings);
        if (!failures.empty()) {
            m_state.setBindingHotKeyProblem("以下原快捷键暂时无法恢复：" + hotKeyFailureList(failures) +
                                            "。其他可用快捷键已恢复，请重新设置。");
            collect(*m_state.bindingHotKeyProblem());
        }
    }
    return report;
}

// Registers as many of the wanted combinations as the service accepts and returns the refused ones
// with their statuses. If nothing is live, A, B and C are wanted and B is refused, the sets tried
// are none, {A}, {A, B} and {A, C}, and the result holds B alone.
std::map<std::string, std::int32_t> DarireriController::registerBindingHotKeysIndividually(const HotKeyMap &wanted)
{
    std::map<std::string, std::int32_t> failures;
    if (!bindingHotKeys)
        return failures;

    HotKeyMap working;
    // Only combinations that are live and wanted unchanged are kept. A key whose combination
    // differs is left out here and tried again below.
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
        // Each attempt passes the complete set, the accepted combinations plus one. A refused
        // attempt leaves the working set as it was, so the next key does not carry the refused one
        // along.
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

// Entries follow the map's key order. A key named A with status 5 becomes "A 键（5）", and the two
// reserved keys get their own titles.
std::string DarireriController::hotKeyFailureList(const std::map<std::string, std::int32_t> &failures)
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

// Gives the prefix only if it describes what is registered for each binding without a hot key of
// its own. A binding for which the prefix yields no shortcut must have nothing registered, and one
// with a shortcut must be registered with exactly that; a single mismatch gives no prefix.
std::optional<KeyShortcutPrefix> DarireriController::activeDirectLaunchPrefix() const
{
    const std::optional<KeyShortcutPrefix> &prefix = m_state.configuration().settings.directLaunchPrefix;
    if (!prefix)
        return std::nullopt;
    const HotKeyMap registered = hotKeysRegisteredBindings(*this);
    for (const auto &[key, binding] : m_state.configuration().bindings) {
        if (m_state.configuration().bindingHotKeys.contains(key))
            continue;
        const auto found = registered.find(key);
        const std::optional<BindingHotKey> expected = prefix->shortcut(key);
        const bool matches = found == registered.end() ? !expected : (expected && *expected == found->second);
        if (!matches)
            return std::nullopt;
    }
    return prefix;
}

// Reads the registered combination rather than the setting, so a combination that is not live
// gives no text.
std::optional<std::string> DarireriController::applicationViewHotKeyText() const
{
    const HotKeyMap registered = hotKeysRegisteredBindings(*this);
    const auto found = registered.find(GlobalBindingHotKeys::applicationsKey);
    if (found == registered.end())
        return std::nullopt;
    return found->second.title();
}

} // namespace QuorvelDarireri
