#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <optional>

namespace ZazovoruVoda {

/// Why an API-balance query, a check of a source or reading, or the balance file failed. The message is the
/// sentence the user sees.
class APIBalanceFailure : public Error
{
public:
    enum class Kind {
        rateLimited,
        server,
        invalidConfiguration,
        invalidResponse,
        authentication,
        transport,
        storage,
        credentials,
        cancelled,
        busy,
    };

    /// The service asked to wait, optionally for `waitSeconds`. The text is the same with or without a wait.
    static APIBalanceFailure rateLimited(std::optional<double> waitSeconds = std::nullopt);
    /// The service answered with `statusCode` instead of a balance.
    static APIBalanceFailure server(int statusCode);
    static APIBalanceFailure invalidConfiguration() { return APIBalanceFailure(Kind::invalidConfiguration); }
    static APIBalanceFailure invalidResponse() { return APIBalanceFailure(Kind::invalidResponse); }
    static APIBalanceFailure authentication() { return APIBalanceFailure(Kind::authentication); }
    static APIBalanceFailure transport() { return APIBalanceFailure(Kind::transport); }
    static APIBalanceFailure storage() { return APIBalanceFailure(Kind::storage); }
    static APIBalanceFailure credentials() { return APIBalanceFailure(Kind::credentials); }
    static APIBalanceFailure cancelled() { return APIBalanceFailure(Kind::cancelled); }
    static APIBalanceFailure busy() { return APIBalanceFailure(Kind::busy); }

    Kind kind() const noexcept { return m_kind; }
    /// The wait of `rateLimited`, when the service named one.
    std::optional<double> waitSeconds() const noexcept { return m_waitSeconds; }
    /// The status code of `server` (0 for every other case).
    int statusCode() const noexcept { return m_statusCode; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    /// Same case, and for `rateLimited` both waits absent or equal, for `server` equal codes.
    friend bool operator==(const APIBalanceFailure &a, const APIBalanceFailure &b)
    {
        return a.m_kind == b.m_kind && a.m_waitSeconds == b.m_waitSeconds && a.m_statusCode == b.m_statusCode;
    }

private:
    explicit APIBalanceFailure(Kind kind, std::optional<double> waitSeconds = std::nullopt, int statusCode = 0);

    Kind m_kind;
    std::optional<double> m_waitSeconds;
    int m_statusCode;
};

} // namespace ZazovoruVoda
