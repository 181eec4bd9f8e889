#include "QuorvelDarireri/WorkbenchModal/WorkbenchModalCoordinator.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <QMetaObject>
#include <QTimer>
#include <iterator>

namespace QuorvelDarireri {

namespace {

const QString kQuitPreparationFailurePrefix = QStringLiteral("退出前数据保存或提醒暂停未完成：");

QString workbenchQuitHandOffTimeoutMessage(std::chrono::milliseconds timeout)
{
    const auto count = timeout.count();
    const QString duration =
        count % 1000 == 0 ? QStringLiteral("%1 秒").arg(count / 1000) : QStringLiteral("%1 毫秒").arg(count);
    return QStringLiteral("更新组件在 %1内没有确认撤回未同意的安装。").arg(duration);
}

} // namespace

bool WorkbenchAppModel::requestQuit()
{
    if (m_quitting)
        return true;
    revealWindowIfSet();
    if (hostWindowHasSheet && hostWindowHasSheet()) {
        if (frontSheet)
            frontSheet();
        return false;
    }
    if (m_modals->isPresenting()) {
        m_modals->requestDismissTopmost();
        m_modals->removeStalePresentations();
        if (m_modals->isPresenting())
            return false;
    }
    setConfirmingQuit(true);
    // The question is a sheet of the workbench window, which the launcher panel would stand above.
    if (m_owner)
        m_owner->hidePanel();
    return true;
}

void WorkbenchAppModel::confirmQuit()
{
    if (m_quitting || !m_owner)
        return;
    if (!m_owner->resolveUnsavedChangesBeforeQuit()) {
        setConfirmingQuit(false);
        return;
    }
    m_quitting = true;
    Q_EMIT quitStateChangedSignal();
    announce();
    for (const WorkbenchModuleRegistration &registration : m_modules)
        if (registration.module && registration.capabilities.quitFreezing)
            registration.capabilities.quitFreezing->freezeForQuit();

    // The preparation starts from the event loop, as its own run: the confirmation's caller returns first, and
    // every answer that belongs to an earlier run is recognised by its generation.
    m_quitPreparationRunning = true;
    ++m_quitGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_quitGeneration] {
            if (m_quitPreparationRunning && m_quitGeneration == generation)
                runQuitPreparation(0);
        },
        Qt::QueuedConnection);
}

void WorkbenchAppModel::confirmSystemQuit()
{
    if (!m_owner)
        return;
    m_systemQuit = true;
    if (m_quitting)
        return;
    // A dialog left open (an editor, the status message of an earlier failed quit) would refuse the quit forever:
    // invalidating closes it without saving, the state it shows stays where it was stored.
    m_modals->invalidateAll();
    setMessage(std::nullopt);
    confirmQuit();
    if (!m_quitting)
        m_systemQuit = false;
}

void WorkbenchAppModel::quitStateChanged()
{
    if (!m_confirmingQuit && !m_quitting && m_owner)
        m_owner->cancelPendingSystemTermination();
}

void WorkbenchAppModel::awaitQuitPreparation(std::function<void()> done)
{
    if (!done)
        return;
    if (!m_quitPreparationRunning) {
        done();
        return;
    }
    m_quitPreparationWaiters.push_back(std::move(done));
}

void WorkbenchAppModel::shutdown()
{
    bool modalsInvalidated = false;
    const auto invalidateModals = [this, &modalsInvalidated] {
        if (!modalsInvalidated)
            m_modals->invalidateAll();
        modalsInvalidated = true;
    };
    for (const WorkbenchModuleRegistration *step : modulesIn(&WorkbenchModuleDescriptor::shutdown)) {
        if (*step->descriptor.shutdown > kWorkbenchShutdownModalsPlace)
            invalidateModals();
        if (step->descriptor.shutdownLockReason) {
            if (step->capabilities.locking)
                step->capabilities.locking->lock(*step->descriptor.shutdownLockReason);
        } else {
            step->module->shutdown();
        }
    }
    invalidateModals();
}

