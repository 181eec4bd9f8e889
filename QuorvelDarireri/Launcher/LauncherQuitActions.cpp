#include "QuorvelDarireri/Launcher/LauncherQuitActions.h"

#include "QuorvelDarireri/Launcher/DarireriAlert.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/LauncherParts.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Launcher/WorkbenchShortcutRecording.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/Notifications/WorkbenchNotificationRouter.h"
#include "QuorvelDarireri/Platform/UserNotificationCenter.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"

#include "ZazovoruVoda/Foundation/ProcessEndDeadline.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtDebug>
#include <algorithm>
#include <memory>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

namespace {

const QString kFailedQuitPrefix = QStringLiteral("退出前数据保存或提醒暂停未完成：");
const QString kFailedQuitNotificationIdentifier = QStringLiteral("quorvel.quit-failure");

} // namespace

LauncherQuitActions::LauncherQuitActions(const LauncherParts &parts)
    : m_launcher(parts.launcher), m_owner(parts.owner), m_state(parts.state), m_views(parts.views),
      m_services(parts.services), m_siblings(parts.siblings), m_presentation(parts.presentation),
      m_editMode(parts.editMode), m_startup(parts.startup), m_menus(parts.menus),
      m_presentQuitDraftAlert([](const DarireriAlert &alert) { return DarireriAlert::runModal(alert); }),
      m_terminateApplication([this] { terminate(); }),
      m_replyToSystemTermination([this](bool shouldTerminate) { replyToApplicationShouldTerminate(shouldTerminate); }),
      m_reportFailure([this](const QString &message, std::function<void()> delivered) {
          UserNotificationCenter *center = m_launcher.userNotifications();
          if (!center) {
              delivered();
              return;
          }
          // The process ends right after: the notification must have left it, but a desktop that does not answer
          // may not hold the end up.
          auto once = std::make_shared<std::function<void()>>(std::move(delivered));
          const auto finish = [once] {
              if (!*once)
                  return;
              const std::function<void()> call = std::move(*once);
              *once = nullptr;
              call();
          };
          QTimer::singleShot(kFailureReportDeliveryBound, &m_launcher, finish);
          center->add({kFailedQuitNotificationIdentifier, QStringLiteral("Quorvel 已退出"), message, {}},
                      [finish, guard = QPointer<DarireriController>(&m_launcher)](const std::optional<QString> &error) {
                          if (error)
                              qWarning().noquote() << "quorvel: the quit failure notification was not shown:" << *error;
                          if (guard)
                              finish();
                      });
      })
{
}

void LauncherQuitActions::setFailureReporter(
    std::function<void(const QString &message, std::function<void()> delivered)> report)
{
    m_reportFailure = std::move(report);
}

void LauncherQuitActions::setQuitDraftAlertPresenter(std::function<int(const DarireriAlert &)> present)
{
    m_presentQuitDraftAlert = std::move(present);
}

void LauncherQuitActions::setTerminateApplication(std::function<void()> terminate)
{
    m_terminateApplication = std::move(terminate);
}

void LauncherQuitActions::setReplyToSystemTermination(std::function<void(bool)> reply)
{
    m_replyToSystemTermination = std::move(reply);
}

void LauncherQuitActions::setEventLoopExit(std::function<void()> exitEventLoop)
{
    m_exitEventLoop = std::move(exitEventLoop);
}

LauncherQuitActions::TerminateReply LauncherQuitActions::applicationShouldTerminate()
{
    if (m_confirmedTerminationPermit) {
        m_confirmedTerminationPermit = false;
        return TerminateReply::now;
    }
    WorkbenchWindowControlling *workbench =
        m_siblings.workbench() ? m_siblings.workbench() : m_launcher.ensureWorkbenchController();
    if (!workbench)
        return TerminateReply::cancel;
    if (m_state.preparingUpdateRelaunch()) {
        // An accepted update relaunches without the question, but the launcher's edits are still settled.
        workbench->confirmQuit();
        if (workbench->isQuitting()) {
            m_systemTerminationPending = true;
            return TerminateReply::later;
        }
        return TerminateReply::cancel;
    }
    m_systemTerminationPending = true;
    if (workbench->requestQuit())
        return TerminateReply::later;
    m_systemTerminationPending = false;
    return TerminateReply::cancel;
}

