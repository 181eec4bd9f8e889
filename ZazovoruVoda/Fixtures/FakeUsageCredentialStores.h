#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceCredentialStoring.h"
#include "ZazovoruVoda/ServiceUsage/APIKeyAcceptance.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageCredentialStoring.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The secret store of usage keys held in memory, with the keyring's rules: the current item, the earlier
/// identity's item read as a fallback until a deletion marker hides it, no overwrite of a current item, a key
/// checked by the store's rule. Answers at once on the calling thread. With `unavailable` set every operation fails
/// as a machine without a Secret Service does. Safe from any thread.
template <class Storing, class Failure, bool (*acceptsKey)(std::string_view)>
class FakeUsageCredentialStore final : public Storing
{
public:
    void readSecret(const Uuid &credentialID, typename Storing::SecretCompletion completion) override
    {
        std::unique_lock lock(m_mutex);
        if (unavailable)
            return unlockAndFail(lock, completion);
        std::optional<std::string> secret;
        if (const auto found = current.find(credentialID); found != current.end())
            secret = found->second;
        else if (!markers.contains(credentialID))
            if (const auto old = legacy.find(credentialID); old != legacy.end())
                secret = old->second;
        lock.unlock();
        completion(std::move(secret), std::nullopt);
    }

    void saveSecret(const std::string &secret, const Uuid &credentialID,
                    typename Storing::DoneCompletion completion) override
    {
        std::unique_lock lock(m_mutex);
        if (unavailable || !acceptsKey(secret) || current.contains(credentialID)) {
            lock.unlock();
            return completion(Failure::credentials());
        }
        current[credentialID] = secret;
        lock.unlock();
        completion(std::nullopt);
    }

    void deleteSecret(const Uuid &credentialID, typename Storing::DoneCompletion completion) override
    {
        std::unique_lock lock(m_mutex);
        if (unavailable) {
            lock.unlock();
            return completion(Failure::credentials());
        }
        markers.insert(credentialID);
        current.erase(credentialID);
        lock.unlock();
        completion(std::nullopt);
    }

    /// The items by credential id; tests may fill them before the store is used.
    std::map<Uuid, std::string> current;
    std::map<Uuid, std::string> legacy;
    std::set<Uuid> markers;
    bool unavailable = false;

private:
    template <class Completion> void unlockAndFail(std::unique_lock<std::mutex> &lock, Completion &completion)
    {
        lock.unlock();
        completion(std::nullopt, Failure::credentials());
    }

    std::mutex m_mutex;
};

/// The one fake of `APIBalanceCredentialStoring`.
using FakeAPIBalanceCredentialStore =
    FakeUsageCredentialStore<APIBalanceCredentialStoring, APIBalanceFailure, &isAcceptableAPIKey>;
/// The one fake of `ProviderUsageCredentialStoring`.
using FakeProviderUsageCredentialStore =
    FakeUsageCredentialStore<ProviderUsageCredentialStoring, ProviderUsageFailure, &isStorableUsageKey>;

} // namespace ZazovoruVoda
