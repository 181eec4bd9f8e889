#include "QuorvelDarireri/Platform/Linux/QtKeychainCredential.h"

#include "ZazovoruVoda/Foundation/Text.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <memory>

namespace QuorvelDarireri {

namespace {

/// Runs a job to its end on this thread and answers its error.
QKeychain::Error runKeychainJob(QKeychain::Job &job, const QString &account)
{
    job.setAutoDelete(false);
    // Never a plain file in place of the Secret Service.
    job.setInsecureFallback(false);
    job.setKey(account);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error();
}

/// The secret of one item under `service`, none when it has none. An item whose data is empty or not UTF-8 is
/// refused: it is no key this program wrote.
std::optional<std::string> readKeychainItem(const QString &service, const QString &account)
{
    QKeychain::ReadPasswordJob job(service);
    switch (runKeychainJob(job, account)) {
    case QKeychain::NoError:
        break;
    case QKeychain::EntryNotFound:
        return std::nullopt;
    default:
        throw QtKeychainFailure("reading the secret store failed");
    }
    const QByteArray data = job.binaryData();
    const std::string secret(data.constData(), std::size_t(data.size()));
    if (secret.empty() || !ZazovoruVoda::Text::isValidUtf8(secret))
        throw QtKeychainFailure("the secret store holds no usable key");
    return secret;
}

bool keychainItemExists(const QString &service, const QString &account)
{
    QKeychain::ReadPasswordJob job(service);
    switch (runKeychainJob(job, account)) {
    case QKeychain::NoError:
        return true;
    case QKeychain::EntryNotFound:
        return false;
    default:
        throw QtKeychainFailure("reading the secret store failed");
    }
}

} // namespace

QtKeychainCredential::QtKeychainCredential(QString service, QString legacyService, QString account)
    : m_service(std::move(service)), m_legacyService(std::move(legacyService)), m_account(std::move(account))
{
}

std::optional<std::string> QtKeychainCredential::readCurrent()
{
    return readKeychainItem(m_service, m_account);
}

bool QtKeychainCredential::isLegacyDisabled()
{
    return keychainItemExists(markerService(), m_account);
}

std::optional<std::string> QtKeychainCredential::readLegacy()
{
    return readKeychainItem(m_legacyService, m_account);
}

void QtKeychainCredential::markLegacyDeleted()
{
    QKeychain::WritePasswordJob job(markerService());
    job.setBinaryData(QByteArray(1, '\x01'));
    // Writing the marker again over an earlier one is the same marker.
    if (runKeychainJob(job, m_account) != QKeychain::NoError)
        throw QtKeychainFailure("writing the deletion marker failed");
}

void QtKeychainCredential::deleteCurrent()
{
    QKeychain::DeletePasswordJob job(m_service);
    const QKeychain::Error error = runKeychainJob(job, m_account);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        throw QtKeychainFailure("deleting from the secret store failed");
}

void QtKeychainCredential::writeCurrent(const std::string &secret)
{
    QKeychain::WritePasswordJob job(m_service);
    // As text, so that the item's secret is the key's own bytes for any Secret Service client.
    job.setTextData(QString::fromStdString(secret));
    if (runKeychainJob(job, m_account) != QKeychain::NoError)
        throw QtKeychainFailure("writing the secret store failed");
}

} // namespace QuorvelDarireri
