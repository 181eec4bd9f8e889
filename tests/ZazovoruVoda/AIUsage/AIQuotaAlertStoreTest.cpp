/*
 * Exercises the store that keeps the quota alert configuration in one JSON file, using real files
 * in a temporary folder. The tests plant bytes on disk or save a configuration, then compare the
 * result of load or save with exact bytes, permission modes or error texts. Together they pin one
 * contract: save checks both the new configuration and the file already in place, and a refusal
 * leaves that file byte for byte as it was. The fixture builds its own folder and store for each
 * test, so no state passes between them.
 */
#include "ZazovoruVoda/AIUsage/AIQuotaAlertStore.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace AIQuotaAlertStoreTestCases {

namespace {

const std::string kUnreadable = "额度提醒文件无法读取或过大，原文件已保留。";
const std::string kNewer = "额度提醒格式来自更新版本，原文件已保留。";
const std::string kThresholds = "请设置递增且在 1–99% 之间的额度提醒阈值。";
// Serves both as the expected output for a default configuration and as a valid file to plant on
// disk. A changed field name, default or key order shows up as a byte difference.
const std::string kDefaultBytes =
    R"({"rule":{"criticalPercent":90,"enabled":false,"warningPercent":75},"schemaVersion":1,"state":{"deliveries":[]}})";

// Differs from the defaults in all three rule values and covers both forms of a window, with and
// without a reset time. The fractions .5 and .25 have exact binary forms, so the comparison after
// save and load can demand full equality.
AIQuotaAlertConfiguration configurationWithDelivery()
{
    AIQuotaAlertConfiguration configuration;
    configuration.rule = {true, 60, 85};
    configuration.state.deliveries.push_back({{AIProvider::claude, 300, Date::fromUnixSeconds(1790000000.5)},
                                              AIQuotaAlertLevel::critical,
                                              Date::fromUnixSeconds(1789990000)});
    configuration.state.deliveries.push_back(
        {{AIProvider::codex, 10080, std::nullopt}, AIQuotaAlertLevel::warning, Date::fromUnixSeconds(1789980000.25)});
    return configuration;
}

// Turns an AIUsageError into its message. A body that throws nothing yields the fixed text at the
// end, which matches none of the expected messages; exceptions of other types pass through and
// fail the test in GoogleTest.
template <class F> std::string aiUsageFailure(F &&body)
{
    try {
        body();
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return "(no AIUsageError)";
}

class AIQuotaAlertStoreTest : public ::testing::Test
{
protected:
    // Must stay declared before m_store: members are initialised in declaration order, and the
    // store's path is built from this folder.
    TemporaryFolder m_folder;
    AIQuotaAlertStore m_store{m_folder / "AI" / "quota-alerts.json"};
};

TEST_F(AIQuotaAlertStoreTest, AMissingFileLoadsAsTheDefaultDocumentAndCreatesNothing)
{
    const AIQuotaAlertConfiguration loaded = m_store.load();
    EXPECT_EQ(loaded, AIQuotaAlertConfiguration{});
    // The values are spelled out because equality with a default-constructed object would still
    // hold if the defaults themselves changed.
    EXPECT_FALSE(loaded.rule.enabled);
    EXPECT_EQ(loaded.rule.warningPercent, 75);
    EXPECT_EQ(loaded.rule.criticalPercent, 90);
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(AIQuotaAlertStoreTest, TheFirstSaveWritesCompactSortedBytesAndNoCompanion)
{
    m_store.save(AIQuotaAlertConfiguration{});
    EXPECT_EQ(TemporaryFolder::read(m_store.url), kDefaultBytes);
    EXPECT_EQ(m_folder.entries("AI"), (std::vector<std::string>{"quota-alerts.json"}));
    EXPECT_EQ(TemporaryFolder::mode(m_store.url), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(m_folder / "AI"), 0700u);
}

TEST_F(AIQuotaAlertStoreTest, SavingOverAValidFileKeepsTheOldBytesBesideIt)
{
    m_store.save(AIQuotaAlertConfiguration{});
    const AIQuotaAlertConfiguration next = configurationWithDelivery();
    m_store.save(next);

    EXPECT_EQ(TemporaryFolder::read(m_store.previousURL()), kDefaultBytes);
    EXPECT_EQ(m_store.previousURL().filename(), "quota-alerts.json.previous");
    EXPECT_EQ(TemporaryFolder::mode(m_store.url), 0600u);
    EXPECT_EQ(TemporaryFolder::mode(m_store.previousURL()), 0600u);
    const std::string written = TemporaryFolder::read(m_store.url);
    EXPECT_EQ(written.find_first_of(" \n\t"), std::string::npos) << written;
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // the text begins with this prefix. The prefix stops before the first date; the round trip
    // below covers the rest.
    EXPECT_EQ(written.rfind(R"({"rule":{"criticalPercent":85,"enabled":true,"warningPercent":60},"schemaVersion":1,)"
                            R"("state":{"deliveries":[{"deliveredAt":)",
                            0),
              0u)
        << written;
    EXPECT_EQ(m_store.load(), next);
}

TEST_F(AIQuotaAlertStoreTest, TheSizeCapAdmitsExactly256KiB)
{
    std::string exact = kDefaultBytes;
    // JSON permits whitespace after the document, so the padding changes the size but not the
    // content. The file is now exactly kMaximumBytes long and still loads; one more space tips it
    // over.
    exact.append(AIQuotaAlertStore::kMaximumBytes - exact.size(), ' ');
    m_folder.write("AI/quota-alerts.json", exact);
    EXPECT_EQ(m_store.load(), AIQuotaAlertConfiguration{});

    m_folder.write("AI/quota-alerts.json", exact + " ");
    EXPECT_EQ(aiUsageFailure([&] { m_store.load(); }), kUnreadable);
    // The configuration passed here is valid, so the refusal comes from the oversized file already
    // on disk.
    EXPECT_EQ(aiUsageFailure([&] { m_store.save(AIQuotaAlertConfiguration{}); }), kUnreadable);
    EXPECT_EQ(TemporaryFolder::read(m_store.url), exact + " ");
    EXPECT_FALSE(fs::exists(m_store.previousURL()));
}

TEST_F(AIQuotaAlertStoreTest, ALinkOrSomethingOtherThanAFileIsRefusedOnLoadAndSave)
{
    const fs::path real = m_folder.write("elsewhere/real.json", kDefaultBytes);
    fs::create_directories(m_store.url.parent_path());
    // The target holds a valid document, so only the link itself can cause the refusal. The checks
    // below make sure that save neither replaced the link nor wrote through it.
    fs::create_symlink(real, m_store.url);
    EXPECT_EQ(aiUsageFailure([&] { m_store.load(); }), kUnreadable);
    EXPECT_EQ(aiUsageFailure([&] { m_store.save(configurationWithDelivery()); }), kUnreadable);
    EXPECT_TRUE(fs::is_symlink(m_store.url));
    EXPECT_EQ(TemporaryFolder::read(real), kDefaultBytes);
    EXPECT_FALSE(fs::exists(m_store.previousURL()));

    fs::remove(m_store.url);
    fs::create_directory(m_store.url);
    EXPECT_EQ(aiUsageFailure([&] { m_store.load(); }), kUnreadable);

    fs::remove(m_store.url);
    // Opening a FIFO for reading normally blocks until a writer appears, so a store that did so
    // would hang here. ASSERT is needed because after a failed mkfifo the path would be missing
    // and load would return the defaults.
    ASSERT_EQ(::mkfifo(m_store.url.c_str(), 0600), 0);
    EXPECT_EQ(aiUsageFailure([&] { m_store.load(); }), kUnreadable);
    EXPECT_EQ(aiUsageFailure([&] { m_store.save(AIQuotaAlertConfiguration{}); }), kUnreadable);
}

struct BadDocumentCase
{
    const char *name;
    std::string bytes;
    std::string message; // empty: the decoder's own error
};

TEST_F(AIQuotaAlertStoreTest, ABadDocumentFailsToLoadAndIsNeverOverwritten)
{
    // Schema 0 gets the same message as schema 2. The two duplicate deliveries differ in level and
    // time but share their window, which is enough to make them duplicates. In the boolean date,
    // true must not be taken for the number 1.
    const BadDocumentCase cases[] = {
        {"newer schema",
         R"({"rule":{"criticalPercent":90,"enabled":false,"warningPercent":75},"schemaVersion":2,"state":{"deliveries":[]}})",
         kNewer},
        {"schema zero",
         R"({"rule":{"criticalPercent":90,"enabled":false,"warningPercent":75},"schemaVersion":0,"state":{"deliveries":[]}})",
         kNewer},
        {"descending thresholds",
         R"({"rule":{"criticalPercent":75,"enabled":true,"warningPercent":90},"schemaVersion":1,"state":{"deliveries":[]}})",
         kThresholds},
        {"duplicate delivery",
         R"({"rule":{"criticalPercent":90,"enabled":true,"warningPercent":75},"schemaVersion":1,"state":{"deliveries":[)"
         R"({"deliveredAt":1,"level":1,"window":{"durationMinutes":300,"provider":"codex"}},)"
         R"({"deliveredAt":2,"level":2,"window":{"durationMinutes":300,"provider":"codex"}}]}})",
         "额度提醒状态过多或重复，原文件已保留。"},
        {"missing state", R"({"rule":{"criticalPercent":90,"enabled":false,"warningPercent":75},"schemaVersion":1})",
         ""},
        {"boolean date",
         R"({"rule":{"criticalPercent":90,"enabled":true,"warningPercent":75},"schemaVersion":1,"state":{"deliveries":[)"
         R"({"deliveredAt":true,"level":1,"window":{"durationMinutes":300,"provider":"codex"}}]}})",
         ""},
        {"truncated", R"({"rule":{"criticalPercent":90,)", ""},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        m_folder.write("AI/quota-alerts.json", testCase.bytes);
        // save is tried with a valid configuration, so its failure stems from the existing file,
        // which it has to decode first. Both calls must report the same error.
        for (const auto &attempt : {std::function<void()>([&] { m_store.load(); }),
                                    std::function<void()>([&] { m_store.save(configurationWithDelivery()); })}) {
            if (testCase.message.empty())
                EXPECT_THROW(attempt(), DecodingError);
            else
                EXPECT_EQ(aiUsageFailure(attempt), testCase.message);
        }
        EXPECT_EQ(TemporaryFolder::read(m_store.url), testCase.bytes);
        EXPECT_FALSE(fs::exists(m_store.previousURL()));
    }
}

TEST_F(AIQuotaAlertStoreTest, AnInvalidDocumentIsRefusedBeforeAnythingIsTouched)
{
    AIQuotaAlertConfiguration descending;
    descending.rule = {true, 90, 75};
    EXPECT_EQ(aiUsageFailure([&] { m_store.save(descending); }), kThresholds);
    EXPECT_TRUE(m_folder.entries().empty()) << "not even the folder is created";

    AIQuotaAlertConfiguration newer;
    newer.schemaVersion = 2;
    EXPECT_EQ(aiUsageFailure([&] { m_store.save(newer); }), kNewer);

    AIQuotaAlertConfiguration tooMany;
    // Reset times 1790000000 to 1790000128 make 129 different windows, so the refusal is due to
    // their number and not to a repeat.
    for (int i = 0; i < 129; ++i)
        tooMany.state.deliveries.push_back({{AIProvider::codex, 300, Date::fromUnixSeconds(1790000000 + i)},
                                            AIQuotaAlertLevel::warning,
                                            Date::fromUnixSeconds(1789990000)});
    EXPECT_EQ(aiUsageFailure([&] { m_store.save(tooMany); }), "额度提醒状态过多或重复，原文件已保留。");
    EXPECT_TRUE(m_folder.entries().empty());
}

TEST_F(AIQuotaAlertStoreTest, AFolderThatCannotBeCreatedIsThePlatformsError)
{
    // A regular file takes the place of the parent folder. load must not mistake this for a
    // missing file and return the defaults.
    m_folder.write("blocked", "a file where a folder should be");
    const AIQuotaAlertStore blocked{m_folder / "blocked" / "quota-alerts.json"};
    EXPECT_THROW(blocked.save(AIQuotaAlertConfiguration{}), FileError);
    EXPECT_THROW(blocked.load(), FileError);
    EXPECT_EQ(TemporaryFolder::read(m_folder / "blocked"), "a file where a folder should be");
}

TEST_F(AIQuotaAlertStoreTest, TheLargestValidDocumentStaysWithinTheCap)
{
    AIQuotaAlertConfiguration full;
    full.rule = {true, 1, 99};
    // Uses all 128 permitted places, with distinct reset times and long numbers to make the text
    // large. If such a document exceeded the cap, save could write a file that load then refuses.
    for (int i = 0; i < 128; ++i)
        full.state.deliveries.push_back({{AIProvider::claude, 525600, Date::fromUnixSeconds(99999999999.123457 - i)},
                                         AIQuotaAlertLevel::critical,
                                         Date::fromUnixSeconds(12345678901.123457)});
    EXPECT_LT(AIQuotaAlertStore::encode(full).size(), AIQuotaAlertStore::kMaximumBytes);
    m_store.save(full);
    EXPECT_EQ(m_store.load(), full);
}

} // namespace

} // namespace AIQuotaAlertStoreTestCases
