/*
 * Hands the shared keychain store its two service names and the check that a key must pass.
 */
#include "QuorvelDarireri/Platform/Linux/APIBalanceKeychain.h"

#include "ZazovoruVoda/ServiceUsage/APIKeyAcceptance.h"

namespace QuorvelDarireri {

APIBalanceKeychain::APIBalanceKeychain()
    : QtKeychainUsageStore(kService, kLegacyService, &ZazovoruVoda::isAcceptableAPIKey)
{
}

} // namespace QuorvelDarireri
