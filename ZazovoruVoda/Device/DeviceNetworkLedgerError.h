#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

namespace ZazovoruVoda {

/// The one error of the network and traffic ledger checks. It does not say which rule failed.
class DeviceNetworkLedgerError : public Error
{
public:
    enum class Kind {
        /// A date, a covered time, an interval count, a day key or the archive is out of bounds.
        invalidFields,
    };

    static DeviceNetworkLedgerError invalidFields() { return DeviceNetworkLedgerError(Kind::invalidFields); }

    Kind kind() const noexcept { return m_kind; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    friend bool operator==(const DeviceNetworkLedgerError &a, const DeviceNetworkLedgerError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    explicit DeviceNetworkLedgerError(Kind kind);

    Kind m_kind;
};

} // namespace ZazovoruVoda
