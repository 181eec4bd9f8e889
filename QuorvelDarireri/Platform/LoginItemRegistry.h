#pragma once

#include <QString>

namespace QuorvelDarireri {

/// Starting the program with the user's session. On this desktop the item is an autostart entry the program writes
/// itself, so it never waits for the user's approval.
class LoginItemRegistry
{
public:
    enum class Status { notRegistered, enabled, requiresApproval };

    virtual ~LoginItemRegistry() = default;
    virtual Status status() const = 0;
    /// Registers or unregisters; false with `error` filled when the item could not be written or removed.
    virtual bool setEnabled(bool enabled, QString *error) = 0;
};

} // namespace QuorvelDarireri
