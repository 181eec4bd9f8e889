/*
 * Connects the updater to the platform services and recognises installs that the user can update
 * in place. The factory from entryPointUpdatesFactory fills the controller's options, among them a
 * second factory that builds the engine when the controller asks for it. settleInterruptedUpdate
 * stands apart from that path and cleans up at start, using the same cache folder as the engine.
 * reportShownUpdateDialog only watches the dialog from a timer.
 */
#include "QuorvelDarireri/Startup/UpdateComposition.h"

#include "QuorvelDarireri/Platform/BundleInfo.h"
#include "QuorvelDarireri/Platform/Linux/FlockUpdateClaims.h"
#include "QuorvelDarireri/Platform/Linux/PosixUpdateFinisherOperations.h"
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"
#include "QuorvelDarireri/Platform/UrlOpening.h"
#include "QuorvelDarireri/Startup/PlatformServices.h"
#include "QuorvelDarireri/Startup/QuorvelApplicationRoot.h"
#include "QuorvelDarireri/Updates/AppUpdateController.h"
#include "QuorvelDarireri/Updates/PrefixUpdateEngine.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchLauncherOwner.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace QuorvelDarireri {

namespace {

// The kernel's machine name, such as "x86_64"; empty when uname fails.
std::string machineArchitecture()
{
    struct utsname names
    {
    };
    if (uname(&names) != 0)
        return {};
    return names.machine;
}

std::filesystem::path updateCacheFolder()
{
    // A variable that is set but empty is passed on as an empty string, distinct from an unset
    // one, and cacheFolder decides what that means. The engine and the cleanup at start both come
    // through here, so they look in the same place.
    return PrefixUpdateEngine::cacheFolder(qEnvironmentVariableIsSet("XDG_CACHE_HOME")
                                               ? std::optional(qEnvironmentVariable("XDG_CACHE_HOME").toStdString())
                                               : std::nullopt,
                                           QDir::homePath().toStdString());
}

} // namespace

