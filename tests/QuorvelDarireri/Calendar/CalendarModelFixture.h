#pragma once

#include "QuorvelDarireri/Calendar/CalendarModel.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "Fakes/FakeCalendarSystem.h"
#include "Fakes/FakeReminderNotifications.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <memory>

namespace QuorvelDarireri::CalendarTesting {

/// The system store of the calendar tests: the core fake, plus event calendars, event creation, separate event
/// failures, counters of what was read and the thread each call came on.
class FakeCalendarStore : public ZazovoruVodaTests::FakeCalendarSystem
{
public:
    using FakeCalendarSystem::events;

    std::optional<ZazovoruVoda::ReminderError> eventFailure;
    std::optional<ZazovoruVoda::ReminderError> reminderReadFailure;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> sources;
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> writableEvents;
    std::vector<ZazovoruVoda::CalendarEventItem> created;
    int eventReads = 0;
    int reminderReads = 0;
    /// Set when any call arrived on the main thread.
    std::atomic<bool> calledOnMainThread = false;
    std::function<void()> storeChanged;

    std::vector<ZazovoruVoda::CalendarEventItem> events(const ZazovoruVoda::DateInterval &interval) override
    {
        noteThread();
        ++eventReads;
        if (eventFailure)
            throw *eventFailure;
        return FakeCalendarSystem::events(interval);
    }
    std::vector<ZazovoruVoda::ReminderItem> reminders() override
    {
        noteThread();
        ++reminderReads;
        if (reminderReadFailure)
            throw *reminderReadFailure;
        return FakeCalendarSystem::reminders();
    }
    ZazovoruVoda::CalendarAccess authorizationStatus(bool reminders) override
    {
        noteThread();
        return FakeCalendarSystem::authorizationStatus(reminders);
    }
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> calendarSources() override { return sources; }
    std::vector<ZazovoruVoda::CalendarSourceDescriptor> writableEventCalendars() override { return writableEvents; }
    ZazovoruVoda::CalendarEventItem createEvent(const ZazovoruVoda::CalendarEventItem &event,
                                                const ZazovoruVoda::Calendar &) override
    {
        noteThread();
        ZazovoruVoda::CalendarEventItem stored = event;
        stored.calendarName = "工作";
        created.push_back(stored);
        storedEvents.push_back(stored);
        return stored;
    }
    void setStoreChangedHandler(std::function<void()> handler) override { storeChanged = std::move(handler); }

private:
    void noteThread()
    {
        // With a stepped executor jobs run on the test thread, so the tests that check the thread use a threaded
        // one; this records what they see.
        if (mainThreadForbidden && QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            calledOnMainThread = true;
    }

public:
    bool mainThreadForbidden = false;
};

/// A temporary calendar folder, a stepped worker, the two fakes and a fixed clock (2026-03-02 09:00 in Shanghai).
class CalendarModelFixture : public ::testing::Test
{
protected:
    QTemporaryDir temporary;
    std::filesystem::path folder;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> executor =
        std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
    std::shared_ptr<FakeCalendarStore> system = std::make_shared<FakeCalendarStore>();
    std::shared_ptr<ZazovoruVodaTests::FakeReminderNotifications> notifier =
        std::make_shared<ZazovoruVodaTests::FakeReminderNotifications>();
    ZazovoruVoda::Date clock = *ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 2, 9, 0);
    std::vector<QUrl> openedSettings;
    bool settingsOpen = true;

    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        folder = std::filesystem::path(temporary.path().toStdString()) / "Workbench" / "Calendar";
    }

    CalendarModelEnvironment environment()
    {
        CalendarModelEnvironment environment;
        environment.now = [this] { return clock; };
        environment.executor = executor;
        environment.systemTimeZone = "Asia/Shanghai";
        environment.observes = false;
        environment.openSettingsURL = [this](const QUrl &url) {
            openedSettings.push_back(url);
            return settingsOpen;
        };
        return environment;
    }

    std::unique_ptr<CalendarModel> makeModel()
    {
        return std::make_unique<CalendarModel>(folder, system, notifier, environment());
    }

    /// Runs the worker's jobs and the continuations they post until neither has anything left.
    void settle()
    {
        for (int round = 0; round < 200; ++round) {
            QCoreApplication::processEvents();
            const std::size_t ran = executor->runUntilIdle();
            QCoreApplication::processEvents();
            if (ran == 0 && executor->pendingCount() == 0)
                return;
        }
        FAIL() << "the calendar model kept submitting work";
    }

    /// Posts the queued continuations without running any further job.
    static void deliver() { QCoreApplication::processEvents(); }

    void connectAll(CalendarModel &model)
    {
        model.connectSource(CalendarPermissionTarget::calendar);
        settle();
        model.connectSource(CalendarPermissionTarget::reminders);
        settle();
    }

    ZazovoruVoda::ReminderItem localReminder(const std::string &id, const std::string &title,
                                             std::optional<ZazovoruVoda::ReminderDue> due = std::nullopt) const
    {
        ZazovoruVoda::ReminderItem item;
        item.id = id;
        item.title = title;
        item.due = due;
        item.createdAt = clock;
        item.updatedAt = clock;
        return item;
    }

    static ZazovoruVoda::ReminderDue timedDue(int year, int month, int day, int hour, int minute,
                                              const std::string &zone = "Asia/Shanghai")
    {
        ZazovoruVoda::ReminderDue due;
        due.year = year;
        due.month = month;
        due.day = day;
        due.hour = hour;
        due.minute = minute;
        due.timeZoneIdentifier = zone;
        return due;
    }
};

} // namespace QuorvelDarireri::CalendarTesting
