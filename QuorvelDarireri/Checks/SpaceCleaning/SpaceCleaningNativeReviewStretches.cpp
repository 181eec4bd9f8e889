/*
 * Drives the live cleaning page through three stretches, from protected packages to a finished
 * Trash cleanup, and records a named verdict or picture at most steps. A step usually changes the
 * page through its SpaceCleaningModel, waits in CheckWait until the widgets have caught up, then
 * reads frames, texts and enabled states back by identifier and compares them with the model. The
 * stretches hand state on through the same SpaceCleaningNativeRun and its model: the review
 * stretch stores the recording item and the chrome frame, selects the installer and leaves a
 * detail pane open, the scrolling stretch needs all of these, and the permanent stretch cleans up
 * that selected installer. They therefore have to run in the order review, scrolling, permanent.
 */
#include "QuorvelDarireri/Checks/Harness/CheckRecorder.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeRun.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeVerdicts.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Fixtures/SpaceCleaningPageFixture.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningModel.h"
#include "QuorvelDarireri/SpaceCleaningPage/SpaceCleaningFormat.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include <QTimeZone>
#include <QWidget>

namespace QuorvelDarireri {

namespace Layout = SpaceCleaningNativeLayout;
namespace Probes = SpaceCleaningNativeProbes;
namespace Verdicts = SpaceCleaningNativeVerdicts;
using ZazovoruVoda::SpaceCleaningMethod;

namespace {

// Answers a pointer to the entry itself rather than a copy, so read it before the next model
// change that could rebuild the list. An unknown id gives null, which the caller tests before it
// reads the item.
const CleaningItemDisplay *findItem(const SpaceCleaningModel &model, const ZazovoruVoda::Uuid &id)
{
    for (const CleaningItemDisplay &item : model.results().items())
        if (item.id == id)
            return &item;
    return nullptr;
}

// The path must match as an exact string, without normalising. An item at the right path that is
// not selectable is passed over, so a file that was found but is protected also gives nothing. The
// answer is a copy, so it stays readable when the model's list changes later.
std::optional<CleaningItemDisplay> selectableAt(const SpaceCleaningModel &model, const std::filesystem::path &path)
{
    for (const CleaningItemDisplay &item : model.results().items())
        if (item.url.path() == path.string() && item.isSelectable)
            return item;
    return std::nullopt;
}

} // namespace

// The protected packages' purpose review, reduced motion on the scan page, the other-files tab, one result row's
// text and hover, and the detail pane of a manual recommendation.
void spaceCleaningReviewStretch(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();

    // Each holds the first match in list order. The search covers visible items alone, so the page
    // must already be on a tab that lists the protected packages. Were one item to match both
    // tests, the unlock verdict below would fail, since the same button cannot be both present and
    // absent.
    std::optional<CleaningItemDisplay> purpose;
    std::optional<CleaningItemDisplay> release;
    for (const CleaningItemDisplay &item : model.results().visibleItems()) {
        if (!purpose && item.needsPurposeConfirmation)
            purpose = item;
        if (!release && item.kind == ZazovoruVoda::SpaceCleaningKind::releaseMaterial)
            release = item;
    }
    if (!purpose || !release)
        throw SpaceCleaningFixtureError("purpose and release protection fixtures missing");
    const QString purposeUnlock = spaceCleaningIdentifier("space-cleaning-unlock-", purpose->id);
    CheckWait::untilLaidOut(window, Probes::shows(purposeUnlock, root));
    // The missing button on the release package means something only because the wait above has
    // already seen the other one; on a page not yet laid out both would be absent.
    run.record(spaceCleaningFrame(purposeUnlock, root) &&
                   !spaceCleaningFrame(spaceCleaningIdentifier("space-cleaning-unlock-", release->id), root),
               QStringLiteral("only purpose-reviewable packages expose the inline unlock action"));
    run.image(QStringLiteral("protected-results"));
    model.results().presentPurposeReview(purpose->id);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-file-detail"), root));
    // The acknowledgement has to be false at this point, otherwise a declaration left over from
    // earlier could count for this package.
    run.record(model.results().detailID() == purpose->id && model.dialog() == CleaningDialog::purpose(purpose->id) &&
                   !model.acknowledgement(),
               QStringLiteral("the protection action opens its detail sidebar and requires a fresh purpose "
                              "declaration"));
    // Reads both frames again on every call, so the same condition can serve the wait and then the
    // verdict. With a slack of 0 the confirmation must lie wholly within the scroll body, and an
    // undecided answer counts as not visible.
    const auto confirmationVisible = [&] {
        return Layout::containedIn(spaceCleaningFrame(QStringLiteral("space-cleaning-detail-scroll"), root),
                                   spaceCleaningFrame(QStringLiteral("space-cleaning-confirm-test-purpose"), root), 0);
    };
    CheckWait::untilLaidOut(window, [&] { return confirmationVisible().value_or(false); });
    run.record(confirmationVisible().value_or(false),
               QStringLiteral("opening purpose review scrolls its confirmation into the visible detail body"));
    run.image(QStringLiteral("protected-purpose-review"));
    // The declaration is made before the confirmation that relies on it. The confirmation's
    // outcome is read only once the run is idle again.
    model.setAcknowledgement(true);
    model.results().confirmTestPurpose(purpose->id);
    run.waitUntilIdle();
    // Both items are looked up afresh because `purpose` and `release` are copies taken before the
    // confirmation and still hold the old `isSelectable`.
    const CleaningItemDisplay *reviewed = findItem(model, purpose->id);
    const CleaningItemDisplay *kept = findItem(model, release->id);
    // Confirming the purpose must make the package selectable without selecting it; that choice
    // stays with the user.
    run.record(reviewed && reviewed->isSelectable && !model.results().selectedIDs().count(purpose->id) && kept &&
                   !kept->isSelectable,
               QStringLiteral("verified test-purpose packages become manually selectable while release materials stay "
                              "protected"));

    model.results().closeDetails();
    model.results().selectTab(CleaningResultTab::recommended);
    // No scan is started here. The screen is set directly for the picture and the motion check,
    // then set back to the results.
    SpaceCleaningPageFixture::setScreen(model, CleaningScreen::scanning);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-scan"), root));
    run.image(QStringLiteral("scan-layout"));
    run.record(!model.shouldAnimate(), QStringLiteral("reduced motion pauses the scan illustration"));
    SpaceCleaningPageFixture::setScreen(model, CleaningScreen::results);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-result-list"), root));

    run.installerItem = selectableAt(model, run.home / "Downloads/installer.deb");
    run.recordingItem = selectableAt(model, run.home / "Downloads/screen-recording.mov");
    // Stops the stretch here because the steps below, and the scrolling stretch after it, read
    // these items without testing them again.
    if (!run.installerItem || !run.recordingItem)
        throw SpaceCleaningFixtureError("download candidates unavailable");
    const CleaningItemDisplay installer = *run.installerItem;
    const CleaningItemDisplay recording = *run.recordingItem;
    // Taken before the tab changes, so that the comparison below shows whether merely switching
    // tabs altered the selection.
    const CleaningIDSet beforeOtherFiles = model.results().selectedIDs();
    model.results().selectTab(CleaningResultTab::reviewable);
    CheckWait::untilLaidOut(window,
                            Probes::shows(spaceCleaningIdentifier("space-cleaning-select-", recording.id), root));
    // One visible item that is also recommended is enough to fail. An empty list would leave this
    // false as well, but the wait above has already seen the recording's checkbox on this tab.
    bool repeated = false;
    for (const CleaningItemDisplay &item : model.results().visibleItems())
        repeated = repeated || model.results().recommendedIDs().count(item.id) > 0;
    run.record(model.results().selectedIDs() == beforeOtherFiles && !repeated,
               QStringLiteral("switching to other files preserves recommendations without repeating them in the "
                              "manual list"));
    model.results().selectTab(CleaningResultTab::recommended);
    // Clearing first makes the toggle a sure selection: had the installer already been selected,
    // toggling alone would remove it. Afterwards the selection is exactly this one item, which the
    // detail check below and the permanent stretch rely on.
    model.results().clearSelection();
    model.results().toggleItemSelection(installer.id);
    CheckWait::untilLaidOut(window,
                            Probes::shows(spaceCleaningIdentifier("space-cleaning-select-", installer.id), root));

    // The page shows its dates in the workbench's display zone, the one its context publishes.
    const QTimeZone zone(QByteArray::fromStdString(run.context->timeZone().timeZoneIdentifier()));
    // Day, one blank, time: the row's text must hold the two next to each other and in this order
    // to match.
    const QString expected = SpaceCleaningFormat::day(installer.modifiedDate, zone) + QLatin1Char(' ') +
                             SpaceCleaningFormat::time(installer.modifiedDate, zone);
    const QString fileAction = spaceCleaningIdentifier("space-cleaning-file-", installer.id);
    // Descendants are left out, so the name and date must be carried by the file action itself and
    // not merely by labels inside it.
    const QString text = Probes::accessibilityText(fileAction, root, false);
    run.record(text.contains(QString::fromStdString(installer.name)) && text.contains(expected),
               QStringLiteral("result rows read the date and time on one line within the complete filename detail "
                              "action"));
    if (!text.contains(expected))
        printCheckDetail(QStringLiteral("result row expected=") + checkDetailQuoted(expected) +
                         QStringLiteral(" label=") + checkDetailQuoted(text));
    // A surface is expected to appear on hover while the file action, the checkbox and the results
    // surface keep their frames. No tint is passed, so a tint laid over the row counts as a change
    // too.
    run.record(Probes::probeHover(spaceCleaningIdentifier("space-cleaning-file-row-", installer.id), root,
                                  run.evidenceFolder(), true,
                                  {fileAction, spaceCleaningIdentifier("space-cleaning-select-", installer.id),
                                   QStringLiteral("space-cleaning-results-surface")}),
               QStringLiteral("result hover uses a faint complete row surface and preserves its geometry"));

    // The scroll area is matched by its frame, with the four edge differences summing to less than
    // 8: differences of 1, 1, 2 and 3 still match, four of 2 do not.
    if (Probes::scrollViewForElement(QStringLiteral("space-cleaning-result-list"), root) == nullptr)
        throw SpaceCleaningFixtureError("internal result scroll missing");
    // Compared again at the end of the scrolling stretch, once the window is back at the first
    // viewport's size, so the window must have that size now for the two frames to agree.
    run.chromeFrame = spaceCleaningFrame(QStringLiteral("workbench-chrome"), root);
    // Both frames must be taken before the detail pane opens, since they are the reference for
    // what the pane may and may not move.
    const Layout::Frame listBefore = spaceCleaningFrame(QStringLiteral("space-cleaning-results-surface"), root);
    const Layout::Frame footerBefore = spaceCleaningFrame(QStringLiteral("space-cleaning-selection-footer"), root);
    model.results().showDetails(installer.id);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-file-detail"), root));
    const Layout::Frame list = spaceCleaningFrame(QStringLiteral("space-cleaning-results-surface"), root);
    const Layout::Frame detail = spaceCleaningFrame(QStringLiteral("space-cleaning-detail-surface"), root);
    // Either layout answer may be undecided, and an undecided one counts as a failure.
    run.record(Layout::isDetailCardWidth(detail).value_or(false) &&
                   Layout::detailCardKeepsColumnGap(list, detail).value_or(false),
               QStringLiteral("file review opens an independent right-hand detail card with the shared column gap"));
    // The two list frames are tested for presence before they are dereferenced. The left edge and
    // the height may drift by less than 1 pixel, so a left edge going from 200 to 200.6 passes and
    // one going to 201 fails. The width must shrink, while the footer frame has to be equal
    // without any slack.
    run.record(list && listBefore && std::abs(list->left() - listBefore->left()) < 1 &&
                   std::abs(list->height() - listBefore->height()) < 1 && list->width() < listBefore->width() &&
                   spaceCleaningFrame(QStringLiteral("space-cleaning-selection-footer"), root) == footerBefore,
               QStringLiteral("expanding details narrows only the list and preserves its height and fixed selection "
                              "footer"));
    // Equality with a set of one also shows that opening the details selected nothing further.
    run.record(installer.detailExplanation().has_value() &&
                   model.results().selectedIDs() == CleaningIDSet{installer.id},
               QStringLiteral("installer review explains its manual decision and only becomes selected through an "
                              "explicit choice"));
    run.image(QStringLiteral("recommendation-installer-detail"));

    // The recording is listed on this tab, not among the recommendations, so the tab changes
    // before its details open. The pane stays open at the end because the scrolling stretch
    // measures the detail surface and its actions.
    model.results().selectTab(CleaningResultTab::reviewable);
    model.results().showDetails(recording.id);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-file-detail"), root));
    run.image(QStringLiteral("file-review-window"));
}

// The result list and the detail pane scroll on their own while the footer stays put, in each viewport; then the
// scope editor opened over the results cannot apply an empty draft and cancelling keeps everything.
void spaceCleaningScrollingStretch(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();
    // Dereferenced without a test: the review stretch must have run first on the same run and
    // found the recording.
    const CleaningItemDisplay recording = *run.recordingItem;
    const QString rowCheckbox = spaceCleaningIdentifier("space-cleaning-select-", recording.id);
    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        run.setContentSize(viewport.size);
        // Waits for the exact size, because frames read earlier could still belong to the previous
        // viewport.
        CheckWait::untilLaidOut(window, Probes::hasContentSize(root, viewport.size));
        // Brings the recording's row back into view; the previous round left the list scrolled
        // partway down, where its checkbox may have no frame on screen.
        model.results().setResultScrollID(recording.id);
        CheckWait::untilLaidOut(window, Probes::shows(rowCheckbox, root));
        run.record(Layout::selectionControlsShareColumn(
                       spaceCleaningFrame(QStringLiteral("space-cleaning-select-visible"), root),
                       spaceCleaningFrame(rowCheckbox, root)),
                   viewportLabel(viewport) +
                       QStringLiteral(" the visible-selection control aligns with the manual file "
                                      "checkbox"));
        run.recordVerdicts(viewportLabel(viewport) + QStringLiteral(" selected results "),
                           Layout::checkSelectionFooterLayout(Probes::frameLookup(root)));
        // Taken anew for each viewport and before scrolling, since the footer's place depends on
        // the window size.
        const Layout::Frame footer = spaceCleaningFrame(QStringLiteral("space-cleaning-selection-footer"), root);
        // A fraction of the scrollable range, not a pixel offset: with a range of 400 the list
        // moves to about 220. The footer must not follow it.
        Probes::scrollDocument(Probes::scrollViewForElement(QStringLiteral("space-cleaning-result-list"), root), 0.55);
        CheckWait::untilLaidOut(window, [&] {
            return spaceCleaningFrame(QStringLiteral("space-cleaning-selection-footer"), root) == footer;
        });
        // A hidden cleanup button reports no state at all, which counts as a failure here just
        // like a disabled one.
        run.record(spaceCleaningFrame(QStringLiteral("space-cleaning-selection-footer"), root) == footer &&
                       Probes::isElementEnabled(QStringLiteral("space-cleaning-cleanup"), root).value_or(false),
                   viewportLabel(viewport) +
                       QStringLiteral(" scrolling the results keeps the enabled cleanup action fixed"));
        run.record(Probes::scrollViewForElement(QStringLiteral("space-cleaning-result-list"), root) != nullptr &&
                       Probes::scrollViewForElement(QStringLiteral("space-cleaning-detail-scroll"), root) != nullptr &&
                       Layout::containedIn(spaceCleaningFrame(QStringLiteral("space-cleaning-detail-surface"), root),
                                           spaceCleaningFrame(QStringLiteral("space-cleaning-detail-actions"), root), 1)
                           .value_or(false),
                   viewportLabel(viewport) +
                       QStringLiteral(" list and details have independent scroll regions with fixed "
                                      "detail actions"));
        run.image(QStringLiteral("results-scrolled-") + viewportLabel(viewport));
    }
    // The chrome frame was stored before the viewports changed, so the size has to be restored and
    // laid out before the two are compared.
    run.setContentSize(kSpaceCleaningViewports[0].size);
    CheckWait::untilLaidOut(window, Probes::hasContentSize(root, kSpaceCleaningViewports[0].size));
    run.record(spaceCleaningFrame(QStringLiteral("workbench-chrome"), root) == run.chromeFrame,
               QStringLiteral("result interactions preserve the existing shell navigation geometry"));

