#pragma once

#include "ZazovoruVoda/Migration/LegacyCredentialStoring.h"

#include <QString>
#include <optional>
#include <stdexcept>
#include <string>

namespace QuorvelDarireri {

/// A Secret Service operation that did not give an answer the store accepts. Its text names the operation only,
/// never a service's item or its secret.
class QtKeychainFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// One credential in the Secret Service through qtkeychain: the current item, the earlier identity's item (read
/// only), and the deletion marker that hides the earlier item once the credential was deleted. qtkeychain's schema
/// keeps the service as `server`, the account as `user`, with its own label; without a Secret Service every
/// operation fails and nothing is kept anywhere else.
///
/// Every operation blocks until its job has finished, and must run on a thread with a Qt event dispatcher that runs
/// nothing else meanwhile (the stores' own thread): the job's answer arrives through that thread's main context.
/// Throws `QtKeychainFailure`.
class QtKeychainCredential final : public ZazovoruVoda::LegacyCredentialStoring
{
public:
    QtKeychainCredential(QString service, QString legacyService, QString account);

    std::optional<std::string> readCurrent() override;
    bool isLegacyDisabled() override;
    std::optional<std::string> readLegacy() override;
    void markLegacyDeleted() override;
    void deleteCurrent() override;

    /// Writes the current item, replacing one that exists (the stores read first: a save never overwrites).
    void writeCurrent(const std::string &secret);

    /// The marker's service: the current one with ".legacy-deleted".
    QString markerService() const { return m_service + QStringLiteral(".legacy-deleted"); }

private:
    QString m_service;
    QString m_legacyService;
    QString m_account;
};

} // namespace QuorvelDarireri
