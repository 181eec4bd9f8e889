#include "QuorvelDarireri/Launcher/DarireriController.h"

#include "QuorvelDarireri/DesignKit/ButtonCursorPolicy.h"
#include "QuorvelDarireri/DesignKit/PaintedLooks.h"
#include "QuorvelDarireri/DesignKit/Palette.h"
#include "QuorvelDarireri/DesignKit/WorkbenchStockWidgetLook.h"
#include "QuorvelDarireri/Editors/ScanDirectoriesCard.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/DarireriControllerEnvironment.h"
#include "QuorvelDarireri/Launcher/DarireriFallbackServices.h"
#include "QuorvelDarireri/Launcher/DarireriRouteOwner.h"
#include "QuorvelDarireri/Launcher/DarireriWorkbenchOwner.h"
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"
#include "QuorvelDarireri/Launcher/LauncherSiblingSlots.h"
#include "QuorvelDarireri/Launcher/TopEntryControlling.h"
#include "QuorvelDarireri/Launcher/WorkbenchShortcutRecording.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriEditing.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"
#include "QuorvelDarireri/NativeViews/IconCache.h"
#include "QuorvelDarireri/NativeViews/IconLoader.h"
#include "QuorvelDarireri/NativeViews/IconWarmup.h"
#include "QuorvelDarireri/NativeViews/KeyTile.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"
#include "QuorvelDarireri/Notifications/NotificationDetailRequests.h"
#include "QuorvelDarireri/Notifications/NotificationRouteOwner.h"
#include "QuorvelDarireri/Notifications/QuorvelNotificationDelegate.h"
#include "QuorvelDarireri/Notifications/WorkbenchNotificationRouter.h"
#include "QuorvelDarireri/Platform/FileChooser.h"
#include "QuorvelDarireri/Platform/NotificationCenter.h"
#include "QuorvelDarireri/Platform/RetryTimer.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/SystemServices/TargetDarireri.h"
#include "QuorvelDarireri/SystemServices/TargetResolver.h"
#include "QuorvelDarireri/Updates/AppUpdateControlling.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Migration/RunningApplicationProbing.h"
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

