/*
 * Answers permission questions, requests and deliveries from fields a suite sets, calling back
 * before returning unless a delivery is silent. A request can change the stored permission that
 * later questions report, while deliveries never consult it.
 */
#include "QuorvelDarireri/Fixtures/FakeAIQuotaNotifications.h"

#include <utility>

namespace QuorvelDarireri {

using ZazovoruVoda::AIQuotaNotificationPermission;

void FakeAIQuotaNotifications::permissionStatus(std::function<void(AIQuotaNotificationPermission)> done)
{
    ++permissionQuestions;
    done(permission);
}

void FakeAIQuotaNotifications::requestPermission(std::function<void(bool granted, std::optional<QString> error)> done)
{
    ++permissionRequests;
    if (requestFailure) {
        done(false, requestFailure);
        return;
    }
    // A denied permission stays denied, however often it is requested.
    if (permission == AIQuotaNotificationPermission::notDetermined)
        permission = answer;
    done(permission == AIQuotaNotificationPermission::authorized, std::nullopt);
}

void FakeAIQuotaNotifications::deliver(const ZazovoruVoda::AIQuotaAlertEvent &event,
                                       std::function<void(std::optional<QString> error)> done)
{
    if (failure) {
        done(failure);
        return;
    }
    // Recorded before the answer, so the callback already finds the event here.
    delivered.push_back(event);
    if (silent)
        unanswered.push_back(std::move(done));
    else
        done(std::nullopt);
}

} // namespace QuorvelDarireri
