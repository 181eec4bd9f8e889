#include "QuorvelDarireri/Vault/VaultModel.h"

#include <time.h>

namespace QuorvelDarireri {

namespace {

double monotonicSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

} // namespace

QString vaultSheetRawValue(VaultSheet sheet)
{
    switch (sheet) {
    case VaultSheet::setup:
        return QStringLiteral("setup");
    case VaultSheet::password:
        return QStringLiteral("password");
    case VaultSheet::passwordHint:
        return QStringLiteral("passwordHint");
    case VaultSheet::touchIDDefault:
        return QStringLiteral("touchIDDefault");
    case VaultSheet::backup:
        return QStringLiteral("backup");
    case VaultSheet::restore:
        return QStringLiteral("restore");
    }
    return {};
}

VaultModel::VaultModel(const std::filesystem::path &folder, Environment environment, QObject *parent)
    : QObject(parent), m_environment(std::move(environment))
{
    if (!m_environment.uptime)
        m_environment.uptime = &monotonicSeconds;
    if (!m_environment.schedule)
        m_environment.schedule = VaultClipboard::timerSchedule();
    if (!m_environment.protectedDataAvailable)
        m_environment.protectedDataAvailable = [] { return true; };
    Q_ASSERT(m_environment.biometrics && m_environment.clipboard && m_environment.panels && m_environment.fileSystem);

    m_session = std::make_unique<VaultSessionModel>(*this, folder, m_environment);
    m_documents = std::make_unique<VaultDocumentsModel>(*this);
    m_protection = std::make_unique<VaultProtectionModel>(*this, folder);
    m_backup = std::make_unique<VaultBackupModel>(*this);
    connect(m_session.get(), &VaultSessionModel::changed, this, &VaultModel::changed);
    connect(m_documents.get(), &VaultDocumentsModel::changed, this, &VaultModel::changed);
    connect(m_protection.get(), &VaultProtectionModel::changed, this, &VaultModel::changed);
    connect(m_backup.get(), &VaultBackupModel::changed, this, &VaultModel::changed);

    // A password change a crash interrupted is finished, and the vault found, before the preferences and hints
    // are read against it.
    m_session->start();
    m_protection->start();
    m_session->startWatching();
}

VaultModel::~VaultModel()
{
    // The session goes first: a lock or an answer never finds the texts' model gone before it.
    m_session.reset();
    m_backup.reset();
    m_protection.reset();
    m_documents.reset();
}

} // namespace QuorvelDarireri
