// When the device model samples: the cadence table, visibility, generations, sleep and the quit preparation, on
// stepped executors and a hand clock.
#include "QuorvelDarireri/DeviceStatus/DeviceTrafficRecorder.h"

#include "DeviceStatusModelFixture.h"

#include <cmath>
#include <fstream>
#include <limits>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;

namespace DeviceStatusModelCadenceTestCases {

namespace {

/// The spacing of the calls after the first two (which may follow a restart), all equal.
std::optional<double> steadySpacing(const std::vector<double> &times)
{
    // Leaving out the first two calls, at least four are needed to have one spacing to look at.
    // The empty result differs from any expected number, so too few calls fail a test.
    if (times.size() < 4)
        return std::nullopt;
    // The last spacing is the reference for the others. For 1000, 1000, 1002, 1004, 1006 it is 2;
    // the loop starts at the third time and compares 1004 - 1002 and 1006 - 1004, so the doubled
    // call at the start doesn't count.
    const double spacing = times[times.size() - 1] - times[times.size() - 2];
    for (std::size_t i = 2; i + 1 < times.size(); ++i) {
        // The times are sums of doubles, so equal spacings may differ by a rounding error.
        if (std::abs(times[i + 1] - times[i] - spacing) > 1e-9)
            return std::nullopt;
    }
    return spacing;
}

// Takes the time of every call of this sampler, including those that ask for less than a full
// reading, as happens while hidden.
std::vector<double> fullCallTimes(const FakePerformanceSampler &sampler)
{
    std::vector<double> times;
    for (const auto &call : sampler.calls)
        times.push_back(call.at);
    return times;
}

class DeviceStatusModelCadenceTest : public DeviceStatusModelFixture
{
};

TEST_F(DeviceStatusModelCadenceTest, TheIntervalsFollowTheSettingVisibilityAndTemperatureRule)
{
    struct Case
    {
        const char *name;
        double interval;
        bool visible;
        bool rule;
        double live;
        double full;
        bool fullReadsEverything;
    };
    // Hiding raises the live spacing to at least 10 s: 2 becomes 10, while 30 stays 30. An enabled
    // rule brings the other loop down to 5 s, visible or not, and leaves the live one alone. While
    // hidden, the calls no longer ask for a full reading.
    const Case cases[] = {
        {"not a number samples every 2 s", std::numeric_limits<double>::quiet_NaN(), true, false, 2, 2, true},
        {"below one second is one second", 0.5, true, false, 1, 1, true},
        {"above a minute is a minute", 120, true, false, 60, 60, true},
        {"hidden slows both to 10 s", 2, false, false, 10, 10, false},
        {"hidden with the rule reads temperatures every 5 s", 30, false, true, 30, 5, false},
        {"visible with the rule", 30, true, true, 30, 5, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row has a folder of its own, so no documents written for an earlier row are loaded.
        // The clock and the fakes are shared, hence the cleared call lists.
        makeModel(directory() / c.name);
        sampler.calls.clear();
        liveSampler.calls.clear();
        if (c.rule) {
            ZazovoruVoda::DeviceTemperatureRule rule;
            rule.enabled = true;
            model->updateTemperatureRule(rule);
        }
        model->setWindowVisible(c.visible);
        model->startSampling(c.interval);
        // Long enough for five intervals of the slower loop. With 30 and 5 that is 175 s, which
        // gives the live loop calls at 0, 30, 60, 90, 120 and 150 s, more than the four the
        // spacing needs.
        advance(c.live * 5 + c.full * 5);
        EXPECT_EQ(steadySpacing(liveSampler.calls), c.live);
        EXPECT_EQ(steadySpacing(fullCallTimes(sampler)), c.full);
        ASSERT_FALSE(sampler.calls.empty());
        EXPECT_EQ(sampler.calls.back().full, c.fullReadsEverything);
        EXPECT_EQ(sampler.calls.back().thermal, c.rule);
        // The model goes first, then the work it left on the executors runs out, so nothing of it
        // lands in the next row's calls.
        model.reset();
        settle();
    }
}

TEST_F(DeviceStatusModelCadenceTest, ASecondStartWithTheSameIntervalTakesNoExtraSample)
{
    makeModel();
    model->startSampling(2);
    settle();
    const auto generation = model->generation();
    const std::size_t live = liveSampler.calls.size();
    const std::size_t full = sampler.calls.size();
    // An unchanged generation shows that the running loops were kept, not stopped and started
    // again with the same timing.
    model->startSampling(2);
    settle();
    EXPECT_EQ(liveSampler.calls.size(), live);
    EXPECT_EQ(sampler.calls.size(), full);
    EXPECT_EQ(model->generation(), generation);
}

TEST_F(DeviceStatusModelCadenceTest, AConsumerAppearingRestartsBothLoopsAtOnce)
{
    makeModel();
    model->setWindowVisible(false);
    model->startSampling(2);
    // Hidden, the loops tick every 10 s from the clock's 1000, so after 25 s the next call would
    // be due at 1030. The consumer appears at 1025 and must not wait for it.
    advance(25);
    EXPECT_EQ(liveSampler.calls, (std::vector<double>{1000, 1010, 1020}));
    const std::size_t full = sampler.calls.size();
    model->setWidgetConsumersVisible(true);
    settle();
    EXPECT_EQ(sampler.calls.size(), full + 1);
    EXPECT_TRUE(sampler.calls.back().full);
    liveSampler.calls.clear();
    advance(10);
    EXPECT_EQ(steadySpacing(liveSampler.calls), 2);
}

// Reading every process is most of what a full sample costs: full samples list them only while a view that shows
// them is on screen, and such a view appearing brings them up to date at once.
TEST_F(DeviceStatusModelCadenceTest, FullSamplesReadTheProcessesOnlyWhileAViewShowsThem)
{
    struct Case
    {
        const char *name;
        bool window;
        bool widgets;
        bool processesShown;
        bool readsProcesses;
    };
    // Processes are read when the window is visible and a view shows them; neither condition is
    // enough alone, and a desktop card doesn't stand in for the window.
    const Case cases[] = {
        {"a page with device cards but no processes", true, false, false, false},
        {"the device page", true, false, true, true},
        {"a desktop card alone", false, true, false, false},
        {"the device page's views while the window is hidden", false, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeModel(directory() / c.name);
        sampler.calls.clear();
        model->setWindowVisible(c.window);
        model->setWidgetConsumersVisible(c.widgets);
        model->setProcessesVisible(c.processesShown);
        model->startSampling(2);
        advance(11);
        // The loop below would pass on an empty list, so the number of calls is checked first.
        ASSERT_GE(sampler.calls.size(), 2u);
        for (const auto &call : sampler.calls)
            EXPECT_EQ(call.processes, c.readsProcesses) << "at " << call.at;
        model.reset();
        settle();
    }

    // Arriving on the device page from another page that shows device data takes a full sample with the
    // processes at once and a second one shortly after (a process's share needs two listings), then goes on at the
    // interval; leaving it stops reading them. A sample already in flight on arrival reads no processes, so the
    // short pause waits for the first sample that does.
    struct Arrival
    {
        const char *name;
        bool duringASample;
        // Each expected call as its seconds after the arrival and whether it lists processes.
        std::vector<std::pair<double, bool>> calls;
    };
    const double followUp = DeviceStatusModel::processArrivalFollowUpSeconds;
    // In the second case the sample in flight lands at 0 without processes. The first listing
    // follows one pause later and the second after another pause, and only then does the 2 s
    // interval go on.
    const Arrival arrivals[] = {
        {"between two samples", false, {{0, true}, {followUp, true}, {followUp + 2, true}}},
        {"while a sample without them is in flight",
         true,
         {{0, false}, {followUp, true}, {2 * followUp, true}, {2 * followUp + 2, true}}},
    };
    for (const Arrival &c : arrivals) {
        SCOPED_TRACE(c.name);
        makeModel(directory() / c.name);
        model->setWindowVisible(true);
        model->startSampling(2);
        // Sampling at 0, 2 and 4 s leaves the next call due at 6 s. The first case arrives at 5.5
        // s, between two calls; the second moves the clock to 6 s without settling, so that call
        // stays queued on its executor.
        advance(5);
        sampler.calls.clear();
        if (c.duringASample) {
            // The loop's next sample is handed to its worker, which has not run it yet.
            clock.advance(*clock.nextDeadline() - clock.continuousNow());
        } else {
            advance(0.5);
        }
        // The fake stamps a call when the executor runs it. The queued sample runs before the
        // clock moves on, which puts it at offset 0.
        const double arrival = clock.continuousNow();
        model->setProcessesVisible(true);
        // Runs 1 s past the last expected call, less than the interval, so an extra sample in
        // between would show in the count.
        advance(c.calls.back().first + 1);
        std::vector<std::pair<double, bool>> calls;
        for (const auto &call : sampler.calls)
            calls.emplace_back(call.at - arrival, call.processes);
        ASSERT_EQ(calls.size(), c.calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_NEAR(calls[i].first, c.calls[i].first, 1e-9) << "sample " << i;
            EXPECT_EQ(calls[i].second, c.calls[i].second) << "sample " << i;
        }
        const std::size_t taken = sampler.calls.size();
        model->setProcessesVisible(false);
        settle();
        EXPECT_EQ(sampler.calls.size(), taken) << "leaving the device page takes no sample of its own";
        // The last sample was 1 s ago, so these 2 s hold exactly one due call, the regular one.
        advance(2);
        ASSERT_EQ(sampler.calls.size(), taken + 1);
        EXPECT_FALSE(sampler.calls.back().processes);
        EXPECT_TRUE(sampler.calls.back().full);
        model.reset();
        settle();
    }
}

TEST_F(DeviceStatusModelCadenceTest, WithoutSamplingBecomingVisibleTakesOneOfEachAndHidingNothing)
{
    makeModel();
    model->setWindowVisible(false);
    settle();
    EXPECT_TRUE(sampler.calls.empty());
    model->setWindowVisible(true);
    settle();
    EXPECT_EQ(sampler.calls.size(), 1u);
    EXPECT_EQ(liveSampler.calls.size(), 1u);
    model->setWindowVisible(false);
    advance(30);
    EXPECT_EQ(sampler.calls.size(), 1u);
    EXPECT_EQ(liveSampler.calls.size(), 1u);
}

TEST_F(DeviceStatusModelCadenceTest, ASampleFromAnEarlierGenerationIsDropped)
{
    makeModel();
    model->startSampling(2);
    clock.advance(0); // both samples are now waiting on their actors
    // The fake returns this name when its executor runs, after the stop. The stale sample does
    // carry it, so finding the placeholder below proves that the result was dropped.
    sampler.next.deviceName = "较晚的读数";
    model->stopSampling();
    settle();
    EXPECT_EQ(model->snapshot().deviceName, ZazovoruVoda::DeviceSnapshot::placeholder().deviceName);
    EXPECT_FALSE(model->snapshot().cpuPercent);
    EXPECT_TRUE(model->history().empty());
    EXPECT_EQ(model->snapshot().network.liveReadingStatus, "采样已暂停");
    EXPECT_EQ(model->snapshot().allNetwork.liveReadingStatus, "采样已暂停");
    // The busy flags were cleared: a new request samples again.
    model->requestSample();
    settle();
    EXPECT_EQ(model->snapshot().deviceName, "较晚的读数");
    // The 15 comes from the live fake, so the one request sampled on both executors again.
    EXPECT_EQ(model->snapshot().cpuPercent, 15);
}

TEST_F(DeviceStatusModelCadenceTest, SleepFlushesAfterTheDrainAndWakeResumes)
{
    makeModel();
    // The sleep delay is held as soon as the model exists, before any sampling, so a sleep at any
    // later moment can wait for the flush.
    ASSERT_TRUE(inhibitor.held);
    model->startSampling(2);
    // Holding back the recorder leaves the first traffic queued, which is the state the sleep has
    // to meet.
    recorderRuns = false;
    settle();
    ASSERT_TRUE(model->isDrainingTraffic());
    Q_EMIT sessionEvents.willSleep();
    settle();
    EXPECT_TRUE(model->isSystemSleeping());
    EXPECT_FALSE(model->hasSamplingLoop());
    EXPECT_FALSE(model->hasLiveLoop());
    EXPECT_FALSE(model->snapshot().cpuPercent);
    // The drain has not reached the recorder yet, so nothing was flushed and the sleep is still held.
    EXPECT_TRUE(inhibitor.held);
    EXPECT_FALSE(std::filesystem::exists(directory() / "device-traffic.json"));
    recorderRuns = true;
    settle();
    EXPECT_TRUE(std::filesystem::exists(directory() / "device-traffic.json"));
    EXPECT_TRUE(std::filesystem::exists(directory() / "device-network.json"));
    EXPECT_FALSE(inhibitor.held);

    const std::size_t full = sampler.calls.size();
    // A request during sleep must be ignored, not remembered: after the wake exactly one full
    // sample is taken.
    model->requestSample();
    clock.sleepFor(3600);
    settle();
    EXPECT_EQ(sampler.calls.size(), full);

    Q_EMIT sessionEvents.didWake();
    settle();
    EXPECT_FALSE(model->isSystemSleeping());
    EXPECT_TRUE(inhibitor.held);
    EXPECT_EQ(sampler.calls.size(), full + 1);
    EXPECT_TRUE(model->hasLiveLoop());
}

TEST_F(DeviceStatusModelCadenceTest, AFailedFlushBeforeSleepIsSaidAndTheSleepGoesAhead)
{
    // A regular file stands where the parent folder would be, so the model's folder can't be
    // created and the flush fails.
    const std::filesystem::path blocker = std::filesystem::path(folder.path().toStdString()) / "blocker";
    std::ofstream(blocker) << "x";
    makeModel(blocker / "Device");
    model->startSampling(2);
    settle();
    Q_EMIT sessionEvents.willSleep();
    settle();
    ASSERT_TRUE(model->lastError());
    EXPECT_TRUE(model->lastError()->startsWith("休眠前流量记录保存失败：")) << model->lastError()->toStdString();
    EXPECT_TRUE(model->lastError()->contains("流量记录保存失败：")) << model->lastError()->toStdString();
    // The delay is released after a failure too; keeping it would hold up the system's sleep over
    // an error that waiting doesn't cure.
    EXPECT_FALSE(inhibitor.held);
}

// Waking resumes sampling that ran before the sleep; here there was none, so neither sampler may
// be called.
TEST_F(DeviceStatusModelCadenceTest, WakingWhileNotSamplingTakesNoSample)
{
    makeModel();
    Q_EMIT sessionEvents.willSleep();
    settle();
    Q_EMIT sessionEvents.didWake();
    settle();
    EXPECT_TRUE(sampler.calls.empty());
    EXPECT_TRUE(liveSampler.calls.empty());
}

TEST_F(DeviceStatusModelCadenceTest, QuitWaitsForQueuedTrafficAndAFailedFlushCanBeCancelled)
{
    // The module folder lies below a regular file, so no document can be written.
    const std::filesystem::path blocker = std::filesystem::path(folder.path().toStdString()) / "blocker";
    std::ofstream(blocker) << "x";
    makeModel(blocker / "Device");
    model->startSampling(3);
    recorderRuns = false;
    settle();
    const auto generation = model->generation();

    // The outer optional tells whether the callback ran, the inner one carries its error. Empty
    // means no answer yet, while a held empty value means that everything was written.
    std::optional<std::optional<QString>> answer;
    model->prepareForQuit([&answer](std::optional<QString> error) { answer = error; });
    settle();
    EXPECT_FALSE(answer) << "the queued traffic has not reached the recorder";
    recorderRuns = true;
    settle();
    ASSERT_TRUE(answer);
    ASSERT_TRUE(answer->has_value());
    EXPECT_TRUE((*answer)->contains("流量记录保存失败：")) << (*answer)->toStdString();
    EXPECT_TRUE((*answer)->contains("网络记录保存失败：")) << (*answer)->toStdString();
    EXPECT_FALSE(model->isSampling());

    const std::size_t full = sampler.calls.size();
    model->requestSample();
    // The 10 given here must not replace the remembered interval: after the cancellation the model
    // samples at 3 again.
    model->startSampling(10);
    settle();
    EXPECT_EQ(sampler.calls.size(), full) << "nothing samples while preparing to quit";

    model->cancelQuitPreparation();
    settle();
    EXPECT_TRUE(model->isSampling());
    EXPECT_EQ(model->samplingInterval(), 3);
    // A new generation keeps samples started before the quit preparation from being taken for
    // current ones.
    EXPECT_NE(model->generation(), generation);
    EXPECT_EQ(sampler.calls.size(), full + 1);
}

TEST_F(DeviceStatusModelCadenceTest, QuitWithAWritableFolderFlushesEverything)
{
    makeModel();
    model->startSampling(2);
    advance(4);
    std::optional<std::optional<QString>> answer;
    model->prepareForQuit([&answer](std::optional<QString> error) { answer = error; });
    settle();
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
    // Decodes the file itself, so the comparison below covers what was written and not just what
    // the model holds.
    const auto ledger = ZazovoruVoda::DeviceTrafficLedger::decode([&] {
        std::ifstream file(directory() / "device-traffic.json");
        return std::string(std::istreambuf_iterator<char>(file), {});
    }());
    EXPECT_EQ(ledger.scopes.at(ZazovoruVoda::DeviceTrafficScope::ethernet).recordingReceived,
              model->trafficLedger().scopes.at(ZazovoruVoda::DeviceTrafficScope::ethernet).recordingReceived);
    // Without this the two figures could agree at 0 with no traffic recorded at all.
    EXPECT_GT(ledger.scopes.at(ZazovoruVoda::DeviceTrafficScope::ethernet).recordingReceived, 0u);
}

} // namespace

} // namespace DeviceStatusModelCadenceTestCases
