#pragma once

#include "QuorvelDarireri/Platform/Linux/QtKeychainUsageStore.h"

#include "ZazovoruVoda/ServiceUsage/ProviderUsageCredentialStoring.h"

namespace QuorvelDarireri {

/// The KiwiVM keys of the service-usage sources in the Secret Service. A key must pass `isStorableUsageKey`.
class ProviderUsageKeychain final
    : public QtKeychainUsageStore<ZazovoruVoda::ProviderUsageCredentialStoring, ZazovoruVoda::ProviderUsageFailure>
{
public:
    static constexpr const char *kService = "local.quorvel.darireri.provider-usage.v1";
    static constexpr const char *kLegacyService = "local.pelwick.darireri.provider-usage.v1";

    ProviderUsageKeychain();
};

} // namespace QuorvelDarireri
