/*
 * Feeds hand-made readings to the verdict functions of the space cleaning checks and expects a
 * pass for the good reading and a fail for the altered ones. Most verdicts are a pair of a pass
 * flag and a title, so the tests pin the wording together with the outcome. The Apply button test
 * takes its reading from live widgets through the probe. The last test runs the native checks with
 * an exception planted through a seam, then reads the printed lines, the counts and what is left
 * in a redirected temporary folder.
 */
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeVerdicts.h"

#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeChecks.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeFixtures.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeProbes.h"
#include "QuorvelDarireri/Checks/SpaceCleaning/SpaceCleaningNativeTestFrames.h"
#include "QuorvelDarireri/Startup/CheckDispatch.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <filesystem>

using namespace QuorvelDarireri;
namespace Layout = SpaceCleaningNativeLayout;
namespace Probes = SpaceCleaningNativeProbes;
namespace Verdicts = SpaceCleaningNativeVerdicts;

namespace SpaceCleaningNativeVerdictsTestCases {

namespace {

using SpaceCleaningNativeTestFrames::expectSwitchFails;
using SpaceCleaningNativeTestFrames::Frames;
using SpaceCleaningNativeTestFrames::lookup;

// These names are the keys of footer() as well as the list the verdict walks, so a name changed in
// one place has to change in the other or its frame is not found.
const QStringList kFooterControls = {QStringLiteral("space-cleaning-method-selector"),
                                     QStringLiteral("space-cleaning-remember-method"),
                                     QStringLiteral("space-cleaning-cleanup")};

// Frames are x, y, width, height. The selector and the cleanup button both end at 690 + 32 = 722,
// the remember box at 696 + 20 = 716. The map is built anew on each call, so a case can alter its
// copy without touching the next one.
Frames footer()
{
    return {{"space-cleaning-method-selector", {700, 690, 180, 32}},
            {"space-cleaning-remember-method", {890, 696, 120, 20}},
            {"space-cleaning-cleanup", {1020, 690, 144, 32}}};
}

// Sets just the path and the restorable flag, which is what the restore verdict and the search for
// a restorable item are tested on; the other fields keep their defaults.
CleaningHistoryItemDisplay restoredRecord(const std::string &resultPath, bool canRestore)
{
    CleaningHistoryItemDisplay item;
    item.resultURL = ZazovoruVoda::SpaceCleaningURL::fileURL(resultPath);
    item.canRestore = canRestore;
    return item;
}

} // namespace

TEST(SpaceCleaningNativeVerdicts, AFooterControlMovingOnePointOnAMethodSwitchFailsItsViewport)
{
    // Read once from the untouched footer, so all rows are measured against the same starting
    // frames.
    const auto baseline = Layout::framesOf(kFooterControls, lookup(footer()));
    struct Case
    {
        const char *name;
        QString control;
        QRectF moved;
        bool passes;
    };
    // The limit lies between 0.9 and 1 point: x 1020.9 against 1020 passes, 1021 fails. In the
    // passing fraction row the right edge moves from 1164 to 1165.8, which is more than a point,
    // so position and width are judged separately and their differences are not added up. The last
    // two rows are about bottoms: 696 + 18 = 714 against 716 fails, while 688 + 34 = 722 against
    // 722 passes.
    const Case cases[] = {
        {"unchanged", "space-cleaning-cleanup", {1020, 690, 144, 32}, true},
        {"a fraction of a point", "space-cleaning-cleanup", {1020.9, 690.9, 144.9, 32}, true},
        {"cleanup 1 pt to the right", "space-cleaning-cleanup", {1021, 690, 144, 32}, false},
        {"selector 1 pt lower", "space-cleaning-method-selector", {700, 691, 180, 32}, false},
        {"remember 1 pt wider", "space-cleaning-remember-method", {890, 696, 121, 20}, false},
        // The footer stands on the window's bottom edge: a control is anchored by its bottom, so one that keeps its
        // top while its bottom rises has moved, and one that grows upward from the same bottom has not.
        {"remember's bottom 2 pt higher, same top", "space-cleaning-remember-method", {890, 696, 120, 18}, false},
        {"selector 2 pt taller upward, same bottom", "space-cleaning-method-selector", {700, 688, 180, 34}, true},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Starting from a fresh footer keeps a row to one changed control; the other two still
        // match the baseline.
        Frames after = footer();
        after[row.control] = row.moved;
        const auto verdict =
            Verdicts::footerAnchoredOnMethodSwitch(QStringLiteral("compact"), kFooterControls, baseline, lookup(after));
        const QString title = QStringLiteral("compact switching deletion method keeps every footer control anchored at "
                                             "the same width and position");
        // A pass is compared as a whole pair, which pins the title with its viewport prefix. A
        // fail goes through the helper with the same title, so the wording must not depend on the
        // outcome.
        if (row.passes)
            EXPECT_EQ(verdict, Verdicts::Verdict(true, title));
        else
            expectSwitchFails(verdict, title);
    }
    // A control without a frame after the switch counts as a failure, even though the other two
    // have not moved. Just the flag is compared here, not the title.
    Frames missing = footer();
    missing.erase("space-cleaning-remember-method");
    EXPECT_FALSE(
        Verdicts::footerAnchoredOnMethodSwitch(QStringLiteral("window"), kFooterControls, baseline, lookup(missing))
            .first);
}

TEST(SpaceCleaningNativeVerdicts, AnApplyButtonHiddenInsteadOfDisabledFailsTheEmptyScopeCheck)
{
    // The live lookup: a hidden control answers no enabled state at all, so it cannot pass for a disabled one.
    QWidget page;
    // The page must really be shown: in Qt a child of a window that is not shown is not visible
    // either, and the first probe below would then answer nothing instead of false.
    page.resize(400, 200);
    auto *apply = new QPushButton(QStringLiteral("应用"), &page);
    apply->setObjectName(QStringLiteral("space-cleaning-apply-scope"));
    apply->setEnabled(false);
    page.show();
    const QString title = QStringLiteral("empty custom scope cannot replace an existing scan");
    EXPECT_EQ(Probes::isElementEnabled(apply->objectName(), &page), false);
    EXPECT_EQ(Verdicts::emptyScopeCannotApply(true, Probes::isElementEnabled(apply->objectName(), &page)),
              Verdicts::Verdict(true, title));
    // Hiding leaves the disabled flag as it was, so visibility is the one thing that differs from
    // the passing reading above.
    apply->hide();
    EXPECT_EQ(Probes::isElementEnabled(apply->objectName(), &page), std::nullopt);
    expectSwitchFails(Verdicts::emptyScopeCannotApply(true, Probes::isElementEnabled(apply->objectName(), &page)),
                      title);
    // With the button enabled the verdict fails although its first argument is good; the next call
    // turns that round, a disabled button with a false first argument. Both arguments are
    // therefore needed for a pass.
    expectSwitchFails(Verdicts::emptyScopeCannotApply(true, true), title);
    expectSwitchFails(Verdicts::emptyScopeCannotApply(false, false), title);
}

TEST(SpaceCleaningNativeVerdicts, ARestoreThatOverwritesTheNamesakeFails)
{
    const auto cleaned = ZazovoruVoda::SpaceCleaningURL::fileURL("/fixture/Home/Downloads/installer.deb");
    const std::string conflict = "existing destination";
    const QString title =
        QStringLiteral("restoring a fixture preserves the existing namesake and records a different restored path");
    // The good outcome: the older file keeps its content, and the record names a different path
    // beside the cleaned one and can no longer be restored.
    const auto beside = restoredRecord("/fixture/Home/Downloads/installer 2.deb", false);
    EXPECT_EQ(Verdicts::restoreKeepsNamesake({conflict, beside}, conflict, cleaned), Verdicts::Verdict(true, title));
    struct Case
    {
        const char *name;
        Verdicts::RestoreOutcome outcome;
    };
    // A row spoils one part of the good outcome and leaves the rest alone, so its failure points
    // at one rule. "existing" is a true prefix of "existing destination": a comparison that
    // accepted a matching start would let the truncated file pass. A lost record is passed as an
    // empty optional and must fail, not be skipped.
    const Case cases[] = {
        {"the namesake overwritten by the restored file", {std::string(64000, 'A'), beside}},
        {"the namesake truncated", {"existing", beside}},
        {"the record lost", {conflict, std::nullopt}},
        {"the cleaned path recorded as the restored path", {conflict, restoredRecord(cleaned.path(), false)}},
        {"the record still restorable", {conflict, restoredRecord("/fixture/Home/Downloads/installer 2.deb", true)}},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        expectSwitchFails(Verdicts::restoreKeepsNamesake(row.outcome, conflict, cleaned), title);
    }
}

TEST(SpaceCleaningNativeVerdicts, AThirtyOnePointCancelFailsItsTargetCheck)
{
    const QString title = QStringLiteral("inline scope Cancel has a full 32-point secondary action target");
    // The accepted heights lie strictly between 31 and 33, less than one point either side of 32:
    // 31.1 and 32.9 pass, while 31.0 and 33.0 already fail. The width stays at 64 throughout, so
    // height alone decides these rows.
    for (const double height : {31.1, 32.0, 32.9})
        EXPECT_EQ(Verdicts::scopeCancelTarget(QRectF(600, 300, 64, height)), Verdicts::Verdict(true, title)) << height;
    for (const double height : {31.0, 33.0, 20.0})
        expectSwitchFails(Verdicts::scopeCancelTarget(QRectF(600, 300, 64, height)), title);
    // No frame at all, as when the button is not found, is a failure with the same title.
    expectSwitchFails(Verdicts::scopeCancelTarget(std::nullopt), title);
}

TEST(SpaceCleaningNativeVerdicts, PurgeAndTrashRecordJudgements)
{
    // The two identifiers differ in their first digit alone, so the dialog's batch has to be
    // compared in full. value() throws if a literal does not parse, which ends the test.
    const auto batch = ZazovoruVoda::Uuid::parse("0F3C2B1A-9D8E-4F7A-8B6C-5D4E3F2A1B0C").value();
    const auto other = ZazovoruVoda::Uuid::parse("1F3C2B1A-9D8E-4F7A-8B6C-5D4E3F2A1B0C").value();
    // The passing call needs four things at once: a purge dialog, for this very batch, with the
    // first flag false and the second true. The calls after it change one argument each, and a
    // missing dialog fails as well.
    EXPECT_TRUE(Verdicts::purgeDialogIsFresh(CleaningDialog::purge(batch), batch, false, true).first);
    EXPECT_FALSE(Verdicts::purgeDialogIsFresh(CleaningDialog::purge(batch), batch, true, true).first);
    EXPECT_FALSE(Verdicts::purgeDialogIsFresh(CleaningDialog::purge(other), batch, false, true).first);
    EXPECT_FALSE(Verdicts::purgeDialogIsFresh(CleaningDialog::purge(batch), batch, false, false).first);
    EXPECT_FALSE(Verdicts::purgeDialogIsFresh(std::nullopt, batch, false, true).first);

    // The trash belongs to the fixture when the item lies in the folder "Trash" directly under
    // this root. "Trashy/x" begins with the same letters, so a plain comparison of leading text
    // would wrongly accept it. The paths are just text here; the test creates none of them.
    const std::filesystem::path root = "/tmp/quorvel-space-native-X";
    EXPECT_TRUE(Verdicts::isInFixtureTrash(
        ZazovoruVoda::SpaceCleaningURL::fileURL("/tmp/quorvel-space-native-X/Trash/A-x"), root));
    EXPECT_FALSE(
        Verdicts::isInFixtureTrash(ZazovoruVoda::SpaceCleaningURL::fileURL("/root/.local/share/Trash/files/x"), root));
    EXPECT_FALSE(Verdicts::isInFixtureTrash(
        ZazovoruVoda::SpaceCleaningURL::fileURL("/tmp/quorvel-space-native-X/Trashy/x"), root));
    EXPECT_FALSE(Verdicts::isInFixtureTrash(std::nullopt, root));

    // A batch without items yields no item rather than the first of an empty list.
    CleaningHistoryBatchDisplay display;
    EXPECT_FALSE(Verdicts::firstRestorableHistoryItem(display));
    // "/a" comes first but cannot be restored, and "/c" could be but comes later, so the answer
    // "/b" pins both the filter and the list order.
    display.items = {restoredRecord("/a", false), restoredRecord("/b", true), restoredRecord("/c", true)};
    EXPECT_EQ(Verdicts::firstRestorableHistoryItem(display)->resultURL->path(), "/b");
}

TEST(SpaceCleaningNativeVerdicts, CompactCardHoverPassesWhatItsTintExplainsWithTheCursorAndAStillFrame)
{
    // Entry, exit and edge, each counted under the card's own tint; cursor; frame.
    const Probes::CompactCardHoverReading clear{0, 0, 0, true, true};
    EXPECT_TRUE(Probes::compactCardHoverPasses(clear));
    // The bound is inclusive: 11 in all three counts still passes, and the rows below show that 12
    // in a single one fails.
    const Probes::CompactCardHoverReading atTheBound{11, 11, 11, true, true};
    EXPECT_TRUE(Probes::compactCardHoverPasses(atTheBound));
    struct Case
    {
        const char *name;
        Probes::CompactCardHoverReading reading;
    };
    // A row alters one field of the clear reading. A missing sample fails although a count of zero
    // would pass, so an empty optional must not be turned into 0 on the way.
    const Case cases[] = {
        {"something drawn into the corner", {12, 0, 0, true, true}},
        {"something left in the corner after the pointer went", {0, 12, 0, true, true}},
        {"the material changes at the left edge", {0, 0, 12, true, true}},
        {"the corner sample missing", {std::nullopt, 0, 0, true, true}},
        {"the sample after the hover missing", {0, std::nullopt, 0, true, true}},
        {"the edge sample missing", {0, 0, std::nullopt, true, true}},
        {"the wrong cursor", {0, 0, 0, false, true}},
        {"the frame moved", {0, 0, 0, true, false}},
    };
    for (const Case &row : cases)
        EXPECT_FALSE(Probes::compactCardHoverPasses(row.reading)) << row.name;
}

TEST(SpaceCleaningNativeChecksRun, AFixtureErrorEndsWithOneLineAndAFullTeardown)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Environment variables belong to the whole process and would carry over into later tests, so
    // both are kept and put back after the run.
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    const QByteArray savedVisual = qgetenv("QUORVEL_SPACE_CLEANING_VISUAL_DIR");
    // Sends the run's own folders into a directory this test can list afterwards. It has to be set
    // before the run starts.
    qputenv("TMPDIR", temporary.path().toUtf8());
    qunsetenv("QUORVEL_SPACE_CLEANING_VISUAL_DIR");
    CheckCounts counts;
    SpaceCleaningNativeChecks::Seams seams;
    // The throw comes after the interface has been presented, so the run has real work behind it
    // and must still tear it down on the way out.
    seams.afterPresentation = [] { throw SpaceCleaningFixtureError("planted after presentation"); };
    testing::internal::CaptureStdout();
    SpaceCleaningNativeChecks::runWithSeams(counts, {}, seams);
    const std::string printed = testing::internal::GetCapturedStdout();
    // qgetenv gives a null array for a variable that was not set and an empty one for a variable
    // set to nothing; telling them apart keeps an unset variable unset. The restore stands before
    // the expectations, since a failing ASSERT returns from the test at once.
    if (savedTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemporary);
    if (savedVisual.isNull())
        qunsetenv("QUORVEL_SPACE_CLEANING_VISUAL_DIR");
    else
        qputenv("QUORVEL_SPACE_CLEANING_VISUAL_DIR", savedVisual);

