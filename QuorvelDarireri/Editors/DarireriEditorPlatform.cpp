#include "QuorvelDarireri/Editors/DarireriEditorPlatform.h"

#include "QuorvelDarireri/Editors/BindingFormSources.h"
#include "QuorvelDarireri/Editors/DarireriEditorCardSetup.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace QuorvelDarireri {

namespace DarireriEditorPlatformDetail {

ZazovoruVoda::FreedesktopTrashEnvironment trashDatedOn(const ZazovoruVoda::WallClock *clock)
{
    ZazovoruVoda::FreedesktopTrashEnvironment trash = ZazovoruVoda::FreedesktopTrashEnvironment::current();
    trash.clock = clock;
    return trash;
}

} // namespace DarireriEditorPlatformDetail

DarireriEditorPlatform::DarireriEditorPlatform(const TargetResolver &resolver,
                                               const ApplicationProcessProbing &processes,
                                               FileManagerRevealing &fileManager, const ZazovoruVoda::WallClock *clock)
    : m_resolver(resolver), m_processes(processes), m_fileManager(fileManager),
      m_trash(DarireriEditorPlatformDetail::trashDatedOn(clock))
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

std::unique_ptr<DarireriEditorHost> DarireriEditorPlatform::makeHost(
    DarireriPanelOwner &owner, const TargetResolver &resolver, CommandRunner &runner,
    const ApplicationProcessProbing &processes, FileManagerRevealing &fileManager, const ApplicationFolders &folders,
    std::shared_ptr<ZazovoruVoda::HTTPTransport> iconTransport, const ZazovoruVoda::WallClock *clock)
{
    auto platform = std::make_unique<DarireriEditorPlatform>(resolver, processes, fileManager, clock);
    auto host = std::make_unique<DarireriEditorHost>(owner, platform->services());
    BindingFormSources::Services sources;
    sources.runner = &runner;
    sources.iconTransport = std::move(iconTransport);
    const TargetResolver *targets = &resolver;
    sources.makeTarget = [targets](ZazovoruVoda::TargetKind kind, const std::string &path) {
        return targets->target(kind, path);
    };
    DarireriEditorCardSetup::install(*host, folders, std::move(sources));
    host->adoptPlatform(std::move(platform));
    return host;
}

} // namespace QuorvelDarireri
