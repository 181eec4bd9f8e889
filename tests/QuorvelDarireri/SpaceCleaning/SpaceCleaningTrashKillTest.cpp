#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningItemChecks.h"
#include "QuorvelDarireri/SpaceCleaning/SpaceCleaningRuntimeContext.h"

#include "ZazovoruVoda/Foundation/Json.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemIsolation.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningTransaction.h"

#include "SpaceCleaningRunFixture.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <thread>

// Cleans to the Trash killed outright at random moments (SIGKILL, as a power cut or the OOM killer would): the helper
// is this test program again, moving a batch of downloads into a real freedesktop Trash, killed while it works; a new
// model then settles the history at its start and scans again. Whatever moment the kill hit, no item is offered
// twice or from an isolation folder, none is lost, and every record agrees with the disk and with trash-list.

namespace SpaceCleaningTrashKillTestCases {

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::SpaceCleaningTesting;
using ZazovoruVoda::SpaceCleaningRecord;
using ZazovoruVoda::SpaceCleaningRecordState;
namespace fs = std::filesystem;

constexpr const char *kFolderVariable = "QUORVEL_TEST_TRASH_KILL_FOLDER";
constexpr int kKills = 50;

/// The helper, run only in the spawned copy (disabled in the test run itself): cleans every candidate of the given
/// file to the Trash, one after another, until it is killed.
TEST(SpaceCleaningTrashKillHelper, DISABLED_cleansUntilKilled)
{
    const char *folderText = std::getenv(kFolderVariable);
    ASSERT_TRUE(folderText) << "only the Trash kill test starts this";
    const fs::path folder = folderText;
    std::vector<ZazovoruVoda::SpaceCleaningCandidate> candidates;
    {
        std::ifstream input(folder / "candidates.jsonl");
        for (std::string line; std::getline(input, line);)
            candidates.push_back(
                ZazovoruVoda::SpaceCleaningCandidate::fromJson(ZazovoruVoda::Json::parse(line), "candidate"));
    }
    ZazovoruVoda::SpaceCleaningHistoryStore store(
        ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "storage/history.json").string()));
    auto trash = ZazovoruVoda::FreedesktopTrashEnvironment::current();
    trash.homeTrashPath = (folder / "data/Trash").string();
    ZazovoruVoda::FreedesktopTrashFileOperator mover{ZazovoruVoda::FreedesktopTrash(trash)};
    SpaceCleaningItemInputs inputs;
    inputs.homeDirectory = ZazovoruVoda::SpaceCleaningURL::fileURL((folder / "home").string(), true);
    inputs.runtime = std::make_shared<SpaceCleaningRuntimeContext>();
    inputs.toolActivity = [] { return SpaceCleaningToolReading{}; };
    std::ofstream(folder / "started") << "started";
    for (const auto &candidate : candidates)
        ZazovoruVoda::SpaceCleaningTransaction::execute(
            candidate, ZazovoruVoda::Uuid::random(), ZazovoruVoda::SpaceCleaningMethod::trash, false, mover,
            [] { return false; }, [&inputs](const auto &item) { return SpaceCleaningItemChecks::policy(inputs, item); },
            [&inputs](const auto &item, const auto &location) {
                return SpaceCleaningItemChecks::activity(inputs, item, location);
            },
            [&](const SpaceCleaningRecord &record) { store.record(record); });
}

