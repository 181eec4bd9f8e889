#include "QuorvelDarireri/Startup/CalendarComposition.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/LocalReminderNotificationProvider.h"
#include "QuorvelDarireri/Calendar/UnavailableCalendarProvider.h"
#include "QuorvelDarireri/Platform/CalendarSystemProviderMaking.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/SystemClockChanges.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

namespace QuorvelDarireri {

std::shared_ptr<CalendarModel> makeCalendarModel(const std::filesystem::path &folder, const CalendarPlatform &platform,
                                                 const ExecutorMaker &makeExecutor)
{
    std::shared_ptr<ZazovoruVoda::CalendarSystemProviding> system;
    if (platform.systemProviders != nullptr)
        system = platform.systemProviders->makeCalendarSystemProvider();
    // Reached both when there is no maker and when the maker answers null, so the model is handed
    // a provider object either way.
    if (!system)
        system = std::make_shared<UnavailableCalendarProvider>();

    // Kept under its concrete type because the connections below need its `rearm` slot; it stays
    // null without a notification service, and those connections are then skipped.
    std::shared_ptr<LocalReminderNotificationProvider> notifier;
    if (platform.userNotifications) {
        LocalReminderNotificationProvider::Environment environment;
        environment.clock = platform.clock;
        notifier = std::make_shared<LocalReminderNotificationProvider>(*platform.userNotifications, environment);
    }

    CalendarModelEnvironment environment;
    environment.clock = platform.clock;
    // No settings opener: the privacy pages of the system settings have no counterpart here, so the model opens the
    // calendar application for them, where the user manages calendar access.
    environment.defaultApplications = platform.defaultApplications;
    // None where no settings program is installed: the notifications dialog then offers no settings link.
    environment.notificationSettings = platform.notificationSettings;
    environment.sessionEvents = platform.sessionEvents;
    if (makeExecutor)
        environment.executor = makeExecutor();

    std::shared_ptr<ZazovoruVoda::ReminderNotificationProviding> notifierInterface = notifier;
    if (!notifierInterface) {
        // Without a notification service object nothing can ring: a provider that denies and keeps nothing.
        struct Silent final : ZazovoruVoda::ReminderNotificationProviding
        {
            ZazovoruVoda::CalendarAccess authorizationStatus() override { return ZazovoruVoda::CalendarAccess::denied; }
            bool requestAuthorization() override { return false; }
            void replaceSchedule(const std::vector<ZazovoruVoda::ReminderNotification> &) override {}
        };
        notifierInterface = std::make_shared<Silent>();
    }
    auto model = std::make_shared<CalendarModel>(folder, system, notifierInterface, environment);

    // The connection holds no share in the notifier: Qt drops it when either end is destroyed.
    if (notifier && platform.sessionEvents)
        QObject::connect(platform.sessionEvents, &SessionEvents::didWake, notifier.get(),
                         &LocalReminderNotificationProvider::rearm);
    if (platform.clockChanges) {
        // Both signals have the same member pointer type, which lets one list hold them; a clock
        // change and a zone change thus get the same two reactions.
        for (auto signal : {&SystemClockChanges::clockChanged, &SystemClockChanges::timeZoneChanged}) {
            if (notifier)
                QObject::connect(platform.clockChanges, signal, notifier.get(),
                                 &LocalReminderNotificationProvider::rearm);
            // The model is the connection's context object, so the raw pointer is not used after
            // the model is gone. Capturing the shared pointer instead would let the connection
            // itself keep the model alive.
            QObject::connect(platform.clockChanges, signal, model.get(), [calendar = model.get()] {
                calendar->rearmDayTimer();
                calendar->observedChange();
            });
        }
    }
    return model;
}

void followContextTimeZone(CalendarModel &calendar, const WorkbenchContextModel &context)
{
    // The signal only tells of later changes, so the zone already in force is applied here first.
    calendar.setDisplayTimeZone(context.timeZoneIdentifier());
    QObject::connect(&context, &WorkbenchContextModel::changed, &calendar,
                     [&calendar, &context] { calendar.setDisplayTimeZone(context.timeZoneIdentifier()); });
}

} // namespace QuorvelDarireri