DarireriController::DarireriController(const DarireriControllerEnvironment &environment,
                                       std::optional<std::filesystem::path> dataDirectory, QObject *parent)
    : QObject(parent),
      // The operation areas are handed the siblings as they are made, before this body runs.
      m_ownSiblings(environment.siblings ? nullptr
                                         : std::make_unique<LauncherSiblingSlots>(LauncherSiblingSlots::Factories{})),
      m_siblings(environment.siblings ? environment.siblings : m_ownSiblings.get()),
      m_directory(DarireriDataDirectory::choose(
          {dataDirectory, environment.applicationSupport, environment.environmentDirectory, environment.arguments},
          environment.bundle)),
      m_store(m_directory.dataDirectory / "configuration.json"), m_bundle(environment.bundle),
      m_environmentDirectory(environment.environmentDirectory), m_environment(environment),
      m_fallback(std::make_unique<DarireriFallbackServices>())
{
    // The siblings ask what they need of the launcher through this, never through the launcher itself.
    m_siblings->attachLauncher(std::make_shared<DarireriWorkbenchOwner>(*this));
    HotKeyRegistry &registry = environment.hotKeyRegistry ? *environment.hotKeyRegistry : m_fallback->hotKeyRegistry();
    const ApplicationFolders &folders =
        environment.applicationFolders ? *environment.applicationFolders : m_fallback->applicationFolders();
    ProcessSpawning &spawner = environment.processSpawner ? *environment.processSpawner : m_fallback->processSpawner();
    UrlOpening &opener = environment.urlOpener ? *environment.urlOpener : m_fallback->urlOpener();
    FileBookmarking &bookmarks = environment.fileBookmarks ? *environment.fileBookmarks : m_fallback->fileBookmarks();

    m_services.hotKey = std::make_unique<GlobalHotKey>(registry);
    // Both hot-key services share one registry, so the launcher's own key and the bindings' keys
    // are registered in the same place.
    m_services.bindingHotKeys = std::make_unique<GlobalBindingHotKeys>(registry);
    const FileCreationDates &creationDates =
        environment.fileCreationDates ? *environment.fileCreationDates : m_fallback->fileCreationDates();
    m_services.catalog =
        std::make_unique<ApplicationCatalog>(folders, creationDates, ModelWork::newExecutor(environment.makeExecutor));
    // The resolver and the command runner must exist before `TargetDarireri`, whose constructor is
    // handed both by reference.
    m_services.targetResolver = std::make_unique<TargetResolver>(bookmarks);
    m_services.commandRunner = std::make_unique<CommandRunner>(spawner, environment.commandWorkers);
    m_services.darireri =
        std::make_unique<TargetDarireri>(*m_services.targetResolver, spawner, opener, *m_services.commandRunner);
    // This may be null; `inProcessNotifications` fills it in on first use when the environment
    // brought no centre.
    m_services.notificationCenter = environment.notifications;
    // The presentation remembers and refocuses windows, and draws the brand, through these.
    m_services.windowActivation = environment.windowActivation;
    m_services.screens = environment.screens;
    m_services.applicationIcons = environment.icons;
    // The card host is made when launching finishes; until then no card can open.
    m_views.editing = DarireriFallbackServices::makeNoEditing();
    m_views.horizontalNavigationGesture = std::make_unique<HorizontalNavigationGesture>();
    // Kept as a replaceable function, so that start-up alerts need not open a real modal dialog.
    m_services.presentStartupAlert = [](const DarireriAlert &alert) { return DarireriAlert::runModal(alert); };
    m_quitActions.setEventLoopExit(environment.exitEventLoop);
    // The tiles' frames never wait for an icon file: one not in memory yet comes in off the GUI thread while its
    // tile draws the placeholder.
    if (QCoreApplication::instance() != nullptr) {
        // The loader is a child of the controller and goes away with it. Without an application
        // object it is not made at all.
        auto *loader = new IconLoader(IconCache::shared(), ModelWork::newExecutor(environment.makeExecutor), this);
        loader->setObjectName(QStringLiteral("darireri-icon-loader"));
    }
    // Nothing is read and no folder is made here: the start-up loads the configuration when launching finishes.
    if (m_directory.migratesLegacyIdentity)
        migrateLegacyIdentity(environment);
}

void DarireriController::migrateLegacyIdentity(const DarireriControllerEnvironment &environment)
{
    // Migration runs inside the constructor, so a failure must not escape: it would abort
    // construction and leave no controller to report it. The catch keeps the message in
    // `m_identityMigrationFailure` instead.
    try {
        const std::filesystem::path legacy = environment.applicationSupport / "Pelwick" / "Darireri";
        std::error_code error;
        // A new account may not have its data folder yet (nothing made ~/.local/share): there is no earlier data to
        // move, and refusing the folder as unsafe would keep the program from ever starting for that user.
        if (std::filesystem::symlink_status(environment.applicationSupport, error).type() ==
            std::filesystem::file_type::not_found)
            return;
        // The `error_code` overload does not throw on file-system errors; a folder that cannot be
        // examined reads as not existing.
        const bool dataDirectoryExists = std::filesystem::exists(m_directory.dataDirectory, error);
        // The earlier program blocks the move only when its data is still to be moved: the new
        // folder is absent, the old one exists, and a probe finds the program running. Once the
        // new folder exists, a running earlier program no longer matters here.
        if (!dataDirectoryExists && std::filesystem::exists(legacy, error) && environment.runningApplications &&
            environment.runningApplications->isRunning(LegacyIdentityMigration::legacyDefaultsDomain))
            throw DarireriError::storage(std::string(LegacyIdentityMigration::legacyRunningMessage));

        if (environment.migrate)
            environment.migrate(environment.applicationSupport);
        else
            LegacyIdentityMigration::migrate(environment.applicationSupport);

        // Preferences follow only after the migration has left its marker in the data folder, so
        // an account without migrated data gets none of the old settings. They need a settings
        // store to be written to, and without one this step is skipped.
        if (LegacyIdentityMigration::hasMigrationMarker(m_directory.dataDirectory) && environment.standardDefaults) {
            const PropertyListDictionary legacyDomain =
                UserDefaultsDocument::load(legacy / std::string(UserDefaultsDocument::kFileName));
            // The present settings are passed in too, so the choice of what to carry over can take
            // account of values that already exist.
            const PropertyListDictionary chosen =
                LegacyIdentityMigration::preferencesToMigrate(legacyDomain, environment.standardDefaults->dictionary());
            for (const auto &[key, value] : chosen)
                environment.standardDefaults->setValue(key, value);
        }
    } catch (const std::exception &failure) {
        m_identityMigrationFailure = failure.what();
    }
}

