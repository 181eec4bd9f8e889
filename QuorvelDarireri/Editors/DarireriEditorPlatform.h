#pragma once

#include "QuorvelDarireri/Editors/DarireriEditorHost.h"

#include "ZazovoruVoda/SpaceCleaning/FreedesktopTrash.h"

#include <memory>

namespace ZazovoruVoda {
class HTTPTransport;
class WallClock;
} // namespace ZazovoruVoda

namespace QuorvelDarireri {

class ApplicationFolders;
class ApplicationProcessProbing;
class CommandRunner;
class DarireriPanelOwner;
class FileManagerRevealing;
class TargetResolver;

/// The card host's services on this machine: the root's reader of running applications and its one file manager
/// revealer, the user's freedesktop Trash (dating what it receives on the root's wall clock) and this program's own
/// installation. Made once by the composition root and
/// kept as long as the host it serves.
class DarireriEditorPlatform
{
public:
    /// `clock` dates what the Trash receives and must outlive the platform; none: the system's clock.
    DarireriEditorPlatform(const TargetResolver &resolver, const ApplicationProcessProbing &processes,
                           FileManagerRevealing &fileManager, const ZazovoruVoda::WallClock *clock = nullptr);

    DarireriEditorServices services();

    /// The launcher's card host as the program runs it: these services, every card of the editors, and the binding
    /// forms' candidate list and target sources, whose web icons come through `iconTransport` (none fetches no
    /// icon), and the Trash dates on `clock` (none: the system's). The host keeps its platform.
    static std::unique_ptr<DarireriEditorHost>
    makeHost(DarireriPanelOwner &owner, const TargetResolver &resolver, CommandRunner &runner,
             const ApplicationProcessProbing &processes, FileManagerRevealing &fileManager,
             const ApplicationFolders &folders, std::shared_ptr<ZazovoruVoda::HTTPTransport> iconTransport = nullptr,
             const ZazovoruVoda::WallClock *clock = nullptr);

    /// This program's installation: the AppImage the runtime names, else the executable, links resolved.
    static std::string ownInstallation();

private:
    const TargetResolver &m_resolver;
    const ApplicationProcessProbing &m_processes;
    FileManagerRevealing &m_fileManager;
    ZazovoruVoda::FreedesktopTrash m_trash;
};

} // namespace QuorvelDarireri
