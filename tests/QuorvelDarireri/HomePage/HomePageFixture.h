#pragma once

// The home page over real models: the calendar model on a temporary folder (2026-03-02 09:00 in Shanghai), the
// context model on its own folder with the fixture weather, and the device model sampling a laptop's /proc and
// /sys fixture tree on a hand clock with stepped executors.

#include "QuorvelDarireri/Calendar/CalendarModelFixture.h"
#include "QuorvelDarireri/DeviceStatus/DeviceStatusModelFixture.h"
#include "QuorvelDarireri/DeviceStatus/ReadingDevicePerformanceSampler.h"
#include "QuorvelDarireri/HomePage/HomeStorageCleaningSource.h"
#include "QuorvelDarireri/HomePage/WorkbenchOverviewModel.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include "ZazovoruVoda/Calendar/ReminderStore.h"
#include "ZazovoruVoda/DeviceReaders/DeviceFixtureTrees.h"
#include "ZazovoruVoda/DeviceReaders/SysfsPerformanceReader.h"
#include "ZazovoruVoda/Fixtures/FakeWeatherProvider.h"

#include "Support/ScopedDefaultTimeZone.h"

#include <memory>

namespace QuorvelDarireri::HomePageTesting {

/// A cleaning workflow standing in for the real one: its state is what the test sets; it counts capacity requests.
class FakeCleaningSource final : public HomeStorageCleaningSource
{
public:
    State state() const override { return current; }
    void refreshDiskCapacity() override { ++refreshes; }
    void publish(State next)
    {
        current = std::move(next);
        Q_EMIT changed();
    }

    State current;
    int refreshes = 0;
};

class HomePageFixture : public CalendarTesting::CalendarModelFixture
{
protected:
    /// The system zone the context model follows, so that the display zone matches the calendar's clock.
    ZazovoruVodaTests::ScopedDefaultTimeZone systemZone{"Asia/Shanghai"};
    ZazovoruVodaTests::TemporaryFolder tree;
    HandDeviceSamplingClock deviceClock;
    ZazovoruVoda::SerialExecutor samplerExecutor{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    ZazovoruVoda::SerialExecutor liveExecutor{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    ZazovoruVoda::SerialExecutor recorderExecutor{ZazovoruVoda::SerialExecutor::ManualStepping{}};
    std::unique_ptr<ZazovoruVoda::SysfsPerformanceReader> reader;
    std::unique_ptr<ReadingDevicePerformanceSampler> sampler;
    DeviceStatusTesting::FakeLiveSampler liveSampler{deviceClock};
    FakeDeviceNotifications notifications;
    FakeSessionEvents sessionEvents;
    DeviceStatusTesting::FakeSleepInhibitor inhibitor;
    std::shared_ptr<ZazovoruVoda::FakeWeatherProvider> weather =
        std::make_shared<ZazovoruVoda::FakeWeatherProvider>(false, ZazovoruVoda::FakeWeatherProvider::Reply::current);
    std::unique_ptr<DeviceStatusModel> device;
    std::unique_ptr<WorkbenchContextModel> context;
    std::unique_ptr<CalendarModel> calendar;
    FakeCleaningSource cleaning;
    std::vector<ZazovoruVoda::WorkbenchRoute> routes;
    std::unique_ptr<WorkbenchOverviewModel> overview;

    void SetUp() override
    {
        CalendarModelFixture::SetUp();
        ZazovoruVodaTests::DeviceFixtures::laptop(tree);
        reader = std::make_unique<ZazovoruVoda::SysfsPerformanceReader>(tree.path(), "/");
        sampler = std::make_unique<ReadingDevicePerformanceSampler>(*reader, deviceClock);
        device = std::make_unique<DeviceStatusModel>(
            folder.parent_path() / "Device",
            DeviceStatusServices{sampler.get(), &samplerExecutor, &liveSampler, &liveExecutor, &recorderExecutor,
                                 &deviceClock, &notifications, &sessionEvents, &inhibitor});
        WorkbenchContextModel::Environment environment;
        environment.clock = &wallClock;
        context =
            std::make_unique<WorkbenchContextModel>(folder.parent_path() / "Context", weather, std::move(environment));
        calendar = makeModel();
        settle();
    }

    void TearDown() override
    {
        overview.reset();
        device.reset();
        settleDevice();
        context.reset();
        calendar.reset();
        settle();
    }

    WorkbenchOverviewModel &makeOverview()
    {
        WorkbenchOverviewModel::Models models;
        models.device = &device->glanceSource();
        models.calendar = &calendar->glanceSource();
        models.context = &context->glanceSource();
        models.cleaning = &cleaning;
        models.navigate = [this](ZazovoruVoda::WorkbenchRoute route) { routes.push_back(route); };
        models.clock = &wallClock;
        overview = std::make_unique<WorkbenchOverviewModel>(std::move(models));
        return *overview;
    }

    /// Runs the device model's due timers and actor jobs until nothing moves.
    void settleDevice()
    {
        for (int quiet = 0; quiet < 3;) {
            deviceClock.advance(0);
            const std::size_t ran =
                samplerExecutor.runUntilIdle() + liveExecutor.runUntilIdle() + recorderExecutor.runUntilIdle();
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            quiet = ran ? 0 : quiet + 1;
        }
    }

    /// Starts sampling and lets the first full and live samples land.
    void sampleDevice()
    {
        device->startSampling(2);
        settleDevice();
    }

    /// Rebuilds the calendar model over a reminders file holding `reminders` (the page model must not exist yet).
    void seedLocal(const std::vector<ZazovoruVoda::ReminderItem> &reminders)
    {
        calendar.reset();
        ZazovoruVoda::ReminderSnapshot snapshot;
        snapshot.reminders = reminders;
        ZazovoruVoda::ReminderStore(folder).save(snapshot);
        calendar = makeModel();
        settle();
    }
};

} // namespace QuorvelDarireri::HomePageTesting