DarireriController::~DarireriController()
{
    // Everything that holds the platform services or the controller goes first: the stand-in services are members
    // declared after the objects that use them. The views go away with the controller: whatever the state still
    // announces meanwhile is followed by none of them.
    QObject::disconnect(&m_state, nullptr, &m_viewBinding, nullptr);
    m_startupActions.removeLocalEventMonitor();
    // The connections are cut before the services go, so no notification can call back into a
    // half-destroyed controller.
    for (const auto &observer : m_services.observers)
        QObject::disconnect(observer);
    // The router is stopped while it is still whole, and only then destroyed.
    if (m_services.notificationRouter)
        m_services.notificationRouter->stop();
    m_services.notificationRouter.reset();
    m_menuActions.releaseStatusItem();
    m_views.editing.reset();
    // The siblings may belong to the environment and outlive this controller, so they are told to
    // let go of it rather than simply being left.
    m_siblings->releaseForLauncher();
    // `TargetDarireri` was built on the command runner, so it must go first; swapping these two
    // resets would leave it holding a dangling reference.
    m_services.darireri.reset();
    m_services.commandRunner.reset();
    m_services.catalog.reset();
    m_services.bindingHotKeys.reset();
    m_services.hotKey.reset();
    // The panel goes after the editing host and the services above have been released. Deleting a
    // null pointer does nothing.
    delete m_startupActions.madePanel();
}

namespace {

/// Readies the icons of the bound keys for the panel's next showing: decoded and scaled at the tiles' size while the
/// panel is away, the first frame of the keys draws them from memory.
void darireriWarmKeyIcons(DarireriController &launcher, const DarireriConfiguration &configuration)
{
    if (configuration.bindings.empty() || QCoreApplication::instance() == nullptr)
        return;
    const QString name = QStringLiteral("darireri-icon-warmup");
    // The warm-up is looked up by name among the direct children, so repeated configuration
    // changes reuse one object, which the launcher owns.
    auto *warmup = launcher.findChild<IconWarmup *>(name, Qt::FindDirectChildrenOnly);
    if (warmup == nullptr) {
        warmup = new IconWarmup(IconCache::shared(), nullptr, &launcher);
        warmup->setObjectName(name);
    }
    std::vector<LaunchTarget> targets;
    targets.reserve(configuration.bindings.size());
    for (const auto &[key, binding] : configuration.bindings)
        targets.push_back(binding.target);
    std::vector<double> sides;
    // The list display leaves `sides` empty, so only the targets are handed over, with no tile
    // size.
    if (configuration.settings.display != DisplayMode::list) {
        const auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        // The panel's own pixel ratio comes first, since it may stand on a screen that differs
        // from the application's; then the application's ratio, then 1. A tile icon of 40 points
        // at ratio 2 would be readied at 80 pixels.
        const double ratio = launcher.views().panel ? launcher.views().panel->devicePixelRatioF()
                             : gui                  ? gui->devicePixelRatio()
                                                    : 1.0;
        // The tiles of the panel at its design size; an expanded panel's larger tiles scale their copies on use.
        sides.push_back(KeyTile::geometry(configuration.settings.display).icon * ratio);
    }
    warmup->warm(targets, std::move(sides));
}

} // namespace

void DarireriController::setConfiguration(DarireriConfiguration &&configuration)
{
    // The state must be set first: the three steps after it read the configuration back from
    // `m_state`, and the argument has been moved from.
    m_state.setConfiguration(std::move(configuration));
    publishLook();
    ButtonCursorPolicy::shared().refreshAll(m_state.configuration().settings.buttonHoverCursor);
    darireriWarmKeyIcons(*this, m_state.configuration());
}

