// The traffic recorder on a temporary folder, a stepped executor and a hand clock: write pacing, the deferred
// flush, protected documents and the selection's own ledger.
#include "QuorvelDarireri/DeviceStatus/DeviceTrafficRecorder.h"

#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

using namespace QuorvelDarireri;

namespace DeviceTrafficRecorderTestCases {

namespace {

std::string readBytes(const std::filesystem::path &path)
{
    // A missing file leaves the stream failed and reads as an empty string, so a check for
    // non-empty bytes also proves that the file exists.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

class DeviceTrafficRecorderTest : public testing::Test
{
protected:
    QTemporaryDir folder;
    HandDeviceSamplingClock clock;
    // With manual stepping a submitted task waits until the test calls runUntilIdle(), so all
    // recorder work, deferred flushes included, happens on the test's own thread at a known point.
    ZazovoruVoda::SerialExecutor executor{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    // Marks the generation a sample belongs to. Samples with the same token are compared with each
    // other; a test replaces it to start a new generation.
    ZazovoruVoda::Uuid token = ZazovoruVoda::Uuid::random();
    // Running total, like an interface counter since boot; the recorder has to form the
    // differences itself.
    std::uint64_t bytes = 0;

    std::filesystem::path directory() const { return std::filesystem::path(folder.path().toStdString()); }
    std::filesystem::path traffic() const { return directory() / "device-traffic.json"; }
    std::filesystem::path network() const { return directory() / "device-network.json"; }

    std::shared_ptr<DeviceTrafficRecorder> makeRecorder()
    {
        return std::make_shared<DeviceTrafficRecorder>(directory(), clock, executor);
    }

    /// A reading of one wired interface that moved 1000 bytes down and 500 up since the last one.
    DeviceTrafficInput sample(bool selectionIsCurrent = true)
    {
        // The first call reads 1000 down and 500 up, the second 2000 and 1000. One call alone is
        // only a baseline, so it takes two calls to count 1000 bytes.
        bytes += 1000;
        DeviceInterfaceReading reading;
        reading.interfaces = {{"eth0", "eth0", false, true, true}};
        reading.activeCounters = {{"eth0", {bytes, bytes / 2}}};
        // The same counters serve as active and as wired, so the scopes "all" and "ethernet" are
        // expected to show equal amounts.
        reading.ethernet = reading.activeCounters;
        return {DeviceTrafficInput::Sample{reading, clock.now(), token, 12, selectionIsCurrent}};
    }

    DeviceTrafficResult record(DeviceTrafficRecorder &recorder, std::vector<DeviceTrafficInput> batch)
    {
        // The recorder is captured by reference, which holds because the task has run by the time
        // runUntilIdle() returns; get() then never waits for an unstepped executor.
        auto task = executor.submit(
            [&recorder, batch](const ZazovoruVoda::CancellationToken &) { return recorder.record(batch); });
        executor.runUntilIdle();
        return task.get();
    }

    std::optional<std::string> flush(DeviceTrafficRecorder &recorder)
    {
        // The exception is caught inside the task and turned into its text, so nullopt means that
        // flush() did not throw.
        auto task = executor.submit([&recorder](const ZazovoruVoda::CancellationToken &) -> std::optional<std::string> {
            try {
                recorder.flush();
            } catch (const std::exception &error) {
                return std::string(error.what());
            }
            return std::nullopt;
        });
        executor.runUntilIdle();
        return task.get();
    }
};

TEST_F(DeviceTrafficRecorderTest, WritesAtMostEveryThirtySecondsAndFlushesTheRestLater)
{
    auto recorder = makeRecorder();
    // The first record has no earlier write to wait for: both files appear at once and nothing is
    // left to flush.
    record(*recorder, {sample()});
    const std::string trafficAfterFirst = readBytes(traffic());
    const std::string networkAfterFirst = readBytes(network());
    ASSERT_FALSE(trafficAfterFirst.empty());
    ASSERT_FALSE(networkAfterFirst.empty());
    EXPECT_FALSE(recorder->hasScheduledFlush());

    clock.advance(5);
    // Only 5 s after the first write, so the files keep their old bytes and the new state waits in
    // memory behind a scheduled flush.
    const auto second = record(*recorder, {sample()});
    EXPECT_EQ(readBytes(traffic()), trafficAfterFirst);
    EXPECT_EQ(readBytes(network()), networkAfterFirst);
    EXPECT_TRUE(recorder->hasScheduledFlush());

    // The clock now stands 35 s after the first write, past the 30 s pause, but the flush still
    // needs the executor to be stepped.
    clock.advance(30);
    executor.runUntilIdle();
    // The files have to match the result of the second record, so nothing from the paced reading
    // was lost on the way to disk.
    EXPECT_EQ(ZazovoruVoda::DeviceTrafficLedger::decode(readBytes(traffic())), second.ledger);
    EXPECT_EQ(ZazovoruVoda::DeviceNetworkLedger::decode(readBytes(network())), second.selected);
    EXPECT_FALSE(recorder->hasScheduledFlush());
}

TEST_F(DeviceTrafficRecorderTest, AReadingTakenDuringASelectionChangeCountsOnlyForAllInterfaces)
{
    auto recorder = makeRecorder();
    record(*recorder, {sample()});
    clock.advance(2);
    // The interval brings 2000 - 1000 = 1000 bytes. They count for the scopes, but not for the
    // selection, since the reading may still belong to the previous choice.
    const auto result = record(*recorder, {sample(false)});
    EXPECT_EQ(result.ledger.scopes.at(ZazovoruVoda::DeviceTrafficScope::all).recordingReceived, 1000u);
    EXPECT_EQ(result.ledger.scopes.at(ZazovoruVoda::DeviceTrafficScope::ethernet).recordingReceived, 1000u);
    EXPECT_EQ(result.selected.recordingReceived, 0u);
}

TEST_F(DeviceTrafficRecorderTest, ANewGenerationCountsNothingAcrossTheBreak)
{
    auto recorder = makeRecorder();
    record(*recorder, {sample()});
    clock.advance(2);
    record(*recorder, {sample()});
    // So far 2000 - 1000 = 1000 bytes are counted. The next reading is 2000 + 50000 + 1000 = 53000
    // under a new token; the 51000 in between are dropped, and both totals stay at 1000.
    token = ZazovoruVoda::Uuid::random();
    bytes += 50'000;
    clock.advance(2);
    const auto result = record(*recorder, {sample()});
    EXPECT_EQ(result.ledger.scopes.at(ZazovoruVoda::DeviceTrafficScope::all).recordingReceived, 1000u);
    EXPECT_EQ(result.selected.recordingReceived, 1000u);
}

TEST_F(DeviceTrafficRecorderTest, SelectionAndNewRecordingAreWrittenAtOnce)
{
    auto recorder = makeRecorder();
    record(*recorder, {sample()});
    clock.advance(1);
    // Just 1 s after the first write, so ordinary pacing would hold this back, yet the file
    // changes at once. The names go in as eth1, eth0 and are stored sorted.
    const auto selected = record(*recorder, {{DeviceTrafficInput::Select{std::vector<std::string>{"eth1", "eth0"}}}});
    EXPECT_EQ(ZazovoruVoda::DeviceNetworkLedger::decode(readBytes(network())).selectedInterfaceIDs,
              (std::vector<std::string>{"eth0", "eth1"}));
    clock.advance(1);
    // A new recording also skips the pacing: its start time is in the file straight away, again 1
    // s after the previous write.
    const auto begun = record(*recorder, {{DeviceTrafficInput::Begin{clock.now()}}});
    EXPECT_EQ(ZazovoruVoda::DeviceNetworkLedger::decode(readBytes(network())).recordingStartedAt, clock.now());
    EXPECT_EQ(begun.selected.recordingReceived, 0u);
    (void)selected;
}

TEST_F(DeviceTrafficRecorderTest, FlushBeforeAnyRecordDoesNothing)
{
    auto recorder = makeRecorder();
    // With nothing recorded there is no state to save; flush() returns normally and must not
    // create empty documents.
    EXPECT_EQ(flush(*recorder), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(traffic()));
    EXPECT_FALSE(std::filesystem::exists(network()));
}

TEST_F(DeviceTrafficRecorderTest, DamagedOrOversizedDocumentsAreKeptAndTheOtherStillWritten)
{
    struct Case
    {
        const char *name;
        std::string bytes;
    };
    // Three ways to be refused: text that does not parse, a file one byte over the size limit, and
    // JSON that parses but does not hold a valid ledger.
    const Case cases[] = {
        {"not JSON", "{\"timeZoneIdentifier\": "},
        {"above 4 MiB", std::string(DeviceTrafficRecorder::maximumDocumentBytes + 1, ' ')},
        {"fails its check", "{\"timeZoneIdentifier\": \"UTC\", \"startedAt\": 0, \"scopes\": []}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder. Otherwise the network document from the previous
        // case would satisfy the last check by itself.
        std::filesystem::remove_all(directory());
        std::filesystem::create_directories(directory());
        std::ofstream(traffic(), std::ios::binary) << c.bytes;
        auto recorder = makeRecorder();
        const auto result = record(*recorder, {sample()});
        EXPECT_EQ(result.error, std::string(DeviceTrafficRecorder::trafficUnreadableMessage));
        EXPECT_TRUE(recorder->isTrafficProtected());
        // Flushing is no error for a protected document, but it leaves it alone: the bytes on disk
        // stay exactly those written above.
        EXPECT_EQ(flush(*recorder), std::nullopt);
        EXPECT_EQ(readBytes(traffic()), c.bytes);
        EXPECT_TRUE(std::filesystem::exists(network()));
    }
}

TEST_F(DeviceTrafficRecorderTest, BothDocumentsUnreadableReadAsOneSentenceWithoutDoubledPunctuation)
{
    std::ofstream(traffic(), std::ios::binary) << "{\"timeZoneIdentifier\": ";
    std::ofstream(network(), std::ios::binary) << "not json";
    auto recorder = makeRecorder();
    const auto result = record(*recorder, {sample()});
    ASSERT_TRUE(result.error);
    // The network message comes first and loses its closing full stop where "；" joins it to the
    // traffic message, which keeps its own ending.
    EXPECT_EQ(*result.error, "网络记录无法读取，已保留原文件；当前仅显示本次运行记录；" +
                                 std::string(DeviceTrafficRecorder::trafficUnreadableMessage));
    EXPECT_EQ(result.error->find("。；"), std::string::npos) << *result.error;
}

TEST_F(DeviceTrafficRecorderTest, AnUnwritableFolderReportsBothDocumentsAndFlushThrows)
{
    // A path below a regular file can never become a directory. Unlike removed permissions, this
    // also stops a process running as root.
    const std::filesystem::path blocker = directory() / "blocker";
    std::ofstream(blocker) << "x";
    auto recorder = std::make_shared<DeviceTrafficRecorder>(blocker / "Device", clock, executor);
    // Recording does not throw when saving fails; the result carries the error text, with the
    // network part first and the traffic part after "；".
    const auto result = record(*recorder, {sample()});
    ASSERT_TRUE(result.error);
    EXPECT_TRUE(result.error->starts_with("网络记录保存失败：")) << *result.error;
    EXPECT_NE(result.error->find("；流量记录保存失败："), std::string::npos) << *result.error;
    // The explicit flush tries the unsaved state again and does throw, with the same combined text
    // that the record reported.
    const auto thrown = flush(*recorder);
    ASSERT_TRUE(thrown);
    EXPECT_EQ(*thrown, *result.error);
}

} // namespace

} // namespace DeviceTrafficRecorderTestCases
