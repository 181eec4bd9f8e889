#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeRun.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeStartVerdicts.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Launcher/DarireriController.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <QAbstractScrollArea>
#include <QWidget>
#include <array>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
namespace Layout = SpaceCleaningNativeLayout;
namespace Probes = SpaceCleaningNativeProbes;
namespace Start = SpaceCleaningNativeStartVerdicts;

namespace {

/// The custom folders of the multiple-location layout, created in this order beside the fixture home; the first
/// one's name is long enough to truncate on every card width.
constexpr std::array<const char *, 7> kLocationFolders{
    "A Sample Folder With A Deliberately Long Name For Checking Directory Card Truncation",
    "Build Output",
    "Design Assets",
    "Media Export",
    "Project Snapshots",
    "Reference Files",
    "Temporary Samples"};

void record(SpaceCleaningNativeRun &run, const Start::Verdict &verdict)
{
    run.record(verdict.first, verdict.second);
}

/// Resizes the window's content and waits until the content view has taken the size and shows the element.
void resizeAndWait(SpaceCleaningNativeRun &run, QSize size, const QString &identifier)
{
    run.setContentSize(size);
    CheckWait::untilLaidOut(run.window(), Probes::hasContentSize(run.root(), size));
    CheckWait::untilLaidOut(run.window(), Probes::shows(identifier, run.root()));
}

QRectF screenRectangle(QWidget *view)
{
    return view ? QRectF(view->mapToGlobal(QPointF(0, 0)), QSizeF(view->size())) : QRectF();
}

void setWorkbenchLook(SpaceCleaningNativeRun &run, std::optional<ZazovoruVoda::DarireriAppearance> appearance,
                      std::optional<ZazovoruVoda::DarireriTheme> theme)
{
    auto configuration = run.launcher->configuration();
    if (appearance)
        configuration.settings.workbenchAppearance = *appearance;
    if (theme)
        configuration.settings.workbenchTheme = *theme;
    run.launcher->setConfiguration(configuration);
    run.appModel->applyAppearance();
}

/// Brings the element into the scroll view's sight when it is not there yet: a quarter, half, three quarters and
/// all the way down in turn, until it has a frame. Whether it has one in the end.
bool revealElement(SpaceCleaningNativeRun &run, const QString &identifier, QAbstractScrollArea *scroll)
{
    if (Probes::accessibilityFrame(identifier, run.root()))
        return true;
    if (scroll == nullptr)
        return false;
    for (const double fraction : {0.25, 0.5, 0.75, 1.0}) {
        Probes::scrollDocument(scroll, fraction);
        if (CheckWait::untilLaidOut(run.window(), Probes::shows(identifier, run.root())))
            return true;
    }
    return false;
}

void removeEveryDraftFolder(SpaceCleaningModel &model)
{
    const std::vector<ZazovoruVoda::SpaceCleaningURL> folders = model.scan().draftDirectories();
    for (const ZazovoruVoda::SpaceCleaningURL &folder : folders)
        model.scan().removeDraftDirectory(folder);
}

ZazovoruVoda::SpaceCleaningURL folderURL(const std::filesystem::path &path)
{
    return ZazovoruVoda::SpaceCleaningURL::fileURL(path.string(), true);
}

} // namespace