std::string contentOf(const fs::path &file)
{
    std::ifstream input(file);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

class SpaceCleaningTrashKillTest : public SpaceCleaningRunFixture
{
protected:
    /// Every download written so far.
    std::vector<fs::path> written;

    /// The newest record of each item, by its place.
    std::map<std::string, SpaceCleaningRecord> newestRecords() const
    {
        std::map<std::string, SpaceCleaningRecord> newest;
        for (const SpaceCleaningRecord &record : storedRecords()) {
            auto &kept = newest[record.candidate.url.path()];
            if (kept.candidate.url.path().empty() ||
                record.createdAt.secondsSinceReferenceDate > kept.createdAt.secondsSinceReferenceDate)
                kept = record;
        }
        return newest;
    }

    /// The places of the Trash's files folder that hold the item written at `item` (each file holds its name).
    std::vector<fs::path> inTrash(const fs::path &item) const
    {
        std::vector<fs::path> found;
        if (!fs::exists(dataHome / "Trash/files"))
            return found;
        for (const auto &entry : fs::directory_iterator(dataHome / "Trash/files"))
            if (contentOf(entry.path()) == "downloaded " + item.filename().string())
                found.push_back(entry.path());
        return found;
    }

    /// What a start and a scan must show after any kill.
    void expectAgreement(const std::vector<ZazovoruVoda::SpaceCleaningCandidate> &offered)
    {
        std::set<std::string> offeredPaths;
        for (const auto &candidate : offered) {
            const auto path = candidate.url.path();
            EXPECT_TRUE(offeredPaths.insert(path).second) << path << " is offered twice";
            for (const auto &component : fs::path(path))
                EXPECT_FALSE(ZazovoruVoda::SpaceCleaningFilesystem::isIsolationDirectoryName(component.string()))
                    << path << " is offered from an isolation folder";
        }
        const auto records = newestRecords();
        const auto listed = trashListed();
        std::multiset<std::string> listedPaths(listed.begin(), listed.end());
        for (const fs::path &item : written) {
            SCOPED_TRACE(item.string());
            const bool atPlace = fs::exists(item);
            const auto trashed = inTrash(item);
            const auto found = records.find(item.string());
            const SpaceCleaningRecord *record = found == records.end() ? nullptr : &found->second;
            const bool isolated = record && record->locationURL && !trashed.size() &&
                                  fs::exists(record->locationURL->path()) &&
                                  record->locationURL->path().find("/.quorvel-cleaning-") != std::string::npos;
            // None lost, none twice: the item is in exactly one of its possible places.
            EXPECT_EQ(int(atPlace) + int(trashed.size()) + int(isolated), 1)
                << "at its place " << atPlace << ", in the Trash " << trashed.size() << ", isolated " << isolated;
            EXPECT_EQ(listedPaths.count(item.string()), trashed.size()) << "trash-list and the Trash disagree";
            if (!trashed.empty()) {
                ASSERT_TRUE(record) << "an item in the Trash without a record";
                EXPECT_EQ(record->state, SpaceCleaningRecordState::trashed) << record->explanation;
                EXPECT_EQ(record->locationURL ? record->locationURL->path() : std::string(), trashed.front().string())
                    << "the record does not point at the item in the Trash";
            }
            if (atPlace && record) {
                EXPECT_NE(record->state, SpaceCleaningRecordState::trashed) << record->explanation;
                EXPECT_TRUE(offeredPaths.count(item.string())) << "an item back at its place is offered again";
            }
            if (isolated) {
                EXPECT_EQ(record->state, SpaceCleaningRecordState::needsReview) << record->explanation;
            }
            if (record) {
                EXPECT_TRUE(record->state != SpaceCleaningRecordState::prepared &&
                            record->state != SpaceCleaningRecordState::isolated)
                    << "a start leaves a record unsettled: " << record->explanation;
            }
        }
    }
};

TEST_F(SpaceCleaningTrashKillTest, RecordsAgreeWithTheDiskAndTheTrashAfterEachKill)
{
    // The helper runs its one test whatever shard of the suite this run is.
    environment.unset("GTEST_TOTAL_SHARDS");
    environment.unset("GTEST_SHARD_INDEX");
    std::mt19937 random(std::random_device{}());
    // How long after the helper starts its moves it is killed, at most; shortened whenever it finished first.
    int window = 60;
    int kills = 0;
    std::vector<ZazovoruVoda::SpaceCleaningCandidate> offered;
    for (int round = 0; kills < kKills && round < 4 * kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (int index = 0; index < 3; ++index)
            written.push_back(
                writeDownloads({"r" + std::to_string(round) + "-" + std::to_string(index) + ".cache"}).front());
        makeModel();
        model->history().openHistory();
        settle();
        model->scan().startScan();
        settle();
        offered.clear();
        for (const auto &candidate : model->results().candidates())
            offered.push_back(candidate);
        expectAgreement(offered);
        if (testing::Test::HasFailure())
            return;
        {
            std::ofstream output(top.path() / "candidates.jsonl");
            for (const auto &candidate : offered)
                if (candidate.url.path().rfind((home / "Downloads").string(), 0) == 0)
                    output << candidate.toJson().dump() << "\n";
        }
        model.reset();
        settle();

        fs::remove(top.path() / "started");
        ::setenv(kFolderVariable, fs::canonical(top.path()).c_str(), 1);
        ZazovoruVodaTests::ChildProcess helper(
            {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=SpaceCleaningTrashKillHelper.*"});
        ::unsetenv(kFolderVariable);
        helper.closeStdin();
        for (int wait = 0; wait < 20'000 && !fs::exists(top.path() / "started"); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, window * 1000)(random)));
        helper.signal(SIGKILL);
        helper.readToEnd();
        const auto exit = helper.wait();
        ASSERT_FALSE(exit.timedOut);
        if (exit.signal == SIGKILL)
            ++kills;
        else
            window = std::max(5, window / 2);
    }
    EXPECT_EQ(kills, kKills) << "the helper ended on its own too often";

    // The last kill's start and scan.
    makeModel();
    model->history().openHistory();
    settle();
    model->scan().startScan();
    settle();
    offered.clear();
    for (const auto &candidate : model->results().candidates())
        offered.push_back(candidate);
    expectAgreement(offered);
}

} // namespace SpaceCleaningTrashKillTestCases
