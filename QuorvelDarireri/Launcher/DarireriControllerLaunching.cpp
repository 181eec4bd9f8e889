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

bool DarireriController::panelVisible() const
{
    return panel && panel->isVisible();
}

void DarireriController::frontPanel()
{
    if (!panel)
        return;
    panel->raise();
    panel->activateWindow();
}

void DarireriController::launch(const LaunchTarget &target)
{
    // While pending the press is dropped without a word: the first launch still reports.
    if (isQuitting() || m_state.pickerActive() || m_state.launchPending())
        return;

    if (launchNeedsWebVariables(target)) {
        if (!panelVisible())
            show();
        if (!editing)
            return;
        QPointer<DarireriController> guard(this);
        editing->presentWebVariableForm(target, [guard, target](std::optional<std::string> filled) {
            if (!guard || !filled)
                return;
            LaunchTarget resolved = target;
            resolved.location = *filled;
            guard->launch(resolved);
        });
        return;
    }

    if (!darireri)
        return;
    if (isFileSystem(target.kind) && !darireri->resolver().url(target)) {
        const std::string identity = target.id();
        for (const auto &[key, binding] : editingBindings()) {
            if (binding.target.id() != identity)
                continue;
            if (!panelVisible())
                show();
            if (editing)
                editing->showBindingEditor(key, std::nullopt, std::nullopt, nullptr);
            return;
        }
        showToast("目标已移动或不可访问，请刷新列表或重新选择。", true);
        return;
    }
    startLaunch(target);
}

void DarireriController::startLaunch(const LaunchTarget &target)
{
    const LaunchRecord record{target, m_state.launchEpoch(), panelVisible()};
    m_state.beginLaunch();
    focusTransitionUntil = QDateTime::currentDateTimeUtc().addMSecs(kLaunchFocusTransitionMilliseconds);
    if (target.kind == TargetKind::shortcut || target.kind == TargetKind::shell)
        showToast("正在运行 " + target.name + "…", true);

    QFuture<void> future;
    try {
        future = darireri->launch(target, {});
    } catch (const std::exception &error) {
        // Reported like any other failure, after this call returns, as an awaited result would be.
        const std::string message = error.what();
        QTimer::singleShot(0, this, [this, record, message] { launchFailed(record, message); });
        return;
    }
    // The watcher belongs to the controller: a result arriving after it is gone reaches nothing.
    auto *watcher = new QFutureWatcher<void>(this);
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

void DarireriController::launchSucceeded(const LaunchRecord &record)
{
    // A show or hide in between made this result stale: nothing is recorded and nothing is shown.
    if (isQuitting() || m_state.launchEpoch() != record.epoch)
        return;
    m_state.endLaunch();

    if (record.target.kind == TargetKind::app && !m_state.storageProblem()) {
        DarireriConfiguration copy = m_state.configuration();
        const Date now = Date::now();
        const std::string key = record.target.id();
        const auto existing = copy.applicationMetadata.find(key);
        ApplicationMetadata metadata = existing == copy.applicationMetadata.end()
                                           ? ApplicationMetadata{now, std::nullopt, std::nullopt}
                                           : existing->second;
        metadata.lastUsedAt = now;
        copy.applicationMetadata[key] = metadata;
        // A refused or failed commit reports itself.
        commitConfiguration(std::move(copy), false);
    }

    if (!record.panelWasVisible)
        return;
    if (m_state.configuration().settings.hideOnLaunch) {
        hide(false);
        return;
    }
    focusTransitionUntil = QDateTime::currentDateTimeUtc().addMSecs(kLaunchedFocusTransitionMilliseconds);
    if (m_state.searchView())
        reloadResults();
    showToast("已打开 " + record.target.name, false);
    frontPanel();
    restoreKeyFocus();
    refrontPanelAfterLaunch(record.epoch);
}

void DarireriController::launchFailed(const LaunchRecord &record, const std::string &message)
{
    if (isQuitting() || m_state.launchEpoch() != record.epoch)
        return;
    m_state.endLaunch();
    if (!panelVisible())
        show();
    frontPanel();
    showToast(message, true);
    restoreKeyFocus();
}

void DarireriController::refrontPanelAfterLaunch(int epoch)
{
    // The opened application may take the front a moment later; the panel comes back once.
    QTimer::singleShot(kLaunchRefrontMilliseconds, this, [this, epoch] {
        if (isQuitting() || m_state.launchEpoch() != epoch || !panelVisible())
            return;
        frontPanel();
        restoreKeyFocus();
    });
}

void DarireriController::handleBindingHotKey(const std::string &key)
{
    if (isQuitting())
        return;
    if (bindingHotKeys) {
        const auto &registered = bindingHotKeys->shortcuts();
        const auto shortcut = registered.find(key);
        // An open shortcut recording takes the combination as its candidate; nothing opens.
        if (shortcut != registered.end() && workbenchShortcutRecorder &&
            workbenchShortcutRecorder->handleKey(shortcut->second))
            return;
        // A hot-key form that is recording takes the combination as if it had been typed.
        if (shortcut != registered.end() && editing && editing->recordHotKey(shortcut->second))
            return;
    }
    if (key == GlobalBindingHotKeys::workbenchKey) {
        openWorkbench(std::nullopt, std::nullopt);
        return;
    }
    if (key == GlobalBindingHotKeys::applicationsKey) {
        showApplicationsView();
        return;
    }
    // The configuration in force, never the edit draft: a draft is not yet what the keys mean.
    const auto binding = m_state.configuration().bindings.find(key);
    if (binding == m_state.configuration().bindings.end())
        return;
    if (m_state.pickerActive() || m_state.draft() ||
        (editing && (editing->hasEditorPanel() || editing->showsOverlay())))
        return;
    launch(binding->second.target);
}

void DarireriController::showApplicationsView()
{
    if (isQuitting() || m_state.pickerActive())
        return;
    if (!m_state.configuration().settings.applicationsEnabled) {
        show();
        showToast("应用面板已关闭，可在设置中重新启用。", false);
        return;
    }
    if (m_state.draft() || (editing && (editing->hasEditorPanel() || editing->showsOverlay()))) {
        show();
        showToast("请先完成当前操作后再切换应用视图。", true);
        return;
    }
    if (panelVisible() && m_state.searchView()) {
        hide(true);
        return;
    }
    show();
    enterApplicationsView(m_state.textMode());
}

} // namespace QuorvelDarireri
