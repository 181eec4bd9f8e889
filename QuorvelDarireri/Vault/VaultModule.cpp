#include "QuorvelDarireri/Vault/VaultModule.h"

#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Vault/VaultFieldEditor.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAuditLines.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchModuleOrder.h"

#include <QDebug>

namespace QuorvelDarireri {

WorkbenchModuleDescriptor VaultModule::descriptor()
{
    using ZazovoruVoda::WorkbenchRoute;
    WorkbenchModuleDescriptor made;
    made.id = "vault";
    WorkbenchModuleOrder::vault.applyTo(made);
    made.route = WorkbenchRoute::vault;
    // The page sizes its panel and its locked card from the window's height, inside the shell's page scroll.
    made.placement = WorkbenchPagePlacement::pageScroll;
    made.resetOn = WorkbenchRoute::vault;
    made.leaveOn = WorkbenchRoute::vault;
    made.leaveLockReason = QStringLiteral("离开私密资料");
    made.shutdownLockReason = QStringLiteral("退出 Quorvel");
    return made;
}

VaultModule::VaultModule(const std::filesystem::path &directory, SessionEvents *sessionEvents,
                         VaultModel::Environment environment)
    : m_sessionEvents(sessionEvents)
{
    if (!environment.protectedDataAvailable) {
        QPointer<SessionEvents> events(sessionEvents);
        // Without a session manager nothing stands in the way of the data.
        environment.protectedDataAvailable = [events] { return !events || !events->sessionLocked(); };
    }
    m_model = std::make_unique<VaultModel>(directory, std::move(environment));
    // What the start found damaged shows on the page; the log names it too, for whoever looks at a start that went
    // wrong without opening the private space.
    if (const std::optional<QString> &notice = m_model->sessionModel().errorMessage())
        qWarning().noquote() << "quorvel: private space:"
                             << QString(*notice).replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_fieldEditor = std::make_unique<VaultFieldEditor>(*m_model);
    if (sessionEvents) {
        VaultModel *model = m_model.get();
        QObject::connect(sessionEvents, &SessionEvents::sessionLockedChanged, model, [model](bool locked) {
            if (locked)
                model->sessionModel().lock(protectedDataLockReason);
        });
    }
}

VaultModule::~VaultModule() = default;

bool VaultModule::hasOpenDialog() const
{
    return m_model->sessionModel().sheet().has_value();
}

void VaultModule::resetToRoot(ZazovoruVoda::WorkbenchRoute)
{
    // Choosing the private space again goes back from the lock settings and closes a sheet that is not busy.
    if (m_model->protectionModel().showingProtection())
        m_model->protectionModel().closeProtectionSettings();
    if (m_model->sessionModel().sheet())
        m_model->sessionModel().dismissSheet();
}

std::vector<WorkbenchAuditEntry> VaultModule::auditEntries() const
{
    return {WorkbenchAuditLines::vault(m_model->sessionModel().isUnlocked())};
}

void VaultModule::observeAuditChanges(QObject *receiver, std::function<void()> changed)
{
    QObject::connect(m_model.get(), &VaultModel::changed, receiver, std::move(changed));
}

void VaultModule::lock(const QString &reason)
{
    m_model->sessionModel().lock(reason);
}

bool VaultModule::savePendingChanges()
{
    return m_model->documentsModel().savePendingChanges();
}

bool VaultModule::hasPendingPasswordChange() const
{
    return m_model->sessionModel().hasPendingPasswordChange();
}

void VaultModule::setHostWindow(QWidget *window)
{
    m_model->sessionModel().setHostWindow(window);
}

WorkbenchPrivateFieldEditor VaultModule::privateFieldEditor()
{
    VaultModel *model = m_model.get();
    VaultFieldEditor *editor = m_fieldEditor.get();
    return {[model] { return model->sessionModel().sheet().has_value(); },
            [editor](QWidget *client) { return editor->editorFor(client); }};
}

bool VaultModule::isPrivateSpaceUnlocked() const
{
    return m_model->sessionModel().isUnlocked();
}

void VaultModule::openProtectionFromSettings()
{
    // A click that raced a lock opens nothing.
    if (m_model->sessionModel().isUnlocked())
        m_model->protectionModel().openProtectionSettings(true);
}

void VaultModule::observeUnlocking(QObject *receiver, std::function<void()> changed)
{
    QObject::connect(m_model.get(), &VaultModel::changed, receiver, std::move(changed));
}

} // namespace QuorvelDarireri
