#pragma once

#include "ZazovoruVoda/Foundation/Error.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// The error of every service-usage operation: checks of sources and readings, the stored document, and the
/// provider query clients. `message()` (and `errorDescription()`) is the sentence shown to the user.
class ProviderUsageFailure : public Error
{
public:
    enum class Kind {
        rateLimited,
        unavailable,
        server,
        authentication,
        invalidResponse,
        transport,
        cancelled,
        invalidConfiguration,
        credentials,
        storage,
    };

    /// The provider asked us to slow down; `retryAfter` is its requested wait in seconds, when it gave one.
    static ProviderUsageFailure rateLimited(std::optional<double> retryAfter)
    {
        return ProviderUsageFailure(Kind::rateLimited, retryAfter, {}, 0);
    }
    /// The provider explained itself; the text is shown (cut to 240 characters).
    static ProviderUsageFailure unavailable(std::string message)
    {
        return ProviderUsageFailure(Kind::unavailable, std::nullopt, std::move(message), 0);
    }
    static ProviderUsageFailure server(int statusCode)
    {
        return ProviderUsageFailure(Kind::server, std::nullopt, {}, statusCode);
    }
    static ProviderUsageFailure authentication() { return ProviderUsageFailure(Kind::authentication); }
    static ProviderUsageFailure invalidResponse() { return ProviderUsageFailure(Kind::invalidResponse); }
    static ProviderUsageFailure transport() { return ProviderUsageFailure(Kind::transport); }
    static ProviderUsageFailure cancelled() { return ProviderUsageFailure(Kind::cancelled); }
    static ProviderUsageFailure invalidConfiguration() { return ProviderUsageFailure(Kind::invalidConfiguration); }
    static ProviderUsageFailure credentials() { return ProviderUsageFailure(Kind::credentials); }
    static ProviderUsageFailure storage() { return ProviderUsageFailure(Kind::storage); }

    Kind kind() const noexcept { return m_kind; }
    /// The wait requested by `rateLimited`; none for the other cases.
    const std::optional<double> &retryAfter() const noexcept { return m_retryAfter; }
    /// The whole text carried by `unavailable` (the description shows at most 240 characters of it).
    const std::string &providerMessage() const noexcept { return m_providerMessage; }
    /// The HTTP status carried by `server`; 0 for the other cases.
    int statusCode() const noexcept { return m_statusCode; }
    /// The text shown to the user (same as `message()`).
    const std::string &errorDescription() const noexcept { return message(); }

    /// Same case with the same payload; a NaN `retryAfter` equals nothing, as a floating value never does.
    friend bool operator==(const ProviderUsageFailure &a, const ProviderUsageFailure &b)
    {
        return a.m_kind == b.m_kind && a.m_retryAfter == b.m_retryAfter && a.m_providerMessage == b.m_providerMessage &&
               a.m_statusCode == b.m_statusCode;
    }

private:
    explicit ProviderUsageFailure(Kind kind) : ProviderUsageFailure(kind, std::nullopt, {}, 0) {}
    ProviderUsageFailure(Kind kind, std::optional<double> retryAfter, std::string providerMessage, int statusCode);

    Kind m_kind;
    std::optional<double> m_retryAfter;
    std::string m_providerMessage;
    int m_statusCode;
};

} // namespace ZazovoruVoda
