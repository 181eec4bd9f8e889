/*
 * Takes PrefixUpdateInstaller through updates in a temporary prefix and checks which program is
 * live, what the journal says and which folders remain. The fixture leaves an old live tree and a
 * recorded new one, and the tests go on from there with swap, accept, rollBack or discardStaged.
 * The journal on disk ties the calls together: settle reads it at a start to decide how an
 * interrupted update ends. Some tests edit the journal or the trees by hand to imitate a kill or
 * damage.
 */
#include "QuorvelDarireri/Platform/Linux/PrefixUpdateInstaller.h"

#include "Support/TemporaryFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace QuorvelDarireri;
using ZazovoruVodaTests::TemporaryFolder;
using Settlement = PrefixUpdateInstaller::Settlement;
using Step = PrefixUpdateInstaller::Step;
namespace fs = std::filesystem;

namespace PrefixUpdateInstallerTestCases {

namespace {

std::string read(const fs::path &path)
{
    std::ifstream input(path);
    return {std::istreambuf_iterator<char>(input), {}};
}

/// A per-user prefix with a live program tree ("old") and a staged one ("new"), recorded as staged.
class PrefixUpdateInstallerTest : public ::testing::Test
{
protected:
    // Also called directly by tests that need a fresh staged update in the same prefix. Each call
    // takes a new staging folder and writes the live program back to "old".
    void SetUp() override
    {
        fs::create_directories(installer.liveTree());
        std::ofstream(installer.liveTree() / "quorvel") << "old";
        staging = installer.newStagingFolder();
        fs::create_directories(staging / "lib/quorvel");
        std::ofstream(staging / "lib/quorvel/quorvel") << "new";
        ASSERT_EQ(installer.recordStaged(staging, "413"), std::nullopt);
    }

    std::string live() const { return read(installer.liveTree() / "quorvel"); }

    TemporaryFolder folder;
    // Declared after folder because its initializer reads folder.path(), and members are
    // initialized in declaration order.
    PrefixUpdateInstaller installer{folder.path()};
    fs::path staging;
};

} // namespace

TEST_F(PrefixUpdateInstallerTest, ASwapKeepsThePreviousTreeUntilTheNewProgramIsAccepted)
{
    EXPECT_EQ(installer.readJournal()->step, Step::staged);
    ASSERT_EQ(installer.swap(), std::nullopt);
    EXPECT_EQ(live(), "new");
    EXPECT_EQ(read(installer.previousTree() / "quorvel"), "old");
    EXPECT_EQ(installer.readJournal()->step, Step::swapped);

    // Up to here the old tree could still be put back. Accepting removes it together with the
    // staging folder and the journal, so a later settle has nothing to do.
    ASSERT_EQ(installer.accept(), std::nullopt);
    EXPECT_EQ(live(), "new");
    EXPECT_FALSE(fs::exists(installer.previousTree()));
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_FALSE(fs::exists(installer.journalPath()));
    EXPECT_EQ(installer.settle(), Settlement::nothing);
}

TEST_F(PrefixUpdateInstallerTest, ARollBackPutsTheOldTreeBackAndLeavesNothingElse)
{
    ASSERT_EQ(installer.swap(), std::nullopt);
    ASSERT_EQ(installer.rollBack(), std::nullopt);
    EXPECT_EQ(live(), "old");
    EXPECT_FALSE(fs::exists(installer.previousTree()));
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_FALSE(fs::exists(installer.journalPath()));
}

TEST_F(PrefixUpdateInstallerTest, DiscardingRemovesOnlyAStagedTreeAndNeverOneBeingInstalled)
{
    ASSERT_EQ(installer.discardStaged(), std::nullopt);
    EXPECT_FALSE(fs::exists(staging));
    EXPECT_FALSE(fs::exists(installer.journalPath()));
    EXPECT_EQ(live(), "old");
    EXPECT_EQ(installer.discardStaged(), std::nullopt) << "nothing staged is not an error";

    // The discard above removed the staging folder and the journal, so a new update has to be
    // staged before swap can work again.
    SetUp();
    ASSERT_EQ(installer.swap(), std::nullopt);
    // After the swap the journal belongs to an update under way. The discard must fail and leave
    // the journal and the previous tree alone, as they are what a roll back needs.
    EXPECT_NE(installer.discardStaged(), std::nullopt);
    EXPECT_EQ(installer.readJournal()->step, Step::swapped);
    EXPECT_TRUE(fs::is_directory(installer.previousTree()));
    EXPECT_EQ(live(), "new");
}

TEST_F(PrefixUpdateInstallerTest, AKillBeforeEachStepLeavesOneWholeTreeThatTheNextStartSettles)
{
    // Keeps the staging name and identity that SetUp recorded and changes only the step, so the
    // journal still fits the staged tree.
    const auto markSwapping = [this] {
        auto journal = *installer.readJournal();
        journal.step = Step::swapping;
        // What the installer writes before the exchange, as a killed one leaves it.
        const std::string text = std::string(R"({"step":"swapping","staging":")") + journal.staging +
                                 R"(","identity":")" + journal.identity + R"(","build":"413"})";
        std::ofstream(installer.journalPath(), std::ios::trunc) << text;
    };
    struct Row
    {
        const char *name;
        std::function<void()> killedAt;
        Settlement settlement;
        std::string live;
        bool stagingKept;
    };
    // The second and third rows leave the same journal text, with the step "swapping". Only the
    // trees tell them apart: before the exchange the live program is "old" and the swap is undone,
    // after it the live program is "new" and is accepted.
    const std::vector<Row> rows = {
        {"after staging", [] {}, Settlement::stagedKept, "old", true},
        {"after journaling the swap, before the exchange", markSwapping, Settlement::swapUndone, "old", true},
        {"after the exchange, before keeping the previous tree",
         [&] {
             markSwapping();
             // RENAME_EXCHANGE trades the two paths atomically, so a live tree exists at every
             // moment. Afterwards the old tree lies in the staging folder, and not yet at
             // previousTree().
             ASSERT_EQ(renameat2(AT_FDCWD, installer.liveTree().c_str(), AT_FDCWD, (staging / "lib/quorvel").c_str(),
                                 RENAME_EXCHANGE),
                       0);
         },
         Settlement::newTreeAccepted, "new", false},
        {"after the swap, before the new program accepted", [&] { ASSERT_EQ(installer.swap(), std::nullopt); },
         Settlement::newTreeAccepted, "new", false},
    };
    for (const auto &row : rows) {
        TearDown();
        // The temporary folder lasts for the whole test, so what the row before left under lib is
        // cleared before SetUp stages again.
        fs::remove_all(folder.path() / "lib");
        SetUp();
        row.killedAt();
        EXPECT_EQ(installer.settle(), row.settlement) << row.name;
        EXPECT_EQ(live(), row.live) << row.name;
        EXPECT_EQ(fs::exists(staging), row.stagingKept) << row.name;
        EXPECT_FALSE(fs::exists(installer.previousTree())) << row.name;
        // A second start finds the same settled state.
        const auto again = installer.settle();
        // Either answer passes because the rows end differently: some keep a staged tree, the
        // others have finished the update.
        EXPECT_TRUE(again == Settlement::nothing || again == Settlement::stagedKept) << row.name;
        if (row.stagingKept) {
            // The kept staging is still installable.
            EXPECT_EQ(installer.swap(), std::nullopt) << row.name;
            EXPECT_EQ(live(), "new") << row.name;
        }
    }
}

