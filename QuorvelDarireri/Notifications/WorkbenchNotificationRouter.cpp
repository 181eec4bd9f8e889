#include "QuorvelDarireri/Notifications/WorkbenchNotificationRouter.h"

#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/Notifications/NotificationNames.h"
#include "QuorvelDarireri/Notifications/NotificationRouteOwner.h"
#include "QuorvelDarireri/Notifications/NotificationRouteWorkbench.h"
#include "QuorvelDarireri/Notifications/QuorvelNotificationDelegate.h"
#include "QuorvelDarireri/Platform/DesktopWindowFacts.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"

#include <QGuiApplication>

namespace QuorvelDarireri {
namespace {

using ZazovoruVoda::QuorvelNotificationTarget;
using ZazovoruVoda::WorkbenchRoute;

WorkbenchRoute pageOf(QuorvelNotificationTarget::Kind kind)
{
    switch (kind) {
    case QuorvelNotificationTarget::Kind::reminder:
        return WorkbenchRoute::calendar;
    case QuorvelNotificationTarget::Kind::ai:
        return WorkbenchRoute::ai;
    case QuorvelNotificationTarget::Kind::networkBudget:
        return WorkbenchRoute::network;
    case QuorvelNotificationTarget::Kind::thermal:
    case QuorvelNotificationTarget::Kind::device:
        return WorkbenchRoute::device;
    }
    return WorkbenchRoute::overview;
}

/// The launcher's own editors come first: they are brought forward in the launcher panel.
bool launcherBlocks(const NotificationRouteOwner &owner)
{
    return owner.pickerActive() || owner.hasEditorPanel() || owner.showsOverlay() || owner.pendingFormEdit();
}

bool workbenchBlocks(const NotificationRouteWorkbench &workbench)
{
    return workbench.isPresentingModal() || workbench.activeWindowHasSheet() || workbench.confirmingQuit() ||
           workbench.calendarEditorOpen() || workbench.aiDialogShown() || workbench.aiHasUnsavedPriceChanges() ||
           workbench.usageHasTransientState();
}

} // namespace

WorkbenchNotificationRouter::WorkbenchNotificationRouter(OwnerLookup owner, NotificationCenter &center,
                                                         NotificationDetailRequests &details,
                                                         const DesktopWindowFacts *windowFacts,
                                                         std::unique_ptr<RetryTimer> retryTimer, QObject *parent)
    : QObject(parent), m_owner(std::move(owner)), m_center(center), m_details(details), m_windowFacts(windowFacts),
      m_retry(std::move(retryTimer))
{
    m_observer = m_center.observe(NotificationNames::activated, this, [this](const QVariantMap &userInfo) {
        if (const auto target = QuorvelNotificationDelegate::target(userInfo))
            handle(*target);
    });
}

WorkbenchNotificationRouter::~WorkbenchNotificationRouter()
{
    endRetry();
}

bool WorkbenchNotificationRouter::isRetrying() const
{
    return m_retry && m_retry->isActive();
}

void WorkbenchNotificationRouter::handle(const QuorvelNotificationTarget &target)
{
    NotificationRouteOwner *owner = m_owner ? m_owner() : nullptr;
    if (owner == nullptr || owner->isQuitting())
        return;
    m_pending = target;
    if (route(target, *owner, m_details, true)) {
        m_pending.reset();
        endRetry();
        return;
    }
    if (!isRetrying())
        startRetry();
}

bool WorkbenchNotificationRouter::route(const QuorvelNotificationTarget &target, NotificationRouteOwner &owner,
                                        NotificationDetailRequests &details, bool announce)
{
    if (owner.isQuitting())
        return true;
    NotificationRouteWorkbench &workbench = owner.workbench();
    workbench.removeStalePresentations();

    const bool inLauncher = launcherBlocks(owner);
    if (inLauncher || workbenchBlocks(workbench)) {
        if (!announce)
            return false;
        if (inLauncher)
            owner.show();
        else
            workbench.showWindow();
        workbench.setToast(blockedMessage);
        return false;
    }

    const WorkbenchRoute page = pageOf(target.kind());
    owner.openWorkbench(page);
    if (workbench.route() != page)
        return false;

    switch (target.kind()) {
    case QuorvelNotificationTarget::Kind::reminder: {
        workbench.setCalendarShowSources(false);
        const auto &reminderID = target.reminderID();
        if (reminderID && workbench.beginEditingLocalReminder(*reminderID))
            break;
        workbench.setToast(workbench.calendarHasStorageError() ? reminderStorageMessage : reminderMissingMessage);
        break;
    }
    case QuorvelNotificationTarget::Kind::ai:
        workbench.clearSelectedUsageSource();
        if (const auto provider = target.provider()) {
            workbench.navigateAI(*provider);
        } else {
            workbench.resetAINavigation();
            workbench.setToast(aiProviderMissingMessage);
        }
        break;
    case QuorvelNotificationTarget::Kind::networkBudget:
        workbench.setToast(networkBudgetMessage);
        details.requestBudget(workbench.deviceStatusModel());
        break;
    case QuorvelNotificationTarget::Kind::thermal:
        workbench.setDeviceDetail(ZazovoruVoda::DeviceCardID::thermal);
        break;
    case QuorvelNotificationTarget::Kind::device:
        workbench.setDeviceDetail(std::nullopt);
        workbench.setToast(deviceMessage);
        break;
    }
    return true;
}

void WorkbenchNotificationRouter::stop()
{
    endRetry();
    m_pending.reset();
    if (m_observer) {
        QObject::disconnect(m_observer);
        m_observer = {};
    }
}

void WorkbenchNotificationRouter::startRetry()
{
    if (m_retry)
        m_retry->start([this] { retryTick(); });
}

void WorkbenchNotificationRouter::endRetry()
{
    if (m_retry)
        m_retry->stop();
}

void WorkbenchNotificationRouter::retryTick()
{
    NotificationRouteOwner *owner = m_owner ? m_owner() : nullptr;
    if (owner == nullptr) {
        endRetry();
        return;
    }
    if (owner->isQuitting()) {
        m_pending.reset();
        endRetry();
        return;
    }
    if (!m_pending) {
        endRetry();
        return;
    }
    if (m_windowFacts ? m_windowFacts->isApplicationActive()
                      : QGuiApplication::applicationState() == Qt::ApplicationActive) {
        // A copy: routing may post notifications that replace the waiting target.
        const QuorvelNotificationTarget target = *m_pending;
        if (route(target, *owner, m_details, false)) {
            m_pending.reset();
            endRetry();
        }
    }
}

} // namespace QuorvelDarireri