    // Kept from before the editor opens, to prove after cancelling that editing the draft did not
    // touch the selection.
    const CleaningIDSet selection = model.results().selectedIDs();
    model.scan().openScopeEditor(true);
    CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-scope-editor"), root));
    run.record(Layout::containedIn(spaceCleaningFrame(QStringLiteral("space-cleaning-home-surface"), root),
                                   spaceCleaningFrame(QStringLiteral("space-cleaning-scope-editor"), root), 0)
                       .value_or(false) &&
                   spaceCleaningFrame(QStringLiteral("space-cleaning-home-heading"), root),
               QStringLiteral("scope editing stays inside the preparation workspace with its volume heading"));
    // The verdict receives both the draft's emptiness and the button's state, so it can judge them
    // together; it answers the result with the title to record.
    const auto [emptyRefused, emptyTitle] =
        Verdicts::emptyScopeCannotApply(model.scan().draftDirectories().empty(),
                                        Probes::isElementEnabled(QStringLiteral("space-cleaning-apply-scope"), root));
    run.record(emptyRefused, emptyTitle);
    // Filling the draft shows that the apply button becomes enabled, and it gives the cancel below
    // something to discard. The scope choice must still be global afterwards.
    model.scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL((run.home / "Downloads").string(), true),
                                     ZazovoruVoda::SpaceCleaningURL::fileURL((run.home / "Developer").string(), true)});
    CheckWait::untilLaidOut(window, Probes::enables(QStringLiteral("space-cleaning-apply-scope"), root));
    run.image(QStringLiteral("custom-scope"));
    model.scan().cancelScopeEditor();
    run.record(model.screen() == CleaningScreen::results && model.results().selectedIDs() == selection &&
                   model.scan().scopeChoice() == CleaningScopeChoice::global,
               QStringLiteral("cancelling the scope draft preserves the existing results and selection"));
}

