#include "QuorvelDarireri/Checks/Harness/CheckIsolatedProgram.h"

#include "QuorvelDarireri/Checks/Harness/CheckIsolatedLauncher.h"
#include "QuorvelDarireri/Fixtures/LauncherEventLoopServices.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/Startup/QuorvelApplicationRoot.h"
#include "QuorvelDarireri/WorkbenchWindow/WorkbenchWindowController.h"

#include "ZazovoruVoda/Migration/LegacyIdentityMigration.h"

namespace QuorvelDarireri {

CheckIsolatedProgram::CheckIsolatedProgram(const std::filesystem::path &root, const char *checkSwitch) : m_folder(root)
{
    QuorvelApplicationRoot::Parts parts;
    parts.launcher.arguments = {"quorvel", checkSwitch};
    useEventLoopServices(parts.launcher);
    parts.launcher.applicationSupport = root;
    parts.launcher.migrate = [](const std::filesystem::path &) {
        return ZazovoruVoda::LegacyIdentityMigration::Outcome::noLegacyData;
    };
    parts.dataDirectory = root / "Darireri";
    // Reads `m_modules` when called, not when set, so the modules have to be stored before the
    // root first asks for them.
    parts.modules = [this](const std::filesystem::path &) { return m_modules; };
    parts.siblings.workbench =
        [this](const QuorvelSiblingContext &context) -> std::unique_ptr<WorkbenchWindowControlling> {
        const auto *owner = dynamic_cast<const DarireriWorkbenchOwner *>(context.launcher().get());
        // Without a launcher behind the context there is nothing to build a workbench over, so the
        // place stays empty.
        if (owner == nullptr || owner->launcher() == nullptr)
            return nullptr;
        return makeIsolatedCheckWorkbench(*owner->launcher(), m_folder, context.modules());
    };
    m_root = std::make_unique<QuorvelApplicationRoot>(std::move(parts));
    // Possible only now, since the launcher comes from the root just made.
    prepareIsolatedCheckLauncher(m_root->launcher());
}

// Defined here because destroying `m_root` needs the complete root type, which the header only
// declares. Being the last member, the root goes first, while the folder and modules its callbacks
// use still exist.
CheckIsolatedProgram::~CheckIsolatedProgram() = default;

DarireriController &CheckIsolatedProgram::launcher()
{
    return m_root->launcher();
}

WorkbenchWindowController *CheckIsolatedProgram::attachWorkbench(WorkbenchModules modules)
{
    // Must come before the launcher is asked for its workbench, which is built over these modules.
    m_modules = std::move(modules);
    // Answers null when no workbench was made or it is of another type.
    return dynamic_cast<WorkbenchWindowController *>(launcher().ensureWorkbenchController());
}

} // namespace QuorvelDarireri
