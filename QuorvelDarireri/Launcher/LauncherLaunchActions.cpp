#include "QuorvelDarireri/Launcher/LauncherLaunchActions.h"

#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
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
#include <optional>
#include <utility>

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

LauncherLaunchActions::LauncherLaunchActions(const LauncherParts &parts)
    : m_launcher(parts.launcher), m_owner(parts.owner), m_state(parts.state), m_views(parts.views),
      m_services(parts.services), m_siblings(parts.siblings), m_presentation(parts.presentation),
      m_commits(parts.commits), m_searching(parts.searching), m_menus(parts.menus)
{
}

bool LauncherLaunchActions::panelVisible() const
{
    return m_views.panel && m_views.panel->isVisible();
}

void LauncherLaunchActions::frontPanel()
{
    if (!m_views.panel)
        return;
    m_views.panel->raise();
    m_views.panel->activateWindow();
}

void LauncherLaunchActions::launch(const LaunchTarget &target)
{
    LauncherState &state = m_state;
    // While pending the press is dropped without a word: the first launch still reports.
    if (m_siblings.workbenchQuitting() || state.pickerActive() || state.launchPending())
        return;

    if (launchNeedsWebVariables(target)) {
        if (!panelVisible())
            m_presentation.show();
        if (!m_views.editing)
            return;
        // The filled address goes back through the launcher's own launch, which may have gone meanwhile.
        QPointer<DarireriController> guard(&m_launcher);
        m_views.editing->presentWebVariableForm(target, [guard, target](std::optional<std::string> filled) {
            if (!guard || !filled)
                return;
            LaunchTarget resolved = target;
            resolved.location = *filled;
            guard->launch(resolved);
        });
        return;
    }

    if (!m_services.darireri)
        return;
    if (isFileSystem(target.kind) && !m_services.darireri->resolver().url(target)) {
        const std::string identity = target.id();
        for (const auto &[key, binding] : m_state.editingBindings()) {
            if (binding.target.id() != identity)
                continue;
            if (!panelVisible())
                m_presentation.show();
            if (m_views.editing)
                m_views.editing->showBindingEditor(key, std::nullopt, std::nullopt, nullptr);
            return;
        }
        m_owner.showToast("目标已移动或不可访问，请刷新列表或重新选择。", true);
        return;
    }
    startLaunch(target);
}

void LauncherLaunchActions::startLaunch(const LaunchTarget &target)
{
    LauncherState &state = m_state;
    const LaunchRecord record{target, state.launchEpoch(), panelVisible()};
    state.beginLaunch();
    m_handlerFailure.reset();
    const std::uint64_t serial = ++m_launchSerial;
    m_state.setFocusTransitionUntil(QDateTime::currentDateTimeUtc().addMSecs(kLaunchFocusTransitionMilliseconds));
    if (target.kind == TargetKind::shortcut || target.kind == TargetKind::shell)
        m_owner.showToast("正在运行 " + target.name + "…", true);

    QFuture<void> future;
    try {
        // A handler that says only later that it opened nothing (no browser set up, no program for the file
        // type) is reported as a failure at once would be, with the panel brought back to say it.
        QPointer<LauncherLaunchActions> self(this);
        future = m_services.darireri->launch(target, {}, [self, serial](const std::string &message) {
            if (self)
                self->handlerFailed(serial, message);
        });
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
    LauncherState &state = m_state;
    // A show or hide in between made this result stale: nothing is recorded and nothing is shown.
    if (m_siblings.workbenchQuitting() || state.launchEpoch() != record.epoch)
        return;
    if (std::optional<std::string> failure = std::exchange(m_handlerFailure, std::nullopt)) {
        launchFailed(record, *failure);
        return;
    }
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
        m_commits.commitConfiguration(std::move(copy), false);
    }

    if (!record.panelWasVisible)
        return;
    if (state.configuration().settings.hideOnLaunch) {
        m_presentation.hide(false);
        return;
    }
    m_state.setFocusTransitionUntil(QDateTime::currentDateTimeUtc().addMSecs(kLaunchedFocusTransitionMilliseconds));
    m_owner.showToast("已打开 " + record.target.name, false);
    frontPanel();
    m_owner.restoreKeyFocus();
    refrontPanelAfterLaunch(record.epoch);
}

