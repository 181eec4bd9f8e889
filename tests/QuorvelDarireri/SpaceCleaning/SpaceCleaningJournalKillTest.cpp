#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemChecks.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRuntimeContext.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include "SpaceCleaningRunFixture.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

// A cleaning killed outright (SIGKILL, as a power cut or the OOM killer would) after each durable step of its
// journal: the helper is this test program again, started with the step to die at; a new model then settles the
// history against the disk and the Trash as trash-cli sees it.

namespace SpaceCleaningJournalKillTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::SpaceCleaningTesting;
using ZazovoruVoda::SpaceCleaningRecordState;
namespace fs = std::filesystem;

constexpr const char *kHelperVariable = "QUORVEL_TEST_CLEANING_KILL_AFTER";

/// The helper, run only in the spawned copy (disabled in the test run itself): cleans the candidate in the given
/// file to the Trash and kills itself right after save number N.
TEST(SpaceCleaningJournalKillHelper, DISABLED_cleansUntilKilled)
{
    const char *killAfter = std::getenv(kHelperVariable);
    ASSERT_TRUE(killAfter) << "only the journal kill test starts this";
    const fs::path folder = std::getenv("QUORVEL_TEST_CLEANING_FOLDER");
    std::ifstream input(folder / "candidate.json");
    std::stringstream text;
    text << input.rdbuf();
    const auto candidate =
        ZazovoruVoda::SpaceCleaningCandidate::fromJson(ZazovoruVoda::Json::parse(text.str()), "candidate");
    ZazovoruVoda::SpaceCleaningHistoryStore store(
        ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "storage/history.json").string()));
    auto trash = ZazovoruVoda::FreedesktopTrashEnvironment::current();
    trash.homeTrashPath = (folder / "data/Trash").string();
    ZazovoruVoda::FreedesktopTrashFileOperator mover{ZazovoruVoda::FreedesktopTrash(trash)};
    SpaceCleaningItemInputs inputs;
    inputs.homeDirectory = ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "home").string(), true);
    inputs.runtime = std::make_shared<SpaceCleaningRuntimeContext>();
    inputs.toolActivity = [] { return SpaceCleaningToolReading{}; };
    const int last = std::atoi(killAfter);
    int saves = 0;
    ZazovoruVoda::SpaceCleaningTransaction::execute(
        candidate, ZazovoruVoda::Uuid::random(), ZazovoruVoda::SpaceCleaningMethod::trash, false, mover,
        [] { return false; }, [&inputs](const auto &item) { return SpaceCleaningItemChecks::policy(inputs, item); },
        [&inputs](const auto &item, const auto &location) {
            return SpaceCleaningItemChecks::activity(inputs, item, location);
        },
        [&](const ZazovoruVoda::SpaceCleaningRecord &record) {
            store.record(record);
            if (++saves == last)
                ::raise(SIGKILL);
        });
}

using SpaceCleaningJournalKillTest = SpaceCleaningRunFixture;

TEST_F(SpaceCleaningJournalKillTest, aNewModelSettlesACleaningKilledAfterEachJournalStep)
{
    // The helper runs its one test whatever shard of the suite this run is.
    environment.unset("GTEST_TOTAL_SHARDS");
    environment.unset("GTEST_SHARD_INDEX");
    int killedRuns = 0;
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE("killed after save " + std::to_string(step));
        const std::string name = "step" + std::to_string(step) + ".cache";
        const fs::path file = writeDownloads({name}).front();
        makeModel();
        model->scan().startScan();
        settle();
        std::optional<ZazovoruVoda::SpaceCleaningCandidate> candidate;
        for (const auto &found : model->results().candidates())
            if (found.url.path() == file.string())
                candidate = found;
        ASSERT_TRUE(candidate) << "the scan offers the new download";
        {
            std::ofstream output(top.path() / "candidate.json");
            output << candidate->toJson().dump();
        }
        model.reset();
        settle();

        ::setenv(kHelperVariable, std::to_string(step).c_str(), 1);
        ::setenv("QUORVEL_TEST_CLEANING_FOLDER", fs::canonical(top.path()).c_str(), 1);
        ZazovoruVodaTests::ChildProcess helper(
            {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=SpaceCleaningJournalKillHelper.*"});
        ::unsetenv(kHelperVariable);
        helper.closeStdin();
        helper.readToEnd();
        const auto exit = helper.wait();
        ASSERT_FALSE(exit.timedOut);
        const bool killed = exit.signal == SIGKILL;
        ASSERT_TRUE(killed || (exit.exited && exit.code == 0)) << "the helper failed";

        makeModel();
        model->history().openHistory();
        settle();
        const ZazovoruVoda::SpaceCleaningRecord *settled = nullptr;
        for (const auto &record : model->history().records())
            if (record.candidate.url.path() == file.string())
                settled = &record;
        ASSERT_TRUE(settled) << "the intent was recorded before anything moved";
        EXPECT_TRUE(settled->state != SpaceCleaningRecordState::prepared &&
                    settled->state != SpaceCleaningRecordState::isolated &&
                    settled->state != SpaceCleaningRecordState::deleting &&
                    settled->state != SpaceCleaningRecordState::restoring)
            << "state " << int(settled->state) << ": " << settled->explanation;

        // Nothing is lost: the item is at its place, or where the record says it is.
        const bool atPlace = fs::exists(file);
        const bool atRecordedPlace = settled->locationURL && fs::exists(settled->locationURL->path());
        EXPECT_TRUE(atPlace || atRecordedPlace) << settled->explanation;
        const auto listed = trashListed();
        const bool inTrashList = std::find(listed.begin(), listed.end(), file.string()) != listed.end();
        if (settled->state == SpaceCleaningRecordState::trashed) {
            EXPECT_TRUE(inTrashList) << "a trashed record's item shows in trash-list";
            EXPECT_TRUE(settled->canRestore());
        }
        if (atPlace) {
            EXPECT_FALSE(inTrashList) << "an item still at its place is not in the Trash";
        }
        model.reset();
        settle();
        if (!killed)
            break;
        ++killedRuns;
    }
    EXPECT_GE(killedRuns, 2) << "the clean writes at least an intent and an outcome";
}

} // namespace SpaceCleaningJournalKillTestCases
