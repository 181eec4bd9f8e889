#pragma once

#include "QuorvelDarireri/AIUsage/AIQuotaNotificationProviding.h"

#include "ZazovoruVoda/AIUsage/AIQuotaAlertEvent.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace QuorvelDarireri {

/// The quota notification service of checks, tests and benchmarks: it never reaches the desktop. It reports the
/// permission it holds, answers a request as a user answering the system prompt would (`answer` turns a permission
/// that is not determined yet), and keeps every delivered event, so a check can prove what was asked and sent. The
/// suites set what they need: a refusal, a failure, or a silence that never answers a delivery. By default
/// everything is authorized.
class FakeAIQuotaNotifications final : public AIQuotaNotificationProviding
{
public:
    void permissionStatus(std::function<void(ZazovoruVoda::AIQuotaNotificationPermission)> done) override;
    void requestPermission(std::function<void(bool granted, std::optional<QString> error)> done) override;
    void deliver(const ZazovoruVoda::AIQuotaAlertEvent &event,
                 std::function<void(std::optional<QString> error)> done) override;

    ZazovoruVoda::AIQuotaNotificationPermission permission = ZazovoruVoda::AIQuotaNotificationPermission::authorized;
    /// What a request makes of a permission that is not determined yet.
    ZazovoruVoda::AIQuotaNotificationPermission answer = ZazovoruVoda::AIQuotaNotificationPermission::authorized;
    /// When set, a permission request fails with this text and changes nothing.
    std::optional<QString> requestFailure;
    /// When set, a delivery fails with this text (and is not kept).
    std::optional<QString> failure;
    /// When true, a delivery is kept but not answered, as by a daemon that has stopped responding; its answer waits
    /// in `unanswered`, so a suite can give it late.
    bool silent = false;
    std::vector<std::function<void(std::optional<QString> error)>> unanswered;
    std::vector<ZazovoruVoda::AIQuotaAlertEvent> delivered;
    int permissionQuestions = 0;
    int permissionRequests = 0;
};

} // namespace QuorvelDarireri