// The method dropdown and the remembered permanent choice, the permanent confirmation and the model's own refusals
// while it is pending, and one cleanup action with the Trash method.
void spaceCleaningPermanentStretch(SpaceCleaningNativeRun &run)
{
    QWidget *window = run.window();
    QWidget *root = run.root();
    SpaceCleaningModel &model = run.model();
    // The same file the review stretch selected. Its presence on disk is the evidence that the
    // refusals and the cancelling below deleted nothing.
    const std::filesystem::path selectedFile = run.home / "Downloads/installer.deb";
    const QString execute = QStringLiteral("space-cleaning-confirm-execute");

    model.results().closeDetails();
    model.processing().setMethod(SpaceCleaningMethod::permanent);
    model.processing().setRememberMethod(true);
    CheckWait::untilLaidOut(window, Probes::showsMethodTitle(root, QStringLiteral("永久删除")));
    // Checks the model and the title shown on the page separately, so a model change that never
    // reaches the widget fails.
    run.record(model.processing().method() == SpaceCleaningMethod::permanent && model.processing().rememberMethod() &&
                   Probes::selectedMethodTitle(root) == QStringLiteral("永久删除"),
               QStringLiteral("changing the dropdown updates its visible value while remembering stays a separate "
                              "option"));
    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        run.setContentSize(viewport.size);
        CheckWait::untilLaidOut(window, Probes::hasContentSize(root, viewport.size));
        CheckWait::untilLaidOut(window, Probes::shows(QStringLiteral("space-cleaning-remember-method"), root));
        run.recordVerdicts(viewportLabel(viewport) + QStringLiteral(" remembered permanent choice "),
                           Layout::checkSelectionFooterLayout(Probes::frameLookup(root)));
        run.image(QStringLiteral("results-permanent-remember-") + viewportLabel(viewport));
    }
    run.setContentSize(kSpaceCleaningViewports[0].size);
    model.processing().requestCleanup();
    CheckWait::untilLaidOut(window, Probes::shows(execute, root));

    // The button must be shown and disabled. A hidden one reports no state, so it cannot pass for
    // a disabled one.
    const auto [disabled, disabledTitle] =
        Verdicts::permanentConfirmationDisabled(Probes::isElementEnabled(execute, root), model.acknowledgement());
    run.record(disabled, disabledTitle);
    // Neither call is meant to take effect while the confirmation is pending: the verdict below
    // expects the permanent method and the remembered choice to remain as set earlier.
    model.processing().setMethod(SpaceCleaningMethod::trash);
    model.processing().setRememberMethod(false);
    run.record(model.processing().method() == SpaceCleaningMethod::permanent && model.processing().rememberMethod(),
               QStringLiteral("pending permanent confirmation also rejects method and preference changes at the model "
                              "boundary"));
    run.record(model.screen() == CleaningScreen::results &&
                   spaceCleaningFrame(QStringLiteral("space-cleaning-result-list"), root),
               QStringLiteral("irreversible confirmation retains the result list instead of replacing it with another "
                              "review page"));
    // Calls the model directly, past the disabled button, so the refusal has to come from the
    // model itself.
    model.processing().beginProcessing(SpaceCleaningMethod::permanent, false);
    // The file's presence alone would not prove a refusal, as a deletion just begun might not have
    // reached it yet. Hence the dialog must still be open and the model not busy.
    run.record(spaceCleaningPathExists(selectedFile) && model.dialog() == CleaningDialog::confirm() && !model.isBusy(),
               QStringLiteral("model independently rejects unacknowledged permanent deletion"));
    model.setAcknowledgement(true);
    CheckWait::untilLaidOut(window, Probes::enables(execute, root));
    run.record(Probes::isElementEnabled(execute, root).value_or(false),
               QStringLiteral("acknowledgement enables the mounted permanent action"));
    for (const SpaceCleaningViewport &viewport : kSpaceCleaningViewports) {
        run.setContentSize(viewport.size);
        CheckWait::untilLaidOut(window, Probes::hasContentSize(root, viewport.size));
        // Waiting for the execute button first makes the absence of the method controls below
        // meaningful, because the confirmation is then known to be on screen.
        CheckWait::untilLaidOut(window, Probes::shows(execute, root));
        run.recordVerdicts(viewportLabel(viewport) + QStringLiteral(" permanent confirmation "),
                           Layout::checkSelectionFooterLayout(Probes::frameLookup(root)));
        run.record(!spaceCleaningFrame(QStringLiteral("space-cleaning-method-selector"), root) &&
                       !spaceCleaningFrame(QStringLiteral("space-cleaning-remember-method"), root),
                   viewportLabel(viewport) +
                       QStringLiteral(" confirmation replaces redundant method controls to preserve list "
                                      "space"));
        run.image(QStringLiteral("permanent-confirmation-") + viewportLabel(viewport));
    }
    run.setContentSize(kSpaceCleaningViewports[0].size);
    CheckWait::untilLaidOut(window, Probes::hasContentSize(root, kSpaceCleaningViewports[0].size));

    // The acknowledgement is still set when the dialog is dismissed, which is what makes the next
    // request a real test that it is not carried over.
    model.dismissDialog();
    run.record(spaceCleaningPathExists(selectedFile),
               QStringLiteral("cancelling confirmation leaves the selected file unchanged"));
    model.processing().requestCleanup();
    CheckWait::untilLaidOut(window, Probes::shows(execute, root));
    // Comparing the optional with false demands a button that is present and disabled; an absent
    // one has no value and fails the comparison.
    run.record(model.processing().rememberMethod() && model.dialog() == CleaningDialog::confirm() &&
                   !model.acknowledgement() && Probes::isElementEnabled(execute, root) == false,
               QStringLiteral("remembering permanent deletion never reuses a previous acknowledgement"));
    // The dialog has to go first: while it is pending the model refuses the two changes below, and
    // the cleanup would still use the permanent method.
    model.dismissDialog();
    model.processing().setRememberMethod(false);
    model.processing().setMethod(SpaceCleaningMethod::trash);
    model.processing().requestCleanup();
    // Read straight after the request, with no wait between, because the transaction could finish
    // during a wait and the model would no longer be busy. No dialog may be open either: the Trash
    // method starts without a confirmation.
    run.record(model.isBusy() && model.screen() == CleaningScreen::processing && !model.dialog().has_value(),
               QStringLiteral("the selected file enters its Trash transaction after one cleanup action"));
    run.waitUntilIdle();
    // Being idle does not by itself say how the work ended, so the completed screen is awaited as
    // well. The page is left on that screen for whatever runs next.
    CheckWait::untilLaidOut(window, [&] { return model.screen() == CleaningScreen::completed; });
}

} // namespace QuorvelDarireri
