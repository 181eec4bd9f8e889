#pragma once

#include <QString>

namespace QuorvelDarireri {

/// One line of the function audit: where a function's data comes from, what it promises and its live state.
struct WorkbenchAuditEntry
{
    QString id;
    QString title;
    QString state;
    QString detail;
    QString summary;

    /// The settings page marks these states as good.
    bool isHealthy() const;

    friend bool operator==(const WorkbenchAuditEntry &, const WorkbenchAuditEntry &) = default;
};

} // namespace QuorvelDarireri
