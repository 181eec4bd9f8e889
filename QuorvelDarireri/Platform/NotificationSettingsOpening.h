#pragma once

namespace QuorvelDarireri {

/// The desktop's notification settings, which the pages link to where notifications were refused. The root makes
/// the one of this desktop only where a settings program is installed; a page handed none hides its link instead of
/// offering one that opens nothing.
class NotificationSettingsOpening
{
public:
    virtual ~NotificationSettingsOpening() = default;
    /// Shows the notification page of the desktop's settings, without waiting for it.
    virtual void open() = 0;
};

} // namespace QuorvelDarireri
