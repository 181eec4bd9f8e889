#pragma once

#include "QuorvelDarireri/Platform/Linux/QtKeychainUsageStore.h"

#include "ZazovoruVoda/ServiceUsage/APIBalanceCredentialStoring.h"

namespace QuorvelDarireri {

/// The DeepSeek API keys of the API-balance sources in the Secret Service. A key must pass `isAcceptableAPIKey`.
class APIBalanceKeychain final
    : public QtKeychainUsageStore<ZazovoruVoda::APIBalanceCredentialStoring, ZazovoruVoda::APIBalanceFailure>
{
public:
    static constexpr const char *kService = "local.quorvel.darireri.api-balance.v1";
    static constexpr const char *kLegacyService = "local.pelwick.darireri.api-balance.v1";

    APIBalanceKeychain();
};

} // namespace QuorvelDarireri
