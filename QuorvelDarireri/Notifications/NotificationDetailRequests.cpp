#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"

#include "QuorvelDarireri/Notifications/NotificationNames.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"

namespace QuorvelDarireri {

NotificationDetailRequests::NotificationDetailRequests(NotificationCenter &center) : m_center(center) {}

void NotificationDetailRequests::requestBudget(QObject *deviceModel)
{
    m_pendingBudgetDevice = deviceModel;
    m_center.post(NotificationNames::openBudget, {{NotificationNames::objectKey, QVariant::fromValue(deviceModel)}});
}

bool NotificationDetailRequests::consumeBudget(const QObject *deviceModel)
{
    if (deviceModel == nullptr || m_pendingBudgetDevice.data() != deviceModel)
        return false;
    m_pendingBudgetDevice.clear();
    return true;
}

} // namespace QuorvelDarireri
