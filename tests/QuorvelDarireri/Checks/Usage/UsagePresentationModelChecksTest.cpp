/*
 * Runs the usage presentation suite in-process, each time below a temporary folder given through
 * its options, and reads the result from the returned counts and the captured text. A clean run
 * sets the expected totals, planted faults show that named checks can fail, and a root that cannot
 * be made must end in one fixture failure and a summary. The faults enter through hooks in the
 * options, which have to be set before runPresentation() starts the suite.
 */
#include "QuorvelDarireri/Checks/Usage/UsagePresentationModelChecks.h"

#include "QuorvelDarireri/UsageSources/UsageCategoryEditor.h"

#include "tests/QuorvelDarireri/Support/CheckRunOutput.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace QuorvelDarireri {
namespace UsagePresentationModelChecksTestCases {

namespace {

// The output stays one string with its line ends, so a search for the summary can include the
// newline that must follow it.
struct PresentationRun
{
    CheckCounts counts;
    std::string output;
};

PresentationRun runPresentation(const UsagePresentationModelChecks::Options &options)
{
    testing::internal::CaptureStdout();
    PresentationRun run;
    run.counts = UsagePresentationModelChecks::runWith(options);
    run.output = testing::internal::GetCapturedStdout();
    return run;
}

/// What a model that copied the picked picture's text chunks into its icon would have written: a picture of the
/// right size that still names its artist.
void writeIconKeepingMetadata(const std::filesystem::path &managedIcon)
{
    // Size and format match what the name of the check leaves open: the text entry is the part
    // meant to be caught. Qt stores it in the PNG as a text chunk, so it survives in the file.
    QImage image(256, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setText(QStringLiteral("Artist"), QStringLiteral("fixture artist"));
    // The format is named outright, so it does not depend on the extension of the path.
    QImageWriter writer(QString::fromStdString(managedIcon.string()), "png");
    // A fatal assertion returns from this helper alone, and it needs a function returning void;
    // the suite then carries on with whatever file is there.
    ASSERT_TRUE(writer.write(image));
}

/// What a model that saved over the document it could not read would have left.
void rewriteDocument(const std::filesystem::path &document)
{
    // Truncation replaces the damaged content with a readable document, so a comparison with the
    // original bytes must differ. The stream closes at the end of the statement, before the suite
    // reads the file again.
    std::ofstream(document, std::ios::binary | std::ios::trunc) << R"({"schemaVersion":3,"aiCollapsed":true})";
}

} // namespace

TEST(UsagePresentationModelChecksTest, ACleanRunPassesEveryCheckAndRemovesItsRoot)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    UsagePresentationModelChecks::Options options;
    options.temporaryFolder = temporary.path().toStdString();
    const PresentationRun run = runPresentation(options);

    EXPECT_EQ(run.counts, (CheckCounts{32, 0})) << run.output;
    const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
    // This title is expected on three PASS lines, so the lines are counted; a lookup by title
    // gives a single verdict and could not tell three from one.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(
                  run.output, "PASS a source category assignment saves without replacing its creation date"),
              3);
    // at() throws when a title was not printed, so a check that was renamed or not reached fails
    // the test as well.
    EXPECT_EQ(verdicts.at("Chinese display names sort by pinyin together with Latin names"), "PASS");
    EXPECT_EQ(verdicts.at("normalized icon does not retain original image metadata"), "PASS");
    EXPECT_EQ(verdicts.at("damaged presentation protection also blocks category, filter, sort and registration writes"),
              "PASS");
    EXPECT_EQ(verdicts.at("category editing keeps uncategorized fixed while new categories can move"), "PASS");
    EXPECT_NE(run.output.find("Usage presentation checks: 32 checks, 0 failures\n"), std::string::npos);
    EXPECT_EQ(run.output.find("SKIP "), std::string::npos) << run.output;
    EXPECT_TRUE(QDir(temporary.path()).isEmpty()) << "the fixture root outlived its run";
}

TEST(UsagePresentationModelChecksTest, APlantedFaultFailsTheNamedCheck)
{
    // Pairs a hook to set with the title of the check that must turn to FAIL because of it.
    struct Case
    {
        const char *name;
        std::function<void(UsagePresentationModelChecks::Options &)> plant;
        const char *failingCheck;
    };
    const Case cases[] = {
        {"an icon keeping the picked picture's metadata",
         [](UsagePresentationModelChecks::Options &options) { options.afterIconImport = writeIconKeepingMetadata; },
         "normalized icon does not retain original image metadata"},
        {"an editor that lost uncategorized",
         [](UsagePresentationModelChecks::Options &options) {
             // Removes the fixed category behind the suite's back once it has moved a category, so
             // the later look at the editor no longer finds it.
             options.afterCategoryMove = [](UsageCategoryEditor &editor) { editor.remove("uncategorized"); };
         },
         "category editing keeps uncategorized fixed while new categories can move"},
        {"a damaged document rewritten",
         [](UsagePresentationModelChecks::Options &options) { options.afterDamagedWrite = rewriteDocument; },
         "damaged presentation original blocks writes and stays intact"},
    };
    for (const Case &fault : cases) {
        SCOPED_TRACE(fault.name);
        // A new folder for each fault keeps the files of one run from reaching the next.
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        UsagePresentationModelChecks::Options options;
        options.temporaryFolder = temporary.path().toStdString();
        fault.plant(options);
        const PresentationRun run = runPresentation(options);
        const auto verdicts = QuorvelDarireriTests::checkVerdicts(run.output);
        // Separates a check that was not reached from one that passed in spite of the fault, and
        // shows the output instead of letting at() throw.
        ASSERT_TRUE(verdicts.count(fault.failingCheck)) << run.output;
        EXPECT_EQ(verdicts.at(fault.failingCheck), "FAIL") << run.output;
        // One fault may bring down further checks, so more than one failure is accepted.
        EXPECT_GE(run.counts.failures, 1);
        EXPECT_TRUE(QDir(temporary.path()).isEmpty());
    }
}

TEST(UsagePresentationModelChecksTest, ARootThatCannotBeMadeGivesOneFixtureFailureAndTheSummary)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const std::filesystem::path file = std::filesystem::path(temporary.path().toStdString()) / "plain-file";
    // The unnamed stream is closed at the end of this statement, so the file exists with its
    // content before its path is handed over as the folder.
    std::ofstream(file) << "not a folder";
    UsagePresentationModelChecks::Options options;
    options.temporaryFolder = file;
    const PresentationRun run = runPresentation(options);

    EXPECT_EQ(run.counts, (CheckCounts{1, 1})) << run.output;
    // The text after the prefix is left out of the comparison, because the reason comes from the
    // failed attempt and may differ between systems.
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "FAIL presentation fixture failed: "), 1);
    EXPECT_EQ(QuorvelDarireriTests::countLinesStartingWith(run.output, "PASS "), 0);
    EXPECT_NE(run.output.find("Usage presentation checks: 1 checks, 1 failures\n"), std::string::npos);
    // The run must neither remove nor replace what stood in its way. The surrounding folder is not
    // expected to be empty here, since it holds this file.
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

} // namespace UsagePresentationModelChecksTestCases
} // namespace QuorvelDarireri
