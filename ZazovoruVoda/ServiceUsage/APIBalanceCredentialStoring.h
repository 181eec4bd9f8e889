#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceFailure.h"

#include <functional>
#include <optional>
#include <string>

namespace ZazovoruVoda {

/// Keeps the API keys of API-balance sources, one secret-store item per credential id; implemented by the
/// application over the Secret Service, called by the API-balance model. Every request answers once through its
/// completion, on the implementation's own executor; a failure is always `APIBalanceFailure::credentials`.
class APIBalanceCredentialStoring
{
public:
    /// The key (none when no key is stored for the id), or the failure.
    using SecretCompletion =
        std::function<void(std::optional<std::string> secret, std::optional<APIBalanceFailure> failure)>;
    /// None on success, else the failure.
    using DoneCompletion = std::function<void(std::optional<APIBalanceFailure> failure)>;

    virtual ~APIBalanceCredentialStoring() = default;

    /// The current key; the earlier identity's key while it is not marked deleted.
    virtual void readSecret(const Uuid &credentialID, SecretCompletion completion) = 0;
    /// Adds a new item; fails when the id already has one (the stored key stays) or the key breaks
    /// `isAcceptableAPIKey`.
    virtual void saveSecret(const std::string &secret, const Uuid &credentialID, DoneCompletion completion) = 0;
    /// Marks the earlier identity's key deleted, then deletes the current one; succeeds when nothing was stored.
    virtual void deleteSecret(const Uuid &credentialID, DoneCompletion completion) = 0;
};

} // namespace ZazovoruVoda
