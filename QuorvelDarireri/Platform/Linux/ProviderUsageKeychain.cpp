#include "QuorvelDarireri/Platform/Linux/ProviderUsageKeychain.h"

#include "ZazovoruVoda/ServiceUsage/APIKeyAcceptance.h"

namespace QuorvelDarireri {

ProviderUsageKeychain::ProviderUsageKeychain()
    : QtKeychainUsageStore(kService, kLegacyService, &ZazovoruVoda::isStorableUsageKey)
{
}

} // namespace QuorvelDarireri