bool LauncherQuitActions::resolveUnsavedChangesBeforeQuit()
{
    if (m_systemTermination) {
        settleUnsavedChangesWithoutAsking();
        return true;
    }
    if (WorkbenchWindowControlling *workbench = m_siblings.workbench()) {
        if (workbench->isPresentingModal() || workbench->activeWindowHasSheet()) {
            // Showing the window fronts its sheet or modal: the user finishes that first.
            workbench->show(std::nullopt, std::nullopt);
            return false;
        }
        if (!workbench->saveLockedModules()) {
            workbench->show(workbench->lockedModulePage(), std::nullopt);
            DarireriAlert alert;
            if (workbench->hasPendingLockedModuleChange()) {
                alert.message = QStringLiteral("密码更改尚未完成");
                alert.informativeText =
                    QStringLiteral("密码更改的加密资料已保留在本机。可以返回重试，或退出后在下次打开时继续恢复；"
                                   "完成后请使用新密码解锁。");
                alert.buttons = {QStringLiteral("返回重试"), QStringLiteral("退出后继续恢复")};
            } else {
                alert.message = QStringLiteral("私密资料尚未写入磁盘");
                alert.informativeText =
                    QStringLiteral("当前加密草稿仍在内存中。可以返回重试保存，或放弃本次未保存的修改并退出。");
                alert.buttons = {QStringLiteral("返回重试"), QStringLiteral("放弃未保存修改并退出")};
            }
            return m_presentQuitDraftAlert(alert) == DarireriAlert::secondButton;
        }
    }
    if (!pendingFormEdit())
        return true;

    if (DarireriPanel *panel = m_views.panel) {
        panel->show();
        panel->raise();
    }
    // A pop-up card (Wayland) closes as the question comes, and one made while it stands would cover it: it stays
    // ordered out until the answer, and the panel carries the question. A card of its own window comes forward.
    QWidget *card = m_views.editing->editorPanel();
    const bool popupCard = card && card->windowType() == Qt::Popup;
    if (!popupCard)
        m_views.editing->bringEditorForward();
    DarireriAlert alert;
    alert.message = QStringLiteral("还有未保存的修改");
    alert.informativeText = QStringLiteral("退出前可以保存，也可以返回继续编辑。");
    alert.buttons = {QStringLiteral("保存并退出"), QStringLiteral("继续编辑"), QStringLiteral("放弃并退出")};
    // The question stands above the card it is about, else above the launcher panel: both are always on top, and
    // an alert of its own would open beneath them, invisible while it holds the keys.
    card = m_views.editing->editorPanel();
    if (card && card->isVisible() && !popupCard)
        alert.over = card;
    else
        alert.over = m_views.panel;
    return handleQuitDraftResponse(m_presentQuitDraftAlert(alert));
}

void LauncherQuitActions::settleUnsavedChangesWithoutAsking()
{
    if (WorkbenchWindowControlling *workbench = m_siblings.workbench()) {
        if (!workbench->saveLockedModules())
            reportFailedQuitPreparation(
                workbench->hasPendingLockedModuleChange()
                    ? QStringLiteral("密码更改尚未完成：密码更改的加密资料已保留在本机，下次打开时继续恢复。")
                    : QStringLiteral("私密资料尚未写入磁盘：本次未保存的修改已放弃，磁盘上的私密资料保持原样。"));
    }
    // A half-finished card or binding draft is not written unseen: the stored configuration stays as it is.
    if (pendingFormEdit())
        reportFailedQuitPreparation(QStringLiteral("还有未保存的修改：启动器中未保存的修改已放弃。"));
}

bool LauncherQuitActions::pendingFormEdit() const
{
    const LauncherState &state = m_state;
    return m_views.editing->hasUnsavedChanges() ||
           (state.draft() && state.draft()->bindings != state.configuration().bindings);
}

