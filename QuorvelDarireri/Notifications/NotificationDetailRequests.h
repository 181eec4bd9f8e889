#pragma once

#include <QObject>
#include <QPointer>

namespace QuorvelDarireri {

class NotificationCenter;

/// Requests from a clicked notification to the page that opens it: which device status model should open its
/// traffic-budget form. The model is held weakly; one instance is shared by the router and the network page.
class NotificationDetailRequests
{
public:
    explicit NotificationDetailRequests(NotificationCenter &center);

    /// Remembers `deviceModel` and posts "local.quorvel.notification.open-budget" with it as the object.
    void requestBudget(QObject *deviceModel);
    /// True, once, when the remembered model is `deviceModel`; the request is then used up.
    bool consumeBudget(const QObject *deviceModel);
    QObject *pendingBudgetDevice() const { return m_pendingBudgetDevice.data(); }

private:
    NotificationCenter &m_center;
    QPointer<QObject> m_pendingBudgetDevice;
};

} // namespace QuorvelDarireri
