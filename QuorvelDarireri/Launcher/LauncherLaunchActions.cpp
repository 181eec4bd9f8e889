#include "QuorvelDarireri/Launcher/LauncherLaunchActions.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/WorkbenchShortcutRecording.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/TargetDarireri.h"

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Launcher/ApplicationMetadata.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Launcher/WebURLTemplate.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

constexpr int kLaunchFocusTransitionMilliseconds = 400;
constexpr int kLaunchedFocusTransitionMilliseconds = 300;
constexpr int kLaunchRefrontMilliseconds = 150;

/// True when the target is a web address template that still asks for values. A template that does not parse
/// goes on to the launcher, which reports it.
bool launchNeedsWebVariables(const LaunchTarget &target)
{
    if (target.kind != TargetKind::web)
        return false;
    try {
        return !WebURLTemplate(target.location).variables().empty();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

LauncherLaunchActions::LauncherLaunchActions(DarireriController &launcher) : m_launcher(launcher) {}

bool LauncherLaunchActions::panelVisible() const
{
    return m_launcher.panel && m_launcher.panel->isVisible();
}

void LauncherLaunchActions::frontPanel()
{
    if (!m_launcher.panel)
        return;
    m_launcher.panel->raise();
    m_launcher.panel->activateWindow();
}

void LauncherLaunchActions::launch(const LaunchTarget &target)
{
    LauncherState &state = m_launcher.state();
    // While pending the press is dropped without a word: the first launch still reports.
    if (m_launcher.isQuitting() || state.pickerActive() || state.launchPending())
        return;

    if (launchNeedsWebVariables(target)) {
        if (!panelVisible())
            m_launcher.show();
        if (!m_launcher.editing)
            return;
        // The filled address goes back through the launcher's own launch, which may have gone meanwhile.
        QPointer<DarireriController> guard(&m_launcher);
        m_launcher.editing->presentWebVariableForm(target, [guard, target](std::optional<std::string> filled) {
            if (!guard || !filled)
                return;
            LaunchTarget resolved = target;
            resolved.location = *filled;
            guard->launch(resolved);
        });
        return;
    }

    if (!m_launcher.darireri)
        return;
    if (isFileSystem(target.kind) && !m_launcher.darireri->resolver().url(target)) {
        const std::string identity = target.id();
        for (const auto &[key, binding] : m_launcher.editingBindings()) {
            if (binding.target.id() != identity)
                continue;
            if (!panelVisible())
                m_launcher.show();
            if (m_launcher.editing)
                m_launcher.editing->showBindingEditor(key, std::nullopt, std::nullopt, nullptr);
            return;
        }
        m_launcher.showToast("目标已移动或不可访问，请刷新列表或重新选择。", true);
        return;
    }
    startLaunch(target);
}

void LauncherLaunchActions::startLaunch(const LaunchTarget &target)
{
    LauncherState &state = m_launcher.state();
    const LaunchRecord record{target, state.launchEpoch(), panelVisible()};
    state.beginLaunch();
    m_launcher.state().setFocusTransitionUntil(
        QDateTime::currentDateTimeUtc().addMSecs(kLaunchFocusTransitionMilliseconds));
    if (target.kind == TargetKind::shortcut || target.kind == TargetKind::shell)
        m_launcher.showToast("正在运行 " + target.name + "…", true);

    QFuture<void> future;
    try {
        future = m_launcher.darireri->launch(target, {});
    } catch (const std::exception &error) {
        // Reported like any other failure, after this call returns, as an awaited result would be.
        const std::string message = error.what();
        QTimer::singleShot(0, this, [this, record, message] { launchFailed(record, message); });
        return;
    }
    // The watcher belongs to the launcher, whose children show what is still running; a result arriving after
    // these actions are gone reaches nothing.
    auto *watcher = new QFutureWatcher<void>(&m_launcher);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, record] {
        watcher->deleteLater();
        try {
            watcher->future().waitForFinished();
        } catch (const DarireriError &error) {
            launchFailed(record, error.message());
            return;
        } catch (const std::exception &error) {
            launchFailed(record, error.what());
            return;
        }
        launchSucceeded(record);
    });
    watcher->setFuture(future);
}

