#pragma once

#include <optional>
#include <string>

namespace ZazovoruVoda {

/// One credential kept in the secret store under both identities: the current item, and the earlier identity's
/// item that serves as a fallback until it is marked deleted. The application implements it over the Secret
/// Service, once per credential service. Every operation may throw the store's error.
class LegacyCredentialStoring
{
public:
    virtual ~LegacyCredentialStoring() = default;

    /// The current identity's credential, or none when there is no item.
    virtual std::optional<std::string> readCurrent() = 0;
    /// True once the earlier identity's credential was marked deleted, so it must no longer be read.
    virtual bool isLegacyDisabled() = 0;
    /// The earlier identity's credential, or none when there is no item.
    virtual std::optional<std::string> readLegacy() = 0;
    /// Marks the earlier identity's credential as deleted.
    virtual void markLegacyDeleted() = 0;
    /// Deletes the current identity's credential.
    virtual void deleteCurrent() = 0;
};

} // namespace ZazovoruVoda