void LauncherLaunchActions::launchFailed(const LaunchRecord &record, const std::string &message)
{
    if (m_siblings.workbenchQuitting() || m_state.launchEpoch() != record.epoch)
        return;
    m_state.endLaunch();
    if (!panelVisible())
        m_presentation.show();
    frontPanel();
    m_owner.showToast(message, true);
    m_owner.restoreKeyFocus();
}

void LauncherLaunchActions::handlerFailed(std::uint64_t serial, const std::string &message)
{
    if (m_siblings.workbenchQuitting())
        return;
    // Told before the launch's own result was taken: that result becomes this failure. A later launch still
    // pending keeps its own.
    if (m_state.launchPending() && serial == m_launchSerial) {
        m_handlerFailure = message;
        return;
    }
    if (!panelVisible())
        m_presentation.show();
    frontPanel();
    m_owner.showToast(message, true);
    m_owner.restoreKeyFocus();
}

void LauncherLaunchActions::refrontPanelAfterLaunch(int epoch)
{
    // The opened application may take the front a moment later; the panel comes back once.
    QTimer::singleShot(kLaunchRefrontMilliseconds, this, [this, epoch] {
        if (m_siblings.workbenchQuitting() || m_state.launchEpoch() != epoch || !panelVisible())
            return;
        frontPanel();
        m_owner.restoreKeyFocus();
    });
}

void LauncherLaunchActions::handleBindingHotKey(const std::string &key)
{
    if (m_siblings.workbenchQuitting())
        return;
    if (m_services.bindingHotKeys) {
        const auto &registered = m_services.bindingHotKeys->shortcuts();
        const auto shortcut = registered.find(key);
        // An open shortcut recording takes the combination as its candidate; nothing opens.
        if (shortcut != registered.end() && m_services.workbenchShortcutRecorder &&
            m_services.workbenchShortcutRecorder->handleKey(shortcut->second))
            return;
        // A hot-key form that is recording takes the combination as if it had been typed.
        if (shortcut != registered.end() && m_views.editing && m_views.editing->recordHotKey(shortcut->second))
            return;
    }
    if (key == GlobalBindingHotKeys::workbenchKey) {
        m_menus.openWorkbench(std::nullopt, std::nullopt);
        return;
    }
    if (key == GlobalBindingHotKeys::applicationsKey) {
        showApplicationsView();
        return;
    }
    // The configuration in force, never the edit draft: a draft is not yet what the keys mean.
    const LauncherState &state = m_state;
    const auto binding = state.configuration().bindings.find(key);
    if (binding == state.configuration().bindings.end())
        return;
    if (state.pickerActive() || state.draft() ||
        (m_views.editing && (m_views.editing->hasEditorPanel() || m_views.editing->showsOverlay())))
        return;
    m_owner.launch(binding->second.target);
}

void LauncherLaunchActions::showApplicationsView()
{
    const LauncherState &state = m_state;
    if (m_siblings.workbenchQuitting() || state.pickerActive())
        return;
    if (!state.configuration().settings.applicationsEnabled) {
        m_presentation.show();
        m_owner.showToast("应用面板已关闭，可在设置中重新启用。", false);
        return;
    }
    if (state.draft() || (m_views.editing && (m_views.editing->hasEditorPanel() || m_views.editing->showsOverlay()))) {
        m_presentation.show();
        m_owner.showToast("请先完成当前操作后再切换应用视图。", true);
        return;
    }
    if (panelVisible() && state.searchView()) {
        m_presentation.hide(true);
        return;
    }
    m_presentation.show();
    m_presentation.enterApplicationsView(state.textMode());
}

void LauncherLaunchActions::showBindingEditor(const std::string &key, std::optional<TargetKind> kind,
                                              std::optional<LaunchTarget> target)
{
    if (m_siblings.workbenchQuitting() || !m_views.editing)
        return;
    m_views.editing->showBindingEditor(key, kind, std::move(target), m_presentation.keyTileAnchor(key));
}

} // namespace QuorvelDarireri