// Works upwards from the real file: /home/u/.local/lib/quorvel/app gives /home/u/.local. The same
// layout under /usr, owned by root, gives none for an ordinary user.
std::optional<std::filesystem::path> perUserPrefixOf(const std::filesystem::path &executable)
{
    std::error_code error;
    // Links are resolved first, so a program started through a link elsewhere is judged by where
    // it really lies; a file that does not exist gives none.
    const std::filesystem::path resolved = std::filesystem::canonical(executable, error);
    if (error)
        return std::nullopt;
    const std::filesystem::path tree = resolved.parent_path();
    const std::filesystem::path lib = tree.parent_path();
    if (tree.filename() != "quorvel" || lib.filename() != "lib")
        return std::nullopt;
    struct stat facts
    {
    };
    if (lstat(tree.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != getuid())
        return std::nullopt;
    // Owning the tree is not enough: creating or renaming entries beside it needs write permission
    // on lib itself. access() tests the real user, the same one getuid() names.
    if (lstat(lib.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != getuid() ||
        access(lib.c_str(), W_OK) != 0)
        return std::nullopt;
    return lib.parent_path();
}

std::function<std::unique_ptr<AppUpdateControlling>(const QuorvelSiblingContext &)>
entryPointUpdatesFactory(const BundleInfo &bundle, PlatformServices &services, bool installationFailed)
{
    // The bundle and the services are held by reference, here and in the engine factory below, so
    // both must outlive this function object and the controllers it makes.
    return [&bundle, &services,
            installationFailed](const QuorvelSiblingContext &context) -> std::unique_ptr<AppUpdateControlling> {
        // The launcher's narrow side does nothing once the launcher is gone.
        const std::shared_ptr<WorkbenchLauncherOwner> launcher = context.launcher();
        const std::filesystem::path program = services.launchProgram();
        const UpdatePlatform platform = services.updatePlatform();

        AppUpdateController::Options options;
        options.clock = platform.clock;
        // The callbacks share ownership of the launcher's narrow side, so it stays valid for as
        // long as the controller may call them; the null test covers a context made without one.
        options.owner.bringWorkbenchForward = [launcher] {
            if (launcher)
                launcher->openWorkbench(std::nullopt);
        };
        options.owner.setPreparingUpdateRelaunch = [launcher](bool preparing) {
            if (launcher)
                launcher->setPreparingUpdateRelaunch(preparing);
        };
        options.sources.session = &services.sessionEvents();
        options.sources.monitors = platform.networkPathMonitors;
        options.sources.activations = [](QObject *receiver, std::function<void()> becameActive) {
            // With the receiver as context object, Qt drops the connection when the receiver is
            // destroyed. Changes to other states, such as inactive, are ignored. The application
            // object must already exist here.
            QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, receiver,
                             [becameActive = std::move(becameActive)](Qt::ApplicationState state) {
                                 if (state == Qt::ApplicationActive)
                                     becameActive();
                             });
        };
        options.links = &services.urlOpener();
        options.installationFailed = installationFailed;
        // No installer means the package manager owns the files, so the controller gets a notice
        // to show instead.
        if (!platform.installer)
            options.installNotice = PrefixUpdateEngine::kPackageManagedNotice;
        UserDefaults &defaults = services.standardDefaults();
        // Runs when the controller calls it, after this function may have returned, so the
        // launcher, program path and platform pointers are captured by value. The engine is given
        // its controller by reference.
        options.engineFactory = [&bundle, &defaults, launcher, program,
                                 platform](AppUpdateController &controller) -> std::unique_ptr<AppUpdateEngine> {
            PrefixUpdateEngine::Options engine;
            engine.installer = platform.installer;
            engine.claims = platform.claims;
            engine.information = bundle.info;
            engine.architecture = machineArchitecture();
            engine.cacheFolder = updateCacheFolder();
            engine.transfer = platform.transfer;
            engine.archive = platform.archive;
            engine.defaults = &defaults;
            engine.terminate = [launcher] {
                if (launcher)
                    launcher->terminate();
            };
            engine.program = program;
            engine.processID = getpid();
            engine.startDetached = [](const std::filesystem::path &finisher,
                                      const std::vector<std::string> &arguments) {
                // The caller learns only whether the finisher was started, not how it ended.
                return PosixUpdateFinisherOperations::start(finisher, arguments).has_value();
            };
            return std::make_unique<PrefixUpdateEngine>(controller, std::move(engine));
        };
        return std::make_unique<AppUpdateController>(defaults, bundle.info, std::move(options));
    };
}

// The download cleanup comes before the prefix test, so it also runs for installs without a
// per-user prefix; only the work beside the program tree needs one.
void settleInterruptedUpdate(const std::filesystem::path &executable)
{
    const FlockUpdateClaims claims;
    PrefixUpdateEngine::removeAbandonedDownloads(updateCacheFolder(), claims);
    const auto prefix = perUserPrefixOf(executable);
    if (!prefix)
        return;
    PrefixUpdateInstaller installer(*prefix);
    // A damaged journal is the only outcome told to the user; the others pass silently.
    if (installer.settle() == PrefixUpdateInstaller::Settlement::journalDamaged)
        std::fputs("Quorvel：上次更新留下的记录无法读取，已另存备查；程序文件未作改动。\n", stderr);
}

void reportShownUpdateDialog()
{
    const QString report = qEnvironmentVariable("QUORVEL_UPDATE_REPORT");
    if (report.isEmpty())
        return;
    // Owned by the application, so the application object must exist before this is called, and
    // the polling ends with it.
    auto *poll = new QTimer(qApp);
    poll->setInterval(100);
    // The dialog fills in over a few turns: what it shows is written again each time it changes.
    auto written = std::make_shared<QStringList>();
    QObject::connect(poll, &QTimer::timeout, poll, [report, written] {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (widget->objectName() != QLatin1String("updates-dialog") || !widget->isVisible())
                continue;
            QStringList shown;
            // Labels hidden inside the dialog and empty ones are left out. Two remaining labels
            // "A" and "B" are written as "A" and "B", each on its own line with a line break at
            // the end.
            for (const QLabel *label : widget->findChildren<QLabel *>())
                if (label->isVisibleTo(widget) && !label->text().isEmpty())
                    shown << label->text();
            if (shown == *written)
                return;
            // QSaveFile writes to a temporary file and puts it in place on commit, so a reader
            // outside the process does not meet a half-written report.
            QSaveFile file(report);
            if (file.open(QIODevice::WriteOnly)) {
                file.write((shown.join(u'\n') + u'\n').toUtf8());
                // The texts are remembered only after a successful commit, so a failed write is
                // tried again at the next tick, 100 milliseconds later.
                if (file.commit())
                    *written = shown;
            }
            // The first visible dialog settles this tick; other widgets are not looked at.
            return;
        }
    });
    poll->start();
}

} // namespace QuorvelDarireri