// The start page as a layout: three window sizes in each scan mode, four heights, and the light look.
void spaceCleaningPreparationStretch(SpaceCleaningNativeRun &run)
{
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();
    const QString start = QStringLiteral("space-cleaning-start");
    Start::CleanupFrameTable cleanupFrames;

    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        const QString name = viewportLabel(viewport);
        resizeAndWait(run, viewport.size, start);
        cleanupFrames[name] = Layout::framesOf(Start::overviewIdentifiers(), Probes::frameLookup(root));
        record(run, Start::sharedContentWidth(name, viewport.size.width(),
                                              Probes::accessibilityFrame(QStringLiteral("space-cleaning"), root)));
        record(run, Start::sharedTopNavigation(
                        name, Probes::accessibilityFrame(QStringLiteral("workbench-sidebar"), root).has_value(),
                        Probes::accessibilityFrame(QStringLiteral("workbench-chrome"), root), screenRectangle(root)));
        record(run, Start::nativeViewportSize(name, QSizeF(root->size()), viewport.size));
        const QString prefix = name + QStringLiteral(" global home ");
        run.recordVerdicts(prefix, Layout::checkPreparationLayout(Probes::frameLookup(root)));
        run.recordVerdicts(prefix, Layout::checkScopeCardLayout(Probes::frameLookup(root), Probes::textLookup(root),
                                                                spaceCleaningScopeTiles(), spaceCleaningScopeTitles()));
        run.image(QStringLiteral("start-") + name);
    }

    model.scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        const QString name = viewportLabel(viewport);
        resizeAndWait(run, viewport.size, QStringLiteral("space-cleaning-large-file-options"));
        run.recordVerdicts(name + QStringLiteral(" large-file home "),
                           Layout::checkPreparationLayout(Probes::frameLookup(root)));
        record(run, Start::scanModeKeepsOverview(name, cleanupFrames, Probes::frameLookup(root)));
        printCheckDetail(Start::scanModeGeometryDetail(name, cleanupFrames, Probes::frameLookup(root)));
        run.recordVerdicts(name + QStringLiteral(" large-file setup "),
                           Layout::checkLargeFileSetupLayout(Probes::frameLookup(root), Probes::textLookup(root)));
        record(run, Start::largeFileSetupExplicit(name, Probes::isElementEnabled(start, root),
                                                  model.results().items().empty()));
        run.image(QStringLiteral("large-file-home-") + name);
    }

    model.scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::cleanup);
    Start::WorkAreaMemory workArea;
    for (const int height : {620, 720, 820, 920}) {
        const QSize size(1120, height);
        run.setContentSize(size);
        CheckWait::untilLaidOut(run.window(), Probes::hasContentSize(root, size));
        run.recordVerdicts(QString::number(height) + QStringLiteral("-point viewport "),
                           Layout::checkPreparationLayout(Probes::frameLookup(root)));
        const auto grows = Start::workAreaGrows(
            workArea, height, Probes::accessibilityFrame(QStringLiteral("space-cleaning-home-surface"), root));
        if (grows)
            record(run, *grows);
    }

    run.setContentSize(kSpaceCleaningViewports[0].size);
    setWorkbenchLook(run, ZazovoruVoda::DarireriAppearance::light, std::nullopt);
    CheckWait::untilLaidOut(run.window(), Probes::hasContentSize(root, kSpaceCleaningViewports[0].size));
    CheckWait::untilLaidOut(run.window(), Probes::shows(start, root));
    run.recordVerdicts(QStringLiteral("light home "), Layout::checkPreparationLayout(Probes::frameLookup(root)));
    run.image(QStringLiteral("start-light"));
}

