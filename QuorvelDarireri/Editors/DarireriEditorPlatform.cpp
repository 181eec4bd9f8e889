#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"

#include "QuorvelDarireri/Editors/BindingForm.h"
#include "QuorvelDarireri/Editors/BindingFormSources.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFileInfo>

namespace QuorvelDarireri {

DarireriEditorPlatform::DarireriEditorPlatform(const TargetResolver &resolver, UrlOpening &folderOpener,
                                               CommandRunner &runner)
    : m_resolver(resolver), m_runner(runner), m_fileManager(QDBusConnection::sessionBus(), folderOpener),
      m_trash(ZazovoruVoda::FreedesktopTrashEnvironment::current())
{
}

std::string DarireriEditorPlatform::ownInstallation()
{
    QString path = qEnvironmentVariable("APPIMAGE");
    if (path.isEmpty())
        path = QCoreApplication::applicationFilePath();
    const QString real = QFileInfo(path).canonicalFilePath();
    return (real.isEmpty() ? path : real).toStdString();
}

DarireriEditorServices DarireriEditorPlatform::services()
{
    DarireriEditorServices services;
    const TargetResolver *resolver = &m_resolver;
    services.resolveURL = [resolver](const ZazovoruVoda::LaunchTarget &target) { return resolver->url(target); };
    services.processes = &m_processes;
    services.fileManager = &m_fileManager;
    const ZazovoruVoda::FreedesktopTrash *trash = &m_trash;
    services.moveToTrash = [trash](const std::string &path) {
        trash->moveToTrash(ZazovoruVoda::SpaceCleaningURL::fileURL(path));
    };
    services.homeDirectory = QDir::homePath().toStdString();
    services.ownInstallation = ownInstallation();
    return services;
}

BindingFormParts DarireriEditorPlatform::bindingFormParts(DarireriPanelOwner &owner)
{
    BindingFormSources::Services services;
    services.runner = &m_runner;
    const TargetResolver *resolver = &m_resolver;
    services.makeTarget = [resolver](ZazovoruVoda::TargetKind kind, const std::string &path) {
        return resolver->target(kind, path);
    };
    return BindingFormSources::parts(owner, std::move(services));
}

} // namespace QuorvelDarireri