void DarireriController::setConfiguration(const DarireriConfiguration &configuration)
{
    // Copies the configuration and then repeats the steps of the moving overload; a step added to
    // one belongs in the other as well.
    m_state.setConfiguration(configuration);
    publishLook();
    ButtonCursorPolicy::shared().refreshAll(m_state.configuration().settings.buttonHoverCursor);
    darireriWarmKeyIcons(*this, m_state.configuration());
}

void DarireriController::publishLook() const
{
    // The island and the desktop cards are made at start, long before the panel's first build writes the look:
    // the saved one must be in force from the moment the configuration is.
    const DarireriSettings &settings = m_state.configuration().settings;
    Palette::setAppearance(settings.workbenchAppearance);
    // The desktop counts as light when its window colour has a lightness above 127 on Qt's scale
    // of 0 to 255: 128 is light, 127 is dark. The saved appearance is passed along with it, as the
    // two decide the result together.
    Palette::setLight(ThemePalette::isLight(settings.workbenchAppearance,
                                            QApplication::palette().color(QPalette::Window).lightness() > 127));
    Palette::setOpacity(settings.glassOpacity);
    Palette::setTheme(settings.workbenchTheme);
    // What the kit keeps painted (the glass, the controls' layers) follows the look the launcher shows too, whether
    // a workbench was ever made or not.
    PaintedLooks::show(Palette::current());
    // `Palette::current()` is read only after the four setters above, so the stock widgets get the
    // new look and not the one before.
    WorkbenchStockWidgetLook::apply(Palette::current());
}

bool DarireriController::holdsInput() const
{
    // The null check matters because the destructor resets `editing` while other parts may still
    // ask.
    const bool editorOpen =
        m_views.editing != nullptr &&
        (m_views.editing->hasEditorPanel() || m_views.editing->showsOverlay() || m_views.editing->isMenuTracking());
    // One open interaction is enough: a picker, binding edits, an editor, overlay or menu, the
    // status menu, or a modal of the workbench. The workbench may not have been made yet, so it is
    // checked before it is asked.
    return isPickerActive() || isEditingBindings() || editorOpen || m_menuActions.isStatusMenuTracking() ||
           (workbenchController() != nullptr && workbenchController()->presentsModal());
}

bool DarireriController::isQuitting() const
{
    // The siblings alone hold this answer; `ensureWorkbenchController` relies on it to refuse a
    // new workbench during shutdown.
    return m_siblings->workbenchQuitting();
}

DarireriPanel *DarireriController::launcherPanel() const
{
    return m_views.panel;
}

QWidget *DarireriController::contentSurface() const
{
    return m_views.content;
}

QSizeF DarireriController::canvasSize(const QSizeF &visibleScreenSize) const
{
    // In expanded mode the canvas is the whole visible screen; otherwise it is the fixed design
    // size and the screen is ignored.
    return m_state.expanded() ? visibleScreenSize : QSizeF(kCanvasWidth, kCanvasHeight);
}

double DarireriController::tileScale(const QSizeF &visibleScreenSize) const
{
    // The scale follows the width alone: a visible screen twice as wide as the design canvas gives
    // 2.0, whatever its height.
    return m_state.expanded() ? visibleScreenSize.width() / kCanvasWidth : 1.0;
}

int DarireriController::firstVisibleResultIndex(double visibleMinimumY, int resultCount)
{
    // Rows are 138 units high with seven results each. Rounding up skips a row that is partly
    // scrolled away: 0 gives row 0, 1 to 138 give row 1, and 139 gives row 2. A negative offset,
    // as from overscrolling, counts as 0.
    const double rows = std::max(0.0, std::ceil(visibleMinimumY / 138.0));
    const double index = rows * 7.0;
    // The index is capped while still a double, so a huge offset cannot overflow the int. With 10
    // results and an offset of 200, two rows make 14, and the answer is 10, one past the last
    // result: nothing starts in view.
    return index >= resultCount ? resultCount : static_cast<int>(index);
}