// Custom scan locations on the start page (one folder, then seven with a long name), the way back to the global
// scope, every theme, and the explicit start of the first real scan.
void spaceCleaningHomeLocationStretch(SpaceCleaningNativeRun &run)
{
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();
    const QString configurationCard = QStringLiteral("space-cleaning-configuration-card");

    setWorkbenchLook(run, ZazovoruVoda::DarireriAppearance::dark, std::nullopt);
    model.scan().openScopeEditor(true);
    model.scan().addScanDirectories({folderURL(run.home / "Downloads")});
    model.scan().applyScopeDraft();
    const QString downloads = Start::locationIdentifier(run.home / "Downloads");
    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        const QString name = viewportLabel(viewport);
        resizeAndWait(run, viewport.size, configurationCard);
        QAbstractScrollArea *scroll = Probes::configurationScrollView(root);
        revealElement(run, downloads, scroll);
        record(run, Start::customHomeShowsLocation(
                        name, model.scan().scopeChoice(), model.scan().customDirectories().size(),
                        Probes::accessibilityFrame(QStringLiteral("space-cleaning-home-locations"), root),
                        Probes::accessibilityFrame(downloads, root)));
        run.recordVerdicts(name + QStringLiteral(" custom home "),
                           Layout::checkPreparationLayout(Probes::frameLookup(root)));
        run.image(QStringLiteral("home-custom-") + name);
        if (scroll)
            Probes::scrollDocument(scroll, 0);
    }

    const std::filesystem::path locations = run.fixtureRoot / "HomeLayoutLocations";
    std::vector<ZazovoruVoda::SpaceCleaningURL> created;
    for (const char *folder : kLocationFolders) {
        std::error_code error;
        std::filesystem::create_directories(locations / folder, error);
        if (error)
            throw SpaceCleaningFixtureError(error.message());
        created.push_back(folderURL(locations / folder));
    }
    model.scan().openScopeEditor(true);
    removeEveryDraftFolder(model);
    model.scan().addScanDirectories(created);
    model.scan().applyScopeDraft();
    const QString longName = Start::locationIdentifier(locations / kLocationFolders[0]);
    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        const QString name = viewportLabel(viewport);
        resizeAndWait(run, viewport.size, configurationCard);
        QAbstractScrollArea *scroll = Probes::configurationScrollView(root);
        revealElement(run, longName, scroll);
        record(run, Start::multipleLocationHome(
                        name, model.scan().customDirectories().size(), created.size(),
                        Probes::accessibilityFrame(QStringLiteral("space-cleaning-manage-locations"), root),
                        Probes::accessibilityFrame(longName, root)));
        run.recordVerdicts(name + QStringLiteral(" multiple-location home "),
                           Layout::checkPreparationLayout(Probes::frameLookup(root)));
        run.image(QStringLiteral("home-multiple-") + name);
        if (scroll)
            Probes::scrollDocument(scroll, 0);
    }

    model.scan().selectScopeChoice(CleaningScopeChoice::global);
    model.scan().openScopeEditor(false);
    removeEveryDraftFolder(model);
    model.scan().applyScopeDraft();
    record(run, Start::globalScopeRestored(model.scan().scopeChoice(), model.scan().customDirectories().empty(),
                                           model.results().items().empty(), model.isBusy()));
    run.setContentSize(kSpaceCleaningViewports[0].size);

    for (const ZazovoruVoda::DarireriTheme theme : ZazovoruVoda::allCases<ZazovoruVoda::DarireriTheme>()) {
        setWorkbenchLook(run, std::nullopt, theme);
        CheckWait::untilLaidOut(run.window(), Probes::hasContentSize(root, kSpaceCleaningViewports[0].size));
        CheckWait::untilLaidOut(run.window(), Probes::shows(QStringLiteral("space-cleaning-start"), root));
        const Start::Verdict verdict = Start::themeInherited(
            theme, run.appModel->theme(), Probes::accessibilityFrame(QStringLiteral("space-cleaning-start"), root));
        record(run, verdict);
        const std::string_view raw = ZazovoruVoda::rawValue(theme);
        run.image(QStringLiteral("theme-") + QString::fromLatin1(raw.data(), qsizetype(raw.size())));
    }

    setWorkbenchLook(run, std::nullopt, ZazovoruVoda::DarireriTheme::qingbiMist);
    model.scan().startScan();
    record(run, Start::explicitScanUnselected(model.screen(), model.results().selectedCount()));
    run.waitUntilIdle();
    CheckWait::until([&] { return model.screen() == CleaningScreen::results && !model.results().isUpdatingResults(); },
                     10s);
    CheckWait::untilLaidOut(run.window(), Probes::shows(QStringLiteral("space-cleaning-result-list"), root));
}

} // namespace QuorvelDarireri
