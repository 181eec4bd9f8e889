#pragma once

#include "QuorvelDarireri/Platform/NotificationSettingsOpening.h"

namespace QuorvelDarireri {

/// Counts the openings of the notification settings in the desktop's place.
class FakeNotificationSettings final : public NotificationSettingsOpening
{
public:
    void open() override { ++opens; }

    int opens = 0;
};

} // namespace QuorvelDarireri