TEST_F(PrefixUpdateInstallerTest, ADamagedOrHostileJournalChangesNoTree)
{
    // In order: text that is not JSON, a staging path that climbs out of the prefix, and a step
    // name that does not exist.
    const char *rows[] = {
        "{broken",
        R"({"step":"swapped","staging":"../../etc","identity":"00000000-0000-4000-8000-000000000000","build":"1"})",
        R"({"step":"later","staging":"quorvel.staged-00000000-0000-4000-8000-000000000000","identity":"00000000-0000-4000-8000-000000000000","build":"1"})",
    };
    // The rows share one fixture without a new SetUp, so the live and staged trees must survive
    // all three damaged journals in turn.
    for (const char *row : rows) {
        std::ofstream(installer.journalPath(), std::ios::trunc) << row;
        EXPECT_EQ(installer.settle(), Settlement::journalDamaged) << row;
        EXPECT_EQ(live(), "old") << row;
        EXPECT_TRUE(fs::exists(staging)) << row;
        EXPECT_FALSE(fs::exists(installer.journalPath())) << "kept aside under another name: " << row;
        EXPECT_NE(installer.swap(), std::nullopt) << "nothing is installed without a journal: " << row;
        EXPECT_EQ(live(), "old") << row;
    }
}

TEST_F(PrefixUpdateInstallerTest, AStagedTreeWhoseIdentityDiffersIsNotInstalled)
{
    // The journal still holds the identity recorded in SetUp, so the staged tree no longer matches
    // it and swap refuses before touching the live tree.
    std::ofstream(staging / "lib/quorvel/.quorvel-update-id", std::ios::trunc) << "another";
    EXPECT_NE(installer.swap(), std::nullopt);
    EXPECT_EQ(live(), "old");
    // This path did not come from newStagingFolder and does not exist, so it cannot be recorded as
    // staged.
    EXPECT_NE(installer.recordStaged(folder.path() / "elsewhere", "1"), std::nullopt);
}

} // namespace PrefixUpdateInstallerTestCases
