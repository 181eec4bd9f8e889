#include "QuorvelDarireri/Launcher/DarireriController.h"

#include "QuorvelDarireri/Editors/DarireriEditing.h"
#include "QuorvelDarireri/Launcher/DarireriContentSurface.h"
#include "QuorvelDarireri/Launcher/HorizontalNavigationGesture.h"
#include "QuorvelDarireri/NativeViews/ActionButton.h"
#include "QuorvelDarireri/NativeViews/BackdropView.h"
#include "QuorvelDarireri/NativeViews/CardView.h"
#include "QuorvelDarireri/NativeViews/DarireriPanel.h"
#include "QuorvelDarireri/NativeViews/DarireriShortcutHint.h"
#include "QuorvelDarireri/NativeViews/SearchTextView.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"
#include "QuorvelDarireri/SystemServices/ApplicationCatalog.h"
#include "QuorvelDarireri/SystemServices/GlobalBindingHotKeys.h"
#include "QuorvelDarireri/SystemServices/GlobalHotKey.h"
#include "QuorvelDarireri/SystemServices/TargetDarireri.h"
#include "QuorvelDarireri/Workbench/ButtonCursorPolicy.h"

#include "ZazovoruVoda/Foundation/Error.h"
#include "ZazovoruVoda/Launcher/DarireriError.h"
#include "ZazovoruVoda/Migration/RunningApplicationProbing.h"
#include "ZazovoruVoda/Storage/UserDefaultsDocument.h"

#include <cmath>

namespace QuorvelDarireri {

using namespace ZazovoruVoda;

DarireriController::DarireriController(const DarireriControllerEnvironment &environment,
                                       std::optional<std::filesystem::path> dataDirectory, QObject *parent)
    : QObject(parent),
      m_directory(DarireriDataDirectory::choose({dataDirectory, environment.applicationSupport,
                                                 environment.environmentDirectory, environment.arguments},
                                                environment.bundle)),
      m_store(m_directory.dataDirectory / "configuration.json"), m_configuration(), m_bundle(environment.bundle),
      m_environmentDirectory(environment.environmentDirectory)
{
    horizontalNavigationGesture = std::make_unique<HorizontalNavigationGesture>();
    // Nothing is read and no folder is made here: the start-up loads the configuration when launching finishes.
    if (m_directory.migratesLegacyIdentity)
        migrateLegacyIdentity(environment);
}

void DarireriController::migrateLegacyIdentity(const DarireriControllerEnvironment &environment)
{
    try {
        const std::filesystem::path legacy = environment.applicationSupport / "Pelwick" / "Darireri";
        std::error_code error;
        const bool dataDirectoryExists = std::filesystem::exists(m_directory.dataDirectory, error);
        if (!dataDirectoryExists && std::filesystem::exists(legacy, error) && environment.runningApplications &&
            environment.runningApplications->isRunning(LegacyIdentityMigration::legacyDefaultsDomain))
            throw DarireriError::storage(std::string(LegacyIdentityMigration::legacyRunningMessage));

        if (environment.migrate)
            environment.migrate(environment.applicationSupport);
        else
            LegacyIdentityMigration::migrate(environment.applicationSupport);

        if (LegacyIdentityMigration::hasMigrationMarker(m_directory.dataDirectory) && environment.standardDefaults) {
            const PropertyListDictionary legacyDomain =
                UserDefaultsDocument::load(legacy / std::string(UserDefaultsDocument::kFileName));
            const PropertyListDictionary chosen =
                LegacyIdentityMigration::preferencesToMigrate(legacyDomain, environment.standardDefaults->dictionary());
            for (const auto &[key, value] : chosen)
                environment.standardDefaults->setValue(key, value);
        }
    } catch (const std::exception &failure) {
        m_identityMigrationFailure = failure.what();
    }
}

DarireriController::~DarireriController() = default;

void DarireriController::setConfiguration(DarireriConfiguration configuration)
{
    m_configuration = std::move(configuration);
    ButtonCursorPolicy::shared().refreshAll(m_configuration.settings.buttonHoverCursor);
}

bool DarireriController::isQuitting() const
{
    return workbenchController && workbenchController->isQuitting();
}

DarireriPanel *DarireriController::launcherPanel() const
{
    return panel;
}

QWidget *DarireriController::contentSurface() const
{
    return content;
}

QSizeF DarireriController::canvasSize(const QSizeF &visibleScreenSize) const
{
    return expanded ? visibleScreenSize : QSizeF(kCanvasWidth, kCanvasHeight);
}

double DarireriController::tileScale(const QSizeF &visibleScreenSize) const
{
    return expanded ? visibleScreenSize.width() / kCanvasWidth : 1.0;
}

int DarireriController::firstVisibleResultIndex(double visibleMinimumY, int resultCount)
{
    const double rows = std::max(0.0, std::ceil(visibleMinimumY / 138.0));
    const double index = rows * 7.0;
    return index >= resultCount ? resultCount : static_cast<int>(index);
}

} // namespace QuorvelDarireri
