#pragma once

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Fakes/FakeDefaultApplications.h"
#include "QuorvelDarireri/Fixtures/FakeNotificationSettings.h"
#include "QuorvelDarireri/Fixtures/FakeUrlOpener.h"

#include "ZazovoruVoda/Calendar/ReminderError.h"
#include "ZazovoruVoda/Fixtures/FakeCalendarSystem.h"
#include "ZazovoruVoda/Fixtures/FakeReminderNotifications.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"
#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <memory>

namespace QuorvelDarireri::CalendarTesting {

/// A temporary calendar folder, a stepped worker, the two fakes and a fixed clock (2026-03-02 09:00 in Shanghai).
class CalendarModelFixture : public ::testing::Test
{
protected:
    QTemporaryDir temporary;
    std::filesystem::path folder;
    std::shared_ptr<ZazovoruVoda::SerialExecutor> executor =
        std::make_shared<ZazovoruVoda::SerialExecutor>(ZazovoruVoda::SerialExecutor::ManualStepping{});
    std::shared_ptr<ZazovoruVoda::FakeCalendarSystem> system =
        std::make_shared<ZazovoruVoda::FakeCalendarSystem>(ZazovoruVoda::FakeCalendarSystem::Preset::inMemory);
    std::shared_ptr<ZazovoruVoda::FakeReminderNotifications> notifier =
        std::make_shared<ZazovoruVoda::FakeReminderNotifications>(ZazovoruVoda::CalendarAccess::notDetermined, true);
    ZazovoruVoda::FakeWallClock wallClock{*ZazovoruVoda::Calendar("Asia/Shanghai").date(2026, 3, 2, 9, 0)};
    /// The settings addresses the model asked to open; each opens while `accepts` holds.
    QuorvelDarireri::FakeUrlOpener settings;
    /// The desktop's default applications, which start while `starts` holds; handed only where `handsApplications`.
    QuorvelDarireriTests::FakeDefaultApplications applications;
    bool handsApplications = false;
    /// Whether the desktop has a notification settings page to open; `notificationSettings` counts its openings.
    bool notificationSettingsInstalled = true;
    FakeNotificationSettings notificationSettings;

    void SetUp() override
    {
        ASSERT_TRUE(temporary.isValid());
        folder = std::filesystem::path(temporary.path().toStdString()) / "Workbench" / "Calendar";
    }

    CalendarModelEnvironment environment()
    {
        CalendarModelEnvironment environment;
        environment.clock = &wallClock;
        environment.executor = executor;
        environment.systemTimeZone = "Asia/Shanghai";
        environment.observes = false;
        environment.openSettingsURL = &settings;
        if (handsApplications) {
            // The desktop's own wiring: no settings opener, the privacy links open the calendar application.
            environment.openSettingsURL = nullptr;
            environment.defaultApplications = &applications;
        }
        if (notificationSettingsInstalled)
            environment.notificationSettings = &notificationSettings;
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
        item.createdAt = wallClock.now();
        item.updatedAt = wallClock.now();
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
