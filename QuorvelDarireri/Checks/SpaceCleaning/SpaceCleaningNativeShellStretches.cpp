#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeRun.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeVerdicts.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/WorkbenchShell/WorkbenchAppModel.h"

#include <QWidget>

namespace QuorvelDarireri {

namespace Layout = SpaceCleaningNativeLayout;
namespace Probes = SpaceCleaningNativeProbes;
using ZazovoruVoda::WorkbenchRoute;

QString spaceCleaningIdentifier(const char *prefix, const ZazovoruVoda::Uuid &id)
{
    return QString::fromLatin1(prefix) + QString::fromStdString(id.text()).toUpper();
}

SpaceCleaningNativeLayout::Frame spaceCleaningFrame(const QString &identifier, QWidget *root)
{
    return Probes::accessibilityFrame(identifier, root);
}

bool spaceCleaningPathExists(const std::filesystem::path &path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

namespace {

// Every listed control lies in the chrome and stands within 2 (strictly) of 32 high.
bool sharesChromeRow(const QStringList &identifiers, QWidget *root)
{
    const Layout::Frame chrome = Probes::accessibilityFrame(QStringLiteral("workbench-chrome"), root);
    if (!chrome)
        return false;
    for (const QString &identifier : identifiers) {
        const Layout::Frame frame = Probes::accessibilityFrame(identifier, root);
        if (!frame || !Layout::containsWithin(*chrome, *frame) || std::abs(frame->height() - 32) >= 2)
            return false;
    }
    return true;
}

} // namespace

// The cleaning page as the shell mounts it, its scope tiles' hover, and the home page's disk card that opens it.
void spaceCleaningShellStretch(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();
    run.record(model.screen() == CleaningScreen::start && model.results().items().empty() &&
                   model.results().selectedCount() == 0 && !model.isBusy(),
               QStringLiteral("opening cleaning does not scan, select or process files"));
    run.record(Probes::accessibilityFrame(QStringLiteral("navigation-cleaning"), root) &&
                   Probes::accessibilityFrame(QStringLiteral("window-brand"), root) &&
                   Probes::accessibilityFrame(QStringLiteral("workbench-top-navigation"), root) &&
                   !Probes::accessibilityFrame(QStringLiteral("workbench-sidebar"), root),
               QStringLiteral("cleaning retains the real brand, navigation and window shell"));
    run.record(sharesChromeRow({QStringLiteral("navigation-device"), QStringLiteral("navigation-cleaning")}, root),
               QStringLiteral("cleaning shares the top navigation's fixed-height buttons and header region"));
    for (const QString &tile :
         {QStringLiteral("space-cleaning-scope-global"), QStringLiteral("space-cleaning-scope-custom")})
        run.record(Probes::probeHover(tile, root, run.evidenceFolder(), true, {}),
                   tile + QStringLiteral(" changes its visible background on hover without moving its hit area"));

    const QString diskCard = QStringLiteral("home-open-cleaning");
    run.appModel->navigate(WorkbenchRoute::overview);
    CheckWait::untilLaidOut(window, Probes::shows(diskCard, root));
    // The card's own hover tint lies over its whole face; under it the corner and the material stay as they were.
    run.record(
        Probes::probeCompactCardHover(diskCard, root, run.evidenceFolder(), Probes::homeCardHoverTint(diskCard, root)),
        QStringLiteral("home's disk card retains its clear corner, material and full hit area while showing "
                       "the configured hover cursor"));
    // The click is posted into the program, so the window stays closed to real input around it.
    const bool clicked = Probes::clickElement(diskCard, root);
    CheckWait::untilLaidOut(window, [&] { return run.appModel->route() == WorkbenchRoute::cleaning; });
    run.record(clicked && run.appModel->route() == WorkbenchRoute::cleaning,
               QStringLiteral("home's disk card opens space cleaning from its empty trailing padding without a "
                              "detail arrow"));
    run.appModel->navigate(WorkbenchRoute::overview);
    CheckWait::untilLaidOut(window, Probes::shows(diskCard, root));
    spaceCleaningHomeStretch(run);

    run.setContentSize(kSpaceCleaningViewports[0].size);
    run.appModel->navigate(WorkbenchRoute::cleaning);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-start"), root));
}

// The scope controls of the start page take their clicks on their whole background, and the inline editor's
// Cancel is a full-height action.
void spaceCleaningScopeEditorStretch(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();
    const QString cancel = QStringLiteral("space-cleaning-cancel-scope");
    model.scan().openScopeEditor(true);
    CheckWait::untilLaidOut(window, Probes::shows(cancel, root));
    const auto [fullHeight, fullHeightTitle] =
        SpaceCleaningNativeVerdicts::scopeCancelTarget(Probes::accessibilityFrame(cancel, root));
    run.record(fullHeight, fullHeightTitle);
    run.record(Probes::probeHover(cancel, root, run.evidenceFolder(), true, {}),
               QStringLiteral("scope Cancel hovers as a regular action rather than a tiny box around the text"));
    model.scan().cancelScopeEditor();
    CheckWait::untilLaidOut(window, Probes::lacks(cancel, root));

    const bool customClicked = Probes::clickElement(QStringLiteral("space-cleaning-scope-custom"), root);
    run.record(customClicked,
               QStringLiteral("custom scope has a native pointer target in its trailing background padding"));
    CheckWait::untilLaidOut(window, [&] {
        return model.screen() == CleaningScreen::scope && model.scan().draftScope() == CleaningScopeChoice::custom;
    });
    run.record(model.screen() == CleaningScreen::scope && model.scan().draftScope() == CleaningScopeChoice::custom,
               QStringLiteral("clicking custom scope background outside its icon and text opens inline editing"));
    run.record(Probes::clickElement(QStringLiteral("space-cleaning-scope-global"), root),
               QStringLiteral("global scope has a native pointer target in its trailing background padding"));
    CheckWait::untilLaidOut(window, [&] { return model.scan().draftScope() == CleaningScopeChoice::global; });
    run.record(model.screen() == CleaningScreen::scope && model.scan().draftScope() == CleaningScopeChoice::global,
               QStringLiteral("clicking global scope background outside its label changes the draft"));
    model.scan().cancelScopeEditor();
    run.setContentSize(kSpaceCleaningViewports[0].size);
    CheckWait::untilLaidOut(window, Probes::hasContentSize(root, kSpaceCleaningViewports[0].size));
}

} // namespace QuorvelDarireri