bool LauncherQuitActions::handleQuitDraftResponse(int response)
{
    if (response == DarireriAlert::thirdButton)
        return true;
    if (response == DarireriAlert::firstButton) {
        // Each save that fails keeps its card open with its own message, and the quit is refused.
        if (m_views.editing->hasUnsavedChanges() || m_views.editing->bindingForm()) {
            if (!m_views.editing->saveForQuit())
                return false;
        }
        if (m_state.draft()) {
            m_editMode.finishBindingEdit(true);
            return !m_state.draft();
        }
        return true;
    }
    // Any other answer keeps editing; the drafts and the stored configuration stay as they are.
    if (!m_views.editing->bringEditorForward()) {
        if (DarireriPanel *panel = m_views.panel) {
            panel->show();
            panel->raise();
            panel->activateWindow();
        }
        m_owner.restoreKeyFocus();
    }
    return false;
}

void LauncherQuitActions::finishTermination()
{
    if (!m_failureReports.isEmpty() || m_deliveringReports) {
        deliverFailureReports([this] { finishTermination(); });
        return;
    }
    if (m_systemTerminationPending) {
        m_systemTerminationPending = false;
        m_replyToSystemTermination(true);
        return;
    }
    terminateWithPermit();
    // Had the termination not happened, the permit must not let a later request through unasked.
    m_confirmedTerminationPermit = false;
}

void LauncherQuitActions::cancelPendingSystemTermination()
{
    if (m_systemTermination && !m_terminated) {
        endSystemTermination();
        return;
    }
    if (!m_systemTerminationPending)
        return;
    // Cleared before the reply, so that a request is answered exactly once.
    m_systemTerminationPending = false;
    m_replyToSystemTermination(false);
}

void LauncherQuitActions::reportFailedQuitPreparation(const QString &message)
{
    qWarning().noquote() << "quorvel:" << message;
    m_failureReports.push_back(message);
}

void LauncherQuitActions::deliverFailureReports(std::function<void()> then)
{
    // One delivery at a time; whoever asks meanwhile is answered by the running one, which ends the program.
    if (m_deliveringReports)
        return;
    if (m_failureReports.isEmpty()) {
        then();
        return;
    }
    const QString message = m_failureReports.join(QLatin1Char('\n'));
    m_failureReports.clear();
    m_deliveringReports = true;
    m_reportFailure(message, [this, then = std::move(then), guard = QPointer<DarireriController>(&m_launcher)] {
        if (!guard)
            return;
        m_deliveringReports = false;
        then();
    });
}

void LauncherQuitActions::endSystemTermination()
{
    if (m_terminated)
        return;
    deliverFailureReports([this] {
        if (m_terminated)
            return;
        if (m_systemTerminationPending) {
            m_systemTerminationPending = false;
            m_terminationDeferred = true;
            m_replyToSystemTermination(true);
        }
        // The reply may be a stand-in that ends nothing: the system's request is final.
        if (!m_terminated)
            performTermination();
    });
}

void LauncherQuitActions::applicationWillTerminate()
{
    if (m_services.notificationRouter)
        m_services.notificationRouter->stop();
    if (TopEntryControlling *topEntry = m_siblings.topEntry())
        topEntry->stop();
    if (m_services.workbenchShortcutRecorder)
        m_services.workbenchShortcutRecorder->dismiss();
    if (WorkbenchWindowControlling *workbench = m_siblings.workbench())
        workbench->shutdown();
    m_services.hotKey->unregister();
    m_services.bindingHotKeys->unregisterAll();
    m_startup.removeLocalEventMonitor();
    for (const auto &observer : m_services.observers)
        QObject::disconnect(observer);
    m_services.observers.clear();
    // A toast timer still running finds a newer generation and removes nothing.
    m_presentation.cancelToastExpiry();
    m_menus.retireStatusItem();
    // Last: an update the user agreed to is finished by a program that waits for this one to end.
    m_siblings.updates().applicationWillTerminate();
}

