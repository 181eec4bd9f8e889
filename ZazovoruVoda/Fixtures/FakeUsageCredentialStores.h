#pragma once

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/APIBalanceCredentialStoring.h"
#include "ZazovoruVoda/ServiceUsage/APIKeyAcceptance.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageCredentialStoring.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace ZazovoruVoda {

/// The items of one secret store of usage keys; the API-balance and service-usage faces of a fixture's one store
/// share them.
struct FakeUsageCredentialItems
{
    std::map<Uuid, std::string> current;
    std::map<Uuid, std::string> legacy;
    std::set<Uuid> markers;
    bool unavailable = false;
    std::mutex mutex;
};

/// The secret store of usage keys held in memory, with the keyring's rules: the current item, the earlier
/// identity's item read as a fallback until a deletion marker hides it, no overwrite of a current item, a key
/// checked by the store's rule. Answers at once on the calling thread. With `unavailable` set every operation fails
/// as a machine without a Secret Service does. Safe from any thread. A store made over items another store holds is
/// that store seen through this interface: the keys either saves are the keys both read and count.
template <class Storing, class Failure, bool (*acceptsKey)(std::string_view)>
class FakeUsageCredentialStore final : public Storing
{
public:
    FakeUsageCredentialStore() : FakeUsageCredentialStore(std::make_shared<FakeUsageCredentialItems>()) {}
    explicit FakeUsageCredentialStore(std::shared_ptr<FakeUsageCredentialItems> items)
        : current(items->current), legacy(items->legacy), markers(items->markers), unavailable(items->unavailable),
          m_items(std::move(items)), m_mutex(m_items->mutex)
    {
    }
    FakeUsageCredentialStore(const FakeUsageCredentialStore &) = delete;
    FakeUsageCredentialStore &operator=(const FakeUsageCredentialStore &) = delete;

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
    std::map<Uuid, std::string> &current;
    std::map<Uuid, std::string> &legacy;
    std::set<Uuid> &markers;
    bool &unavailable;

private:
    template <class Completion> void unlockAndFail(std::unique_lock<std::mutex> &lock, Completion &completion)
    {
        lock.unlock();
        completion(std::nullopt, Failure::credentials());
    }

    std::shared_ptr<FakeUsageCredentialItems> m_items;
    std::mutex &m_mutex;
};

/// The one fake of `APIBalanceCredentialStoring`.
using FakeAPIBalanceCredentialStore =
    FakeUsageCredentialStore<APIBalanceCredentialStoring, APIBalanceFailure, &isAcceptableAPIKey>;
/// The one fake of `ProviderUsageCredentialStoring`.
using FakeProviderUsageCredentialStore =
    FakeUsageCredentialStore<ProviderUsageCredentialStoring, ProviderUsageFailure, &isStorableUsageKey>;

} // namespace ZazovoruVoda
