#pragma once

#include "QuorvelDarireri/Platform/Linux/QtKeychainCredential.h"
#include "QuorvelDarireri/Platform/Linux/QtKeychainThread.h"

#include "ZazovoruVoda/Foundation/Uuid.h"
#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

#include <QString>
#include <memory>
#include <string>
#include <string_view>

namespace QuorvelDarireri {

/// The keyring store of one kind of usage key, over `Storing` (`APIBalanceCredentialStoring` or
/// `ProviderUsageCredentialStoring`): one item per credential id, the account the id's upper-case text, under the
/// current service; the earlier identity's service read as a fallback until the deletion marker hides it. Every
/// operation runs on the keyring thread, one at a time, and answers there; every failure, whatever the Secret Service
/// said, is `Failure::credentials()`, and nothing about it is kept or logged.
template <class Storing, class Failure> class QtKeychainUsageStore : public Storing
{
public:
    using AcceptsKey = bool (*)(std::string_view);

    QtKeychainUsageStore(const char *service, const char *legacyService, AcceptsKey acceptsKey)
        : m_service(QString::fromLatin1(service)), m_legacyService(QString::fromLatin1(legacyService)),
          m_acceptsKey(acceptsKey)
    {
    }

    const QString &service() const { return m_service; }

    void readSecret(const ZazovoruVoda::Uuid &credentialID, typename Storing::SecretCompletion completion) override
    {
        QtKeychainThread::jobs().post([this, credentialID, completion = std::move(completion)] {
            QtKeychainCredential credential = credentialFor(credentialID);
            std::optional<std::string> secret;
            try {
                secret = ZazovoruVoda::LegacyIdentityMigration::readCredential(credential);
            } catch (const std::exception &) {
                return completion(std::nullopt, Failure::credentials());
            }
            completion(std::move(secret), std::nullopt);
        });
    }

    void saveSecret(const std::string &secret, const ZazovoruVoda::Uuid &credentialID,
                    typename Storing::DoneCompletion completion) override
    {
        if (!m_acceptsKey(secret))
            return completion(Failure::credentials());
        QtKeychainThread::jobs().post([this, secret, credentialID, completion = std::move(completion)] {
            QtKeychainCredential credential = credentialFor(credentialID);
            try {
                // The Secret Service has no add-only write: a key already stored under the id stays as it is.
                if (credential.readCurrent())
                    return completion(Failure::credentials());
                credential.writeCurrent(secret);
            } catch (const std::exception &) {
                return completion(Failure::credentials());
            }
            completion(std::nullopt);
        });
    }

    void deleteSecret(const ZazovoruVoda::Uuid &credentialID, typename Storing::DoneCompletion completion) override
    {
        QtKeychainThread::jobs().post([this, credentialID, completion = std::move(completion)] {
            QtKeychainCredential credential = credentialFor(credentialID);
            try {
                ZazovoruVoda::LegacyIdentityMigration::deleteCredential(credential);
            } catch (const std::exception &) {
                return completion(Failure::credentials());
            }
            completion(std::nullopt);
        });
    }

private:
    QtKeychainCredential credentialFor(const ZazovoruVoda::Uuid &credentialID) const
    {
        return QtKeychainCredential(m_service, m_legacyService, QString::fromStdString(credentialID.text()));
    }

    QString m_service;
    QString m_legacyService;
    AcceptsKey m_acceptsKey;
};

} // namespace QuorvelDarireri