QMetaObject::Connection DarireriController::whenApplicationScanFinished(QObject *context, std::function<void()> then)
{
    // The connection ends by itself when `context` is destroyed, so the callback may use that
    // object without disconnecting.
    return connect(this, &DarireriController::applicationScanFinished, context, std::move(then));
}

QMetaObject::Connection DarireriController::whenConfigurationCommitted(QObject *context, std::function<void()> then)
{
    // Without a centre the caller gets an empty connection and is not called later, even if
    // `inProcessNotifications` creates a centre afterwards; observers must register once the
    // centre exists.
    if (m_services.notificationCenter == nullptr)
        return {};
    return m_services.notificationCenter->observe(QString::fromUtf8(configurationChangedNotification), context,
                                                  [then = std::move(then)](const QVariantMap &) { then(); });
}

void DarireriController::rememberRemovedBinding(const std::string &key, const KeyBinding &binding,
                                                const std::optional<BindingHotKey> &hotKey)
{
    // The hot key is stored with the key and binding, so that undoing a removal can restore them
    // together.
    m_state.setLastRemoved(RemovedBinding{key, binding, hotKey});
}

const TargetResolver *DarireriController::openingResolver() const
{
    // Null when the opening service is gone, as it is during destruction, so callers must check
    // before use.
    return m_services.darireri ? &m_services.darireri->resolver() : nullptr;
}

std::vector<std::string> DarireriController::systemApplicationDirectories() const
{
    // Without a catalogue the list is empty rather than an error, so callers can loop over it
    // unchecked.
    return m_services.catalog ? ScanDirectoriesCard::defaultFolders(m_services.catalog->folders())
                              : std::vector<std::string>{};
}

WorkbenchAppModel *DarireriController::workbenchModel() const
{
    WorkbenchWindowControlling *workbench = workbenchController();
    // Asking for the model does not create a workbench; before one exists the answer is null.
    return workbench ? workbench->appModel() : nullptr;
}

WorkbenchShortcutRecording *DarireriController::shortcutRecording() const
{
    return m_services.workbenchShortcutRecorder.data();
}

std::unique_ptr<FileChooser> DarireriController::makeFileChooser() const
{
    if (m_environment.fileChoosers != nullptr)
        if (std::unique_ptr<FileChooser> made = m_environment.fileChoosers->makeFileChooser())
            return made;
    return DarireriFallbackServices::makeNoFileChooser();
}

NotificationCenter &DarireriController::inProcessNotifications()
{
    if (m_environment.notifications)
        return *m_environment.notifications;
    // Made on first need and kept, so that later calls return the same centre and observers and
    // posters meet there.
    if (!m_ownNotifications) {
        m_ownNotifications = std::make_unique<NotificationCenter>();
        // The shared slot is filled only when empty, which lets `whenConfigurationCommitted` work
        // from this moment on.
        if (!m_services.notificationCenter)
            m_services.notificationCenter = m_ownNotifications.get();
    }
    return *m_ownNotifications;
}

WorkbenchWindowControlling *DarireriController::ensureWorkbenchController(const WorkbenchFactory &factory)
{
    // A workbench made during shutdown would outlast the work of closing down, so callers get null
    // and must check for it.
    if (isQuitting())
        return nullptr;
    return &m_siblings->makeWorkbench(factory);
}

AppUpdateControlling &DarireriController::updates()
{
    return m_siblings->updates();
}

void DarireriController::setUpdates(std::unique_ptr<AppUpdateControlling> updateController)
{
    // Ownership passes to the siblings, which also answer `updates()`, so the controller holds no
    // copy of its own to keep in step.
    m_siblings->replaceUpdates(std::move(updateController));
}

NotificationRouteOwner &DarireriController::notificationRouteOwner()
{
    // Made on first use, since the owner needs a finished controller to refer to; later calls
    // return the same object.
    if (!m_routeOwner)
        m_routeOwner = std::make_unique<DarireriRouteOwner>(*this);
    return *m_routeOwner;
}

} // namespace QuorvelDarireri
