/*
 * Drives the mounted cleaning page through its results phase and records a verdict on the run for
 * each expectation, and also builds the identifiers and titles of the scope tiles. The results
 * stretch first reads the defaults of a finished scan, before any click can change them, then
 * clicks the sort headers and then repeats the footer checks at each viewport size. Model and page
 * are shared by all steps, so each change is followed by a wait for the page, and the method and
 * selection are put back before the next step relies on them. It ends on the protected tab, back
 * at the first viewport size.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeLayout.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeRun.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeVerdicts.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningPresentation.h"

#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"

#include <QWidget>
#include <set>

namespace QuorvelDarireri {

using namespace std::chrono_literals;
namespace Layout = SpaceCleaningNativeLayout;
namespace Probes = SpaceCleaningNativeProbes;

namespace {

// The layout check yields the same titles for each viewport, so the prefix is what tells the
// recorded results apart.
void recordVerdicts(SpaceCleaningNativeRun &run, const QString &prefix, const Layout::Verdicts &verdicts)
{
    for (const auto &[passed, title] : verdicts)
        run.record(passed, prefix + title);
}

const QStringList &footerControls()
{
    // The baseline frames are collected in this order and later compared against the same list, so
    // both uses must go through this function.
    static const QStringList identifiers = {QStringLiteral("space-cleaning-method-selector"),
                                            QStringLiteral("space-cleaning-remember-method"),
                                            QStringLiteral("space-cleaning-cleanup")};
    return identifiers;
}

std::string itemPath(const CleaningItemDisplay &item)
{
    return item.url.path();
}

} // namespace

// Builds one identifier per scope group from the group's raw value. The order is that of
// kCleaningScopeGroups, which spaceCleaningScopeTitles follows too, so equal positions in the two
// lists belong to the same group.
QStringList spaceCleaningScopeTiles()
{
    QStringList tiles;
    for (const CleaningScopeGroup group : kCleaningScopeGroups)
        tiles << QStringLiteral("space-cleaning-scope-tile-") +
                     QString::fromUtf8(facts(group).rawValue.data(), qsizetype(facts(group).rawValue.size()));
    return tiles;
}

QStringList spaceCleaningScopeTitles()
{
    QStringList titles;
    for (const CleaningScopeGroup group : kCleaningScopeGroups)
        titles << QString::fromUtf8(facts(group).shortTitle.data(), qsizetype(facts(group).shortTitle.size()));
    return titles;
}

// Needs a page whose scan has finished, with the default tab, method and selection still
// untouched, because the first records judge exactly those defaults.
void spaceCleaningScanAndResultsStretch(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();

    // One consistent reading of the model and the page.
    bool allRebuildable = true;
    // The flag starts as true and would stay so for an empty selection. The verdict below
    // therefore also demands exactly one selected item.
    for (const CleaningItemDisplay &item : model.results().selectedItems())
        allRebuildable = allRebuildable && item.group == CleaningResultGroup::rebuildable;
    run.record(model.screen() == CleaningScreen::results && model.results().selectedCount() == 1 && allRebuildable,
               QStringLiteral("real scan selects only positively identified rebuildable cache by default"));
    const std::string installer = (run.home / "Downloads/installer.deb").string();
    const std::string recording = (run.home / "Downloads/screen-recording.mov").string();
    bool installerSuggested = false;
    bool recordingSuggested = false;
    for (const CleaningItemDisplay &item : model.results().recommendedItems()) {
        // The installer counts only if it is recommended and its identifier is not among the
        // selected ones. The recording must not appear among the recommendations at all, selected
        // or not.
        installerSuggested =
            installerSuggested || (itemPath(item) == installer && !model.results().selectedIDs().count(item.id));
        recordingSuggested = recordingSuggested || itemPath(item) == recording;
    }
    // Gathering the visible rows into a set lets them be compared with the recommended identifiers
    // regardless of the order in which they are listed.
    CleaningIDSet visibleIDs;
    for (const CleaningItemDisplay &item : model.results().visibleItems())
        visibleIDs.insert(item.id);
    // Being inside the recommendations and being smaller than them together make the selection a
    // proper subset: here two items are recommended and one of them is selected.
    bool selectionInsideRecommendations = true;
    for (const ZazovoruVoda::Uuid &id : model.results().selectedIDs())
        selectionInsideRecommendations =
            selectionInsideRecommendations && model.results().recommendedIDs().count(id) > 0;
    run.record(model.results().resultTab() == CleaningResultTab::recommended &&
                   visibleIDs == model.results().recommendedIDs() && model.results().recommendedItems().size() == 2 &&
                   model.results().selectedIDs().size() < model.results().recommendedIDs().size() &&
                   selectionInsideRecommendations,
               QStringLiteral("initial recommendations include installer media while default selection remains "
                              "limited to rebuildable cache"));
    run.record(installerSuggested && !recordingSuggested,
               QStringLiteral("downloaded disk images are visible suggestions without auto-selecting them or "
                              "personal recordings"));
    // The model's method and the title shown on the page are both checked, so a label that does
    // not follow the model fails even when the model holds the right default.
    run.record(model.processing().method() == ZazovoruVoda::SpaceCleaningMethod::trash &&
                   !model.processing().rememberMethod() &&
                   Probes::selectedMethodTitle(root) == QStringLiteral("移入废纸篓"),
               QStringLiteral("the shared method dropdown visibly defaults to Trash with remembering off"));
    bool insideHome = true;
    std::set<CleaningResultGroup> groups;
    for (const CleaningItemDisplay &item : model.results().items()) {
        // The added slash restricts the match to paths below the home folder. Without it, a home
        // of /tmp/home would also accept /tmp/home2/file.
        insideHome = insideHome && itemPath(item).starts_with(run.home.string() + "/");
        groups.insert(item.group);
    }
    run.record(insideHome, QStringLiteral("global fixture scanning stays inside the injected home"));
    // The set collapses repeated groups, so this asks for exactly three different classifications
    // among all results, not only the selected or visible ones.
    run.record(groups.size() == 3,
               QStringLiteral("real scanner retains distinct protection and review classifications"));
    run.record(Probes::accessibilityFrame(QStringLiteral("space-cleaning-rescan"), root) &&
                   Probes::accessibilityFrame(QStringLiteral("space-cleaning-edit-scope"), root),
               QStringLiteral("rescan and scope editing remain visible in the results header"));
    // A button that cannot be found has no enabled state, and that counts as a failure just like a
    // disabled button.
    run.record(Probes::isElementEnabled(QStringLiteral("space-cleaning-cleanup"), root).value_or(false),
               QStringLiteral("the default recommended selection exposes an enabled direct cleanup action"));
    run.record(Layout::isWideSearchField(Probes::accessibilityFrame(QStringLiteral("space-cleaning-search"), root))
                   .value_or(false),
               QStringLiteral("results search has room for a longer name or directory"));

    // Every sort header takes two real clicks on its trailing background: the first sorts by it, the second
    // reverses, and neither changes which files are selected.
    const CleaningIDSet selectedBeforeSorting = model.results().selectedIDs();
    for (const CleaningSortKey key : kCleaningSortKeys) {
        const QString raw = QString::fromLatin1(rawValue(key).data(), qsizetype(rawValue(key).size()));
        const QString header = QStringLiteral("space-cleaning-sort-") + raw;
        // The header must be on the page before its frame is read and clicked, otherwise a late
        // layout would be recorded as a missing control.
        CheckWait::untilLaidOut(window, Probes::shows(header, root));
        const bool present = Probes::accessibilityFrame(header, root).has_value();
        run.record(present && Probes::clickElement(header, root),
                   raw + QStringLiteral(" result column exposes an active whole-header mouse target"));
        CheckWait::untilLaidOut(window, [&] { return model.results().sortKey() == key; });
        // The direction is read after the first click has taken effect, and the second click only
        // has to produce the opposite. No particular starting direction is assumed for any column.
        const bool ascending = model.results().sortAscending();
        Probes::clickElement(header, root);
        CheckWait::untilLaidOut(window, [&] { return model.results().sortAscending() != ascending; });
        run.record(model.results().sortKey() == key && model.results().sortAscending() != ascending &&
                       model.results().selectedIDs() == selectedBeforeSorting,
                   raw + QStringLiteral(" header mouse clicks reverse ordering and preserve selected file identities"));
    }

    // Reading the first element of an empty list is undefined, hence the guard. An empty list does
    // not go unnoticed, because the earlier record already requires two recommended items.
    if (!model.results().recommendedItems().empty()) {
        const QString row = QStringLiteral("space-cleaning-select-") +
                            QString::fromStdString(model.results().recommendedItems().front().id.text());
        run.record(Layout::selectionControlsShareColumn(
                       Probes::accessibilityFrame(QStringLiteral("space-cleaning-select-visible"), root),
                       Probes::accessibilityFrame(row, root)),
                   QStringLiteral("the visible-selection control and recommended row checkbox share the same column"));
    }

    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        // Both waits come before any measurement: the first for the new content size, the second
        // for a footer control to be shown at that size. Frames read earlier could still belong to
        // the previous viewport.
        run.setContentSize(viewport.size);
        CheckWait::untilLaidOut(window, Probes::hasContentSize(root, viewport.size));
        CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-remember-method"), root));
        recordVerdicts(run, viewportLabel(viewport) + QStringLiteral(" recommended results "),
                       Layout::checkSelectionFooterLayout(Probes::frameLookup(root)));
        // These frames are taken with the Trash method and the original selection. The method
        // switch and both selection variants below are compared with this one baseline, so small
        // shifts cannot add up unnoticed from step to step.
        const auto baseline = Layout::framesOf(footerControls(), Probes::frameLookup(root));
        model.processing().setMethod(ZazovoruVoda::SpaceCleaningMethod::permanent);
        CheckWait::untilLaidOut(window, Probes::showsMethodTitle(root, QStringLiteral("永久删除")));
        const auto [anchored, anchoredTitle] = SpaceCleaningNativeVerdicts::footerAnchoredOnMethodSwitch(
            viewportLabel(viewport), footerControls(), baseline, Probes::frameLookup(root));
        run.record(anchored, anchoredTitle);
        // The method goes back to Trash, and the page must show it, before the selection is
        // varied. The comparisons that follow then differ from the baseline in the selection
        // alone.
        model.processing().setMethod(ZazovoruVoda::SpaceCleaningMethod::trash);
        CheckWait::untilLaidOut(window, Probes::showsMethodTitle(root, QStringLiteral("移入废纸篓")));
        // The selection is saved here because the variants below overwrite it, and the image and
        // the next viewport need it again.
        const CleaningIDSet before = model.results().selectedIDs();
        CleaningIDSet everything;
        // All results are walked, not just those on the visible tab, and items that cannot be
        // selected are left out, which makes this the largest valid selection.
        for (const CleaningItemDisplay &item : model.results().items())
            if (item.isSelectable)
                everything.insert(item.id);
        // The two extremes are tried, nothing selected and everything selectable, since the footer
        // has the least and the most to show there. The size of the set goes into the title, so
        // the empty variant reads as selecting 0 files.
        for (const CleaningIDSet &variant : {CleaningIDSet{}, everything}) {
            SpaceCleaningPageFixture::setSelectedIDs(model, variant);
            CheckWait::untilLaidOut(window, Probes::offersCleanup(root, variant.empty()));
            run.record(Layout::framesShareEdges(footerControls(), baseline, Probes::frameLookup(root), Layout::bottomOf,
                                                Layout::widthOf),
                       viewportLabel(viewport) + QStringLiteral(" selecting ") + QString::number(variant.size()) +
                           QStringLiteral(" files preserves the action group's width and position"));
        }
        SpaceCleaningPageFixture::setSelectedIDs(model, before);
        // Waiting for an enabled cleanup button fits only a selection that is not empty, which is
        // what the first record of this stretch expects. The image is taken after this, so it
        // shows the original selection.
        CheckWait::untilLaidOut(window, Probes::enables(QStringLiteral("space-cleaning-cleanup"), root));
        run.image(QStringLiteral("results-") + viewportLabel(viewport));
    }
    // The loop leaves the window at the last viewport size, so the first size is restored and
    // awaited before the hover probe looks at the footer.
    run.setContentSize(kSpaceCleaningViewports[0].size);
    CheckWait::untilLaidOut(window, Probes::hasContentSize(root, kSpaceCleaningViewports[0].size));
    run.record(
        Probes::probeHover(QStringLiteral("space-cleaning-method-selector"), root, run.evidenceFolder(), true, {}),
        QStringLiteral("space-cleaning-method-selector has visible hover feedback in the mounted results "
                       "footer"));
    // The tab is switched through the model, and the wait looks for at least one visible item that
    // needs its purpose confirmed. An empty tab does not satisfy it. Nothing is recorded for this
    // step, which only prepares the page for what follows.
    model.results().selectTab(CleaningResultTab::protected_);
    CheckWait::untilLaidOut(window, [&] {
        for (const CleaningItemDisplay &item : model.results().visibleItems())
            if (item.needsPurposeConfirmation)
                return true;
        return false;
    });
}

} // namespace QuorvelDarireri