std::function<void(std::optional<QString>)> WorkbenchAppModel::quitStepAnswer(std::size_t next)
{
    auto answered = std::make_shared<bool>(false);
    return [self = QPointer<WorkbenchAppModel>(this), generation = m_quitGeneration, next,
            answered](std::optional<QString> error) {
        // A step answers once; a second answer (or the time-out racing a late completion) changes nothing.
        if (*answered || !self)
            return;
        *answered = true;
        QMetaObject::invokeMethod(
            self,
            [self, generation, next, error = std::move(error)] {
                if (!self || !self->m_quitPreparationRunning || self->m_quitGeneration != generation)
                    return;
                if (!error) {
                    self->runQuitPreparation(next);
                } else if (self->m_systemQuit && self->m_owner) {
                    // The system ends the program whatever a step answers: the failure is told and the remaining
                    // modules still prepare.
                    self->m_owner->reportFailedQuitPreparation(kQuitPreparationFailurePrefix + *error);
                    if (self && self->m_quitPreparationRunning && self->m_quitGeneration == generation)
                        self->runQuitPreparation(next);
                } else {
                    self->recoverFromFailedQuitPreparation(*error);
                }
            },
            Qt::QueuedConnection);
    };
}

void WorkbenchAppModel::runQuitPreparation(std::size_t step)
{
    if (!m_quitPreparationRunning)
        return;
    // The launcher went away under the quit: nobody is left to terminate or to tell, so the run just ends.
    if (!m_owner) {
        endQuitPreparation();
        return;
    }
    // The modules are prepared one after the other; the update hand-off follows the last of them.
    const std::vector<const WorkbenchModuleRegistration *> steps =
        modulesIn(&WorkbenchModuleDescriptor::quitPreparation);
    const std::size_t updateHandOffStep = steps.size();
    const std::size_t finishStep = updateHandOffStep + 1;
    if (step < updateHandOffStep) {
        steps[step]->module->prepareForQuit(quitStepAnswer(step + 1));
        return;
    }
    if (step == updateHandOffStep && !m_owner->preparingUpdateRelaunch()) {
        // An update controller that never answers must not hold the quit forever: after the time-out the hand-off
        // counts as a failed step, everything resumes and the user is told.
        std::function<void(std::optional<QString>)> answer = quitStepAnswer(finishStep);
        const QString timeoutMessage = workbenchQuitHandOffTimeoutMessage(m_environment.updateHandOffTimeout);
        QTimer::singleShot(m_environment.updateHandOffTimeout, this,
                           [answer, timeoutMessage] { answer(timeoutMessage); });
        m_owner->prepareUpdateForTermination([answer] { answer(std::nullopt); });
        return;
    }
    setConfirmingQuit(false);
    const QPointer<WorkbenchAppModel> self(this);
    m_owner->finishTermination();
    if (self)
        endQuitPreparation();
}

void WorkbenchAppModel::recoverFromFailedQuitPreparation(const QString &error)
{
    // Every module resumes after a failed quit, also those whose preparation never ran, so none is left
    // half-stopped.
    for (const WorkbenchModuleRegistration *module : modulesIn(&WorkbenchModuleDescriptor::quitRecovery))
        module->module->resumeAfterCancelledQuit();
    m_quitting = false;
    Q_EMIT quitStateChangedSignal();
    announce();
    setConfirmingQuit(false);
    setMessage(kQuitPreparationFailurePrefix + error);
    endQuitPreparation();
}

void WorkbenchAppModel::endQuitPreparation()
{
    m_quitPreparationRunning = false;
    m_systemQuit = false;
    // Answers still on their way belong to a finished run and are ignored.
    ++m_quitGeneration;
    std::vector<std::function<void()>> waiters = std::move(m_quitPreparationWaiters);
    m_quitPreparationWaiters.clear();
    for (std::function<void()> &waiter : waiters)
        waiter();
}

} // namespace QuorvelDarireri
