/*
 * Runs a real device model against fakes on a clock that moves only when told to, so its timing
 * can be checked without waiting. The model queues its work on three manually stepped executors;
 * settling runs what is due now, and advancing stops at each timer deadline and settles there. The
 * samplers note the clock time of each call, and tests judge the cadence by those lists. A test
 * makes its model first, changes the fakes or the model's state, and then settles or advances
 * before it looks at results.
 */
#pragma once

#include "QuorvelDarireri/DeviceStatus/DeviceNotificationProviding.h"
#include "QuorvelDarireri/DeviceStatus/DevicePerformanceSampling.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModel.h"
#include "QuorvelDarireri/Fixtures/FakeDeviceNotifications.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Fixtures/HandDeviceSamplingClock.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/SleepDelayInhibiting.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <deque>
#include <memory>

namespace QuorvelDarireri::DeviceStatusTesting {

/// Answers each full request with `next`, stamped with the clock's date when temperatures were read.
class FakePerformanceSampler final : public DevicePerformanceSampling
{
public:
    struct Call
    {
        double at;
        bool full;
        bool thermal;
        double interval;
        bool processes;
    };
    explicit FakePerformanceSampler(HandDeviceSamplingClock &clock) : m_clock(clock) {}

    ZazovoruVoda::DeviceSnapshot sample(const ZazovoruVoda::Uuid &, bool full, bool thermal, double interval,
                                        bool processes) override
    {
        calls.push_back({m_clock.continuousNow(), full, thermal, interval, processes});
        // The stamps are written into the stored answer itself, so they last: a later call that
        // asks for neither full nor thermal returns the dates of the last one that did.
        if (full || thermal) {
            next.thermalSampledAt = m_clock.now();
            next.cpuTemperature = temperature;
        }
        if (full)
            next.performanceSampledAt = m_clock.now();
        return next;
    }

    std::vector<Call> calls;
    ZazovoruVoda::DeviceSnapshot next = ZazovoruVoda::DeviceSnapshot::placeholder();
    std::optional<double> temperature = 50;

private:
    HandDeviceSamplingClock &m_clock;
};

/// Answers measured readings over one Ethernet interface whose counters grow by 1000 bytes per call.
class FakeLiveSampler final : public DeviceLiveSampling
{
public:
    explicit FakeLiveSampler(HandDeviceSamplingClock &clock) : m_clock(clock) {}

    DeviceLiveSample sample(const ZazovoruVoda::Uuid &, const std::optional<std::vector<std::string>> &, double,
                            double interval) override
    {
        calls.push_back(m_clock.continuousNow());
        DeviceLiveSample sample;
        sample.date = m_clock.now();
        sample.uptime = m_clock.uptime();
        // Two and a half intervals, but at least 6 s: an interval of 2 gives 5 and is raised to 6,
        // an interval of 10 gives 25.
        sample.maximumGap = std::max(2.5 * interval, 6.0);
        sample.cpu = DeviceCPUUsage{10, 5, 15};
        sample.memory = ZazovoruVoda::DeviceMemorySnapshot{};
        sample.memory->total = 1000;
        sample.memory->used = memoryUsed;
        DeviceInterfaceReading reading;
        reading.interfaces = {{"eth0", "eth0", false, true, true}};
        // The counters are running totals: 1000 then 2000 received and 500 then 1000 sent with the
        // default step.
        m_bytes += bytesPerSample;
        reading.activeCounters = {{"eth0", {m_bytes, m_bytes / 2}}};
        reading.ethernet = reading.activeCounters;
        sample.network = reading;
        // The rate is measured from the first call on, without a baseline, and covers the interval
        // passed in, whatever time really went by on the clock.
        const ZazovoruVoda::DeviceNetworkDelta delta{bytesPerSample, bytesPerSample / 2, interval};
        sample.selected = ZazovoruVoda::DeviceLiveNetworkRate::Reading::measured(delta);
        sample.all = ZazovoruVoda::DeviceLiveNetworkRate::Reading::measured(delta);
        return sample;
    }

    std::vector<double> calls;
    std::uint64_t memoryUsed = 250;
    /// The bytes received in each sample (half as many are sent).
    std::uint64_t bytesPerSample = 1000;

private:
    HandDeviceSamplingClock &m_clock;
    std::uint64_t m_bytes = 0;
};

class FakeSleepInhibitor final : public SleepDelayInhibiting
{
public:
    void hold() override { held = true; }
    void release() override { held = false; }
    bool isHeld() const override { return held; }
    bool held = false;
};

/// A model on a temporary folder with stepped executors and a hand clock. Nothing runs until the test settles.
class DeviceStatusModelFixture : public testing::Test
{
protected:
    QTemporaryDir folder;
    HandDeviceSamplingClock clock;
    // Separate executors let a test hold back the recorder while samples still run.
    ZazovoruVoda::SerialExecutor samplerExecutor{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    ZazovoruVoda::SerialExecutor liveExecutor{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    ZazovoruVoda::SerialExecutor recorderExecutor{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    FakePerformanceSampler sampler{clock};
    FakeLiveSampler liveSampler{clock};
    FakeDeviceNotifications notifications;
    FakeSessionEvents sessionEvents;
    FakeSleepInhibitor inhibitor;
    // Declared after the clock, executors and fakes it points to, so it is also destroyed before
    // them.
    std::unique_ptr<DeviceStatusModel> model;
    /// Whether `settle` lets the recorder work.
    bool recorderRuns = true;

    std::filesystem::path directory() const { return std::filesystem::path(folder.path().toStdString()) / "Device"; }

    DeviceStatusServices services()
    {
        // The values are matched by position, so their order must follow the members of the
        // services struct.
        return {&sampler, &samplerExecutor, &liveSampler,   &liveExecutor, &recorderExecutor,
                &clock,   &notifications,   &sessionEvents, &inhibitor};
    }

    void makeModel(const std::filesystem::path &at) { model = std::make_unique<DeviceStatusModel>(at, services()); }
    void makeModel() { makeModel(directory()); }

    /// Runs everything that is due now: timers, actor jobs and their answers, until nothing moves.
    void settle()
    {
        // One idle round isn't enough: events delivered at its end may queue new jobs on executors
        // that were already looked at. Any job that runs starts the count of three over.
        for (int quiet = 0; quiet < 3;) {
            clock.advance(0);
            std::size_t ran = samplerExecutor.runUntilIdle() + liveExecutor.runUntilIdle();
            if (recorderRuns)
                ran += recorderExecutor.runUntilIdle();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            quiet = ran ? 0 : quiet + 1;
        }
    }

    /// Moves the clocks by `seconds`, settling at every deadline on the way.
    void advance(double seconds)
    {
        const double target = clock.continuousNow() + seconds;
        settle();
        // The next deadline is read anew each time, since settling may set or cancel timers. For 5
        // s with a 2 s timer the stops are at 2 and 4, and the last second is added after the
        // loop.
        while (const auto next = clock.nextDeadline()) {
            if (*next > target)
                break;
            // A deadline already past counts as due now, as the clock must not go backwards.
            clock.advance(std::max(0.0, *next - clock.continuousNow()));
            settle();
        }
        clock.advance(target - clock.continuousNow());
        settle();
    }

    void TearDown() override
    {
        // Work still queued runs after the model is gone but while the executors and fakes exist,
        // so late answers to a deleted model are exercised in every test.
        model.reset();
        settle();
    }
};

} // namespace QuorvelDarireri::DeviceStatusTesting
