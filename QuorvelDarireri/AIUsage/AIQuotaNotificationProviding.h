#pragma once

#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvent.h"
#include "ZazovoruVoda/AIUsage/AIQuotaNotificationPermission.h"

#include <QString>
#include <functional>
#include <optional>

namespace QuorvelDarireri {

/// How the AI usage model reaches the user's notifications: the permission, asking for it, and posting one quota
/// alert. Every operation answers at most once, on the main thread, possibly before it returns.
class AIQuotaNotificationProviding
{
public:
    virtual ~AIQuotaNotificationProviding() = default;

    /// Never answers `unknown`.
    virtual void permissionStatus(std::function<void(ZazovoruVoda::AIQuotaNotificationPermission)> done) = 0;
    /// `granted`, or the service's error text.
    virtual void requestPermission(std::function<void(bool granted, std::optional<QString> error)> done) = 0;
    /// Posts the alert; answers none once the service accepted it, else the service's error text.
    virtual void deliver(const ZazovoruVoda::AIQuotaAlertEvent &event,
                         std::function<void(std::optional<QString> error)> done) = 0;
    /// Calls `changed` on the main thread whenever the permission may have changed without being asked (a
    /// notification service appeared or went away), until the provider goes; a later call replaces the earlier
    /// one. By default the permission never changes by itself.
    virtual void watchPermission(std::function<void()> changed) { (void)changed; }
};

} // namespace QuorvelDarireri
