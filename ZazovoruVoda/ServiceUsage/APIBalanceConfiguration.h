#pragma once

#include "ZazovoruVoda/Foundation/Date.h"
#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceProvider.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

namespace APIBalanceDates {
/// True when the date's offset from 1970-01-01 00:00:00 UTC is a finite number and not negative: the only dates
/// the balance records accept.
bool isFiniteSince1970(Date date);
} // namespace APIBalanceDates

/// One watched prepaid API account. The API key is never part of it: `credentialID` names the secret-store item
/// that holds the key. `id` and `provider` are fixed when the source is created.
class APIBalanceConfiguration
{
public:
    APIBalanceConfiguration(Uuid id, APIBalanceProvider provider, std::string name, std::optional<Uuid> credentialID,
                            Date createdAt, bool enabled);

    const Uuid &id() const { return m_id; }
    APIBalanceProvider provider() const { return m_provider; }

    /// The user's name for the source, as entered (not trimmed).
    std::string name;
    std::optional<Uuid> credentialID;
    Date createdAt;
    /// The source is refreshed and shown.
    bool enabled = true;

    /// Throws `APIBalanceFailure::invalidConfiguration` unless the trimmed name is not empty, the name has at most
    /// 80 characters and no control or format scalar, and `createdAt` is finite and not before 1970.
    void validate() const;

    /// Strict: every key but `credentialID` is required; an unknown provider fails.
    static APIBalanceConfiguration fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const APIBalanceConfiguration &, const APIBalanceConfiguration &) = default;

private:
    Uuid m_id;
    APIBalanceProvider m_provider;
};

} // namespace ZazovoruVoda