void LauncherLaunchActions::launchSucceeded(const LaunchRecord &record)
{
    LauncherState &state = m_launcher.state();
    // A show or hide in between made this result stale: nothing is recorded and nothing is shown.
    if (m_launcher.isQuitting() || state.launchEpoch() != record.epoch)
        return;
    state.endLaunch();

    if (record.target.kind == TargetKind::app && !state.storageProblem()) {
        DarireriConfiguration copy = state.configuration();
        const Date now = Date::now();
        const std::string key = record.target.id();
        const auto existing = copy.applicationMetadata.find(key);
        ApplicationMetadata metadata = existing == copy.applicationMetadata.end()
                                           ? ApplicationMetadata{now, std::nullopt, std::nullopt}
                                           : existing->second;
        metadata.lastUsedAt = now;
        copy.applicationMetadata[key] = metadata;
        // A refused or failed commit reports itself.
        m_launcher.commitConfiguration(std::move(copy), false);
    }

    if (!record.panelWasVisible)
        return;
    if (state.configuration().settings.hideOnLaunch) {
        m_launcher.presentationActions().hide(false);
        return;
    }
    m_launcher.state().setFocusTransitionUntil(
        QDateTime::currentDateTimeUtc().addMSecs(kLaunchedFocusTransitionMilliseconds));
    if (state.searchView())
        m_launcher.searchActions().reloadResults();
    m_launcher.showToast("已打开 " + record.target.name, false);
    frontPanel();
    m_launcher.restoreKeyFocus();
    refrontPanelAfterLaunch(record.epoch);
}

void LauncherLaunchActions::launchFailed(const LaunchRecord &record, const std::string &message)
{
    if (m_launcher.isQuitting() || m_launcher.state().launchEpoch() != record.epoch)
        return;
    m_launcher.state().endLaunch();
    if (!panelVisible())
        m_launcher.show();
    frontPanel();
    m_launcher.showToast(message, true);
    m_launcher.restoreKeyFocus();
}

void LauncherLaunchActions::refrontPanelAfterLaunch(int epoch)
{
    // The opened application may take the front a moment later; the panel comes back once.
    QTimer::singleShot(kLaunchRefrontMilliseconds, this, [this, epoch] {
        if (m_launcher.isQuitting() || m_launcher.state().launchEpoch() != epoch || !panelVisible())
            return;
        frontPanel();
        m_launcher.restoreKeyFocus();
    });
}

void LauncherLaunchActions::handleBindingHotKey(const std::string &key)
{
    if (m_launcher.isQuitting())
        return;
    if (m_launcher.bindingHotKeys) {
        const auto &registered = m_launcher.bindingHotKeys->shortcuts();
        const auto shortcut = registered.find(key);
        // An open shortcut recording takes the combination as its candidate; nothing opens.
        if (shortcut != registered.end() && m_launcher.workbenchShortcutRecorder &&
            m_launcher.workbenchShortcutRecorder->handleKey(shortcut->second))
            return;
        // A hot-key form that is recording takes the combination as if it had been typed.
        if (shortcut != registered.end() && m_launcher.editing && m_launcher.editing->recordHotKey(shortcut->second))
            return;
    }
    if (key == GlobalBindingHotKeys::workbenchKey) {
        m_launcher.menuActions().openWorkbench(std::nullopt, std::nullopt);
        return;
    }
    if (key == GlobalBindingHotKeys::applicationsKey) {
        m_launcher.launchActions().showApplicationsView();
        return;
    }
    // The configuration in force, never the edit draft: a draft is not yet what the keys mean.
    const LauncherState &state = m_launcher.state();
    const auto binding = state.configuration().bindings.find(key);
    if (binding == state.configuration().bindings.end())
        return;
    if (state.pickerActive() || state.draft() ||
        (m_launcher.editing && (m_launcher.editing->hasEditorPanel() || m_launcher.editing->showsOverlay())))
        return;
    m_launcher.launch(binding->second.target);
}

void LauncherLaunchActions::showApplicationsView()
{
    const LauncherState &state = m_launcher.state();
    if (m_launcher.isQuitting() || state.pickerActive())
        return;
    if (!state.configuration().settings.applicationsEnabled) {
        m_launcher.show();
        m_launcher.showToast("应用面板已关闭，可在设置中重新启用。", false);
        return;
    }
    if (state.draft() ||
        (m_launcher.editing && (m_launcher.editing->hasEditorPanel() || m_launcher.editing->showsOverlay()))) {
        m_launcher.show();
        m_launcher.showToast("请先完成当前操作后再切换应用视图。", true);
        return;
    }
    if (panelVisible() && state.searchView()) {
        m_launcher.presentationActions().hide(true);
        return;
    }
    m_launcher.show();
    m_launcher.presentationActions().enterApplicationsView(state.textMode());
}

void LauncherLaunchActions::showBindingEditor(const std::string &key, std::optional<TargetKind> kind,
                                              std::optional<LaunchTarget> target)
{
    if (m_launcher.isQuitting() || !m_launcher.editing)
        return;
    m_launcher.editing->showBindingEditor(key, kind, std::move(target),
                                          m_launcher.presentationActions().keyTileAnchor(key));
}

} // namespace QuorvelDarireri
