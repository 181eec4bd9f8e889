#pragma once

#include "QuorvelDarireri/Fakes/NotificationDaemonMock.h"
#include "QuorvelDarireri/Notifications/NotificationNames.h"
#include "QuorvelDarireri/Notifications/QuorvelNotificationDelegate.h"
#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <memory>
#include <vector>

namespace QuorvelDarireri::TestSupport {

/// The desktop's notifications for real: python3-dbusmock's notification server on the test session's bus, the
/// program's notification centre on it, and the delegate that turns a click into the target it names, collected in
/// `activations`.
class DesktopNotificationsTest : public testing::Test
{
protected:
    NotificationDaemonMock daemon;
    std::unique_ptr<FreedesktopNotificationCenter> notifications;
    NotificationCenter center;
    std::unique_ptr<QuorvelNotificationDelegate> delegate;
    std::vector<ZazovoruVoda::QuorvelNotificationTarget> activations;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(daemon.start());
        notifications = std::make_unique<FreedesktopNotificationCenter>(QDBusConnection::sessionBus(), "Quorvel");
        delegate = std::make_unique<QuorvelNotificationDelegate>(center);
        delegate->install(*notifications);
        center.observe(NotificationNames::activated, &center, [this](const QVariantMap &userInfo) {
            if (auto target = QuorvelNotificationDelegate::target(userInfo))
                activations.push_back(*target);
        });
    }

    void TearDown() override
    {
        delegate.reset();
        notifications.reset();
        daemon.stop();
    }
};

} // namespace QuorvelDarireri::TestSupport
