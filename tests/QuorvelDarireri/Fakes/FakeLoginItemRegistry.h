#pragma once

#include "QuorvelDarireri/Platform/LoginItemRegistry.h"

#include <vector>

namespace QuorvelDarireri {

/// A login item in memory: reports `current`, records each request, and fails with `failure` when one is set.
class FakeLoginItemRegistry final : public LoginItemRegistry
{
public:
    Status status() const override
    {
        ++statusReads;
        return current;
    }
    bool setEnabled(bool enabled, QString *error) override
    {
        requests.push_back(enabled);
        if (!failure.isEmpty()) {
            if (error)
                *error = failure;
            return false;
        }
        current = enabled ? (needsApproval ? Status::requiresApproval : Status::enabled) : Status::notRegistered;
        return true;
    }

    Status current = Status::notRegistered;
    /// A successful registration waits for approval.
    bool needsApproval = false;
    QString failure;
    std::vector<bool> requests;
    mutable int statusReads = 0;
};

} // namespace QuorvelDarireri
