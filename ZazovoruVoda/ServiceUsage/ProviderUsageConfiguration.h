#pragma once

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageKind.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageRefreshPolicy.h"

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// One traffic allowance the user watches at an outside provider. Fields are in the member-wise initializer order.
struct ProviderUsageConfiguration
{
    /// Identity of the source; keys its state and its card.
    Uuid id;
    ProviderUsageKind kind = ProviderUsageKind::iproyal;
    /// Name shown on the card.
    std::string name;
    /// The provider's order number (IPRoyal) or virtual-server id, the VEID (搬瓦工): a positive decimal number
    /// without leading zero.
    std::string resourceID;
    /// Whether the source is read automatically.
    bool enabled = true;
    ProviderUsageRefreshPolicy refreshPolicy;
    /// Key of the credential kept in the secret store; none for a source without a stored secret.
    std::optional<Uuid> credentialID;

    /// Reports the first broken rule as `ProviderUsageFailure::invalidConfiguration` and changes nothing.
    void validate() const;

    /// Decoding checks nothing beyond the layout; the document check runs `validate()`.
    static ProviderUsageConfiguration fromJson(const Json &json, const std::string &path);
    Json toJson() const;

    friend bool operator==(const ProviderUsageConfiguration &, const ProviderUsageConfiguration &) = default;
};

} // namespace ZazovoruVoda