    // Counts the occurrences of the prefix anywhere in the output, moving the search one character
    // past the last hit so it cannot find the same one again. More than one would mean the error
    // was reported twice.
    std::size_t lines = 0;
    for (std::size_t at = printed.find("space cleaning native fixture: "); at != std::string::npos;
         at = printed.find("space cleaning native fixture: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << printed;
    EXPECT_NE(printed.find("FAIL space cleaning native fixture: planted after presentation\n"), std::string::npos);
    // This line must be absent: the planted error ends the run before it is printed.
    EXPECT_EQ(printed.find("space-cleaning owned-view evidence="), std::string::npos);
    // Whatever else failed is counted with it; the fixture line is the last thing recorded.
    std::int64_t failLines = 0;
    // Counts "FAIL " at the very start or right after a line break, so the word inside a title or
    // a message does not add to the number. The total must equal counts.failures, which ties the
    // printed lines to the counted ones.
    for (std::size_t at = printed.find("FAIL "); at != std::string::npos; at = printed.find("FAIL ", at + 1))
        failLines += (at == 0 || printed[at - 1] == '\n') ? 1 : 0;
    EXPECT_EQ(counts.failures, failLines);
    EXPECT_GE(counts.failures, 1);
    EXPECT_GE(counts.checks, 5);
    EXPECT_EQ(CheckDispatch::failureRule(counts), 1);
    // The workspace with its fixture home and Trash is gone; the evidence folder stays, unlocked for later runs.
    std::vector<std::string> left;
    // Lists the top level alone; a single entry with the evidence prefix means the workspace
    // folder was removed.
    for (const auto &entry : std::filesystem::directory_iterator(temporary.path().toStdString()))
        left.push_back(entry.path().filename().string());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.front().starts_with(SpaceCleaningCheckEvidence::kEvidencePrefix)) << left.front();
    SpaceCleaningCheckLock lock(std::filesystem::path(temporary.path().toStdString()) / left.front());
    EXPECT_TRUE(lock.held());
}

} // namespace SpaceCleaningNativeVerdictsTestCases