void LauncherQuitActions::lockForProtectedDataLoss()
{
    if (WorkbenchWindowControlling *workbench = m_siblings.workbench())
        workbench->lockModules(QStringLiteral("系统受保护数据不可用"));
    m_presentation.hide(false);
}

void LauncherQuitActions::terminate()
{
    if (m_terminated)
        return;
    switch (applicationShouldTerminate()) {
    case TerminateReply::now:
        performTermination();
        break;
    case TerminateReply::later:
        m_terminationDeferred = true;
        break;
    case TerminateReply::cancel:
        break;
    }
}

void LauncherQuitActions::terminateOnSignal()
{
    if (m_terminated)
        return;
    if (!m_systemTermination) {
        m_systemTermination = true;
        m_systemTerminationStart = std::chrono::steady_clock::now();
        // A step that never answers, or a desktop that never takes the notification, may not keep the program:
        // the system asked for its end.
        QTimer::singleShot(m_systemTerminationDeadline, &m_launcher,
                           [this, seconds = double(m_systemTerminationDeadline.count()) / 1000.0] {
                               if (m_terminated)
                                   return;
                               reportFailedQuitPreparation(
                                   kFailedQuitPrefix +
                                   QStringLiteral("%1 秒内没有完成，已按系统要求退出。").arg(seconds));
                               m_deliveringReports = false;
                               endSystemTermination();
                           });
    }
    WorkbenchWindowControlling *workbench =
        m_siblings.workbench() ? m_siblings.workbench() : m_launcher.ensureWorkbenchController();
    if (!workbench) {
        endSystemTermination();
        return;
    }
    if (workbench->isQuitting()) {
        // A quit under way (the user's, an update's) goes on, but a failing step no longer keeps the program.
        workbench->confirmSystemQuit();
        return;
    }
    // The same road as an accepted update's relaunch: no question, the module preparations still run, and
    // `finishTermination` answers the pending request. A confirmation on screen is answered by this.
    m_systemTerminationPending = true;
    m_terminationDeferred = true;
    workbench->confirmSystemQuit();
    if (!m_terminated && !workbench->isQuitting())
        endSystemTermination();
}

void LauncherQuitActions::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    if (!m_terminationDeferred)
        return;
    m_terminationDeferred = false;
    if (shouldTerminate)
        performTermination();
    else if (m_sessionQuitLoop)
        m_sessionQuitLoop->quit();
}

bool LauncherQuitActions::answerSessionQuitRequest()
{
    terminate();
    if (m_terminated || !m_terminationDeferred)
        return m_terminated;
    // The session waits for the answer while the workbench confirms and prepares.
    QEventLoop loop;
    m_sessionQuitLoop = &loop;
    while (m_terminationDeferred && !m_terminated)
        loop.exec();
    m_sessionQuitLoop = nullptr;
    return m_terminated;
}

void LauncherQuitActions::terminateWithPermit()
{
    m_confirmedTerminationPermit = true;
    m_terminateApplication();
}

void LauncherQuitActions::applicationAboutToQuit()
{
    if (m_terminated)
        return;
    m_terminated = true;
    applicationWillTerminate();
}

void LauncherQuitActions::performTermination()
{
    if (m_terminated)
        return;
    m_terminated = true;
    applicationWillTerminate();
    if (m_sessionQuitLoop)
        m_sessionQuitLoop->quit();
    if (m_exitEventLoop) {
        m_exitEventLoop();
        return;
    }
    if (m_systemTermination) {
        // What follows the loop waits for the modules' workers; one blocked for good must not keep the process
        // (and with it the single-instance socket) beyond what the system was promised. The modules have saved
        // by now: ending without destructors loses nothing stored.
        const auto now = std::chrono::steady_clock::now();
        ZazovoruVoda::ProcessEndDeadline::arm(
            std::max(m_systemTerminationStart + m_systemTerminationDeadline, now + kShutdownGrace), 0,
            "Quorvel：退出时仍有后台任务没有结束，已按系统要求直接退出。\n");
    }
    QCoreApplication::exit(0);
}

} // namespace QuorvelDarireri
