#include "QuorvelDarireri/Startup/CalendarComposition.h"

#include "QuorvelDarireri/Calendar/CalendarModel.h"
#include "QuorvelDarireri/Calendar/LocalReminderNotificationProvider.h"
#include "QuorvelDarireri/Calendar/UnavailableCalendarProvider.h"
#include "QuorvelDarireri/Platform/Linux/FreedesktopNotificationCenter.h"
#include "QuorvelDarireri/Platform/Linux/XdgDefaultApplicationOpener.h"
#include "QuorvelDarireri/Platform/SessionEvents.h"
#include "QuorvelDarireri/Platform/SystemClockChanges.h"
#include "QuorvelDarireri/WorkbenchContext/WorkbenchContextModel.h"

#include <QDBusConnection>
#include <QProcess>
#include <QStandardPaths>

namespace QuorvelDarireri {

namespace {

constexpr const char *kCalendarContentType = "text/calendar";

/// The desktop's notification settings, for the desktops that have a page for them.
void openDesktopNotificationSettings()
{
    if (const QString gnome = QStandardPaths::findExecutable(QStringLiteral("gnome-control-center")); !gnome.isEmpty())
        QProcess::startDetached(gnome, {QStringLiteral("notifications")});
    else if (const QString kde = QStandardPaths::findExecutable(QStringLiteral("systemsettings")); !kde.isEmpty())
        QProcess::startDetached(kde, {QStringLiteral("kcm_notifications")});
}

} // namespace

std::shared_ptr<CalendarModel> makeCalendarModel(const std::filesystem::path &folder, const CalendarPlatform &platform)
{
    std::shared_ptr<ZazovoruVoda::CalendarSystemProviding> system;
    if (platform.makeSystemProvider)
        system = platform.makeSystemProvider();
    if (!system)
        system = std::make_shared<UnavailableCalendarProvider>();

    std::shared_ptr<LocalReminderNotificationProvider> notifier;
    if (platform.userNotifications) {
        LocalReminderNotificationProvider::Environment environment;
        // Asked on the calendar's worker; the bus connection may be used from any thread.
        environment.serverAnswers = [] {
            return FreedesktopNotificationCenter::serverAnswers(QDBusConnection::sessionBus());
        };
        notifier = std::make_shared<LocalReminderNotificationProvider>(*platform.userNotifications, environment);
    }

    const XdgDefaultApplicationOpener *opener = platform.defaultApplications;
    const auto openCalendarApp = [opener] { return opener && opener->open(kCalendarContentType); };
    CalendarModelEnvironment environment;
    // The privacy pages of the system settings have no counterpart here; the user manages calendar access in the
    // calendar application, which is what the privacy link opens.
    environment.openSettingsURL = [openCalendarApp](const QUrl &) { return openCalendarApp(); };
    environment.openNotificationSettings = [](const QUrl &) { openDesktopNotificationSettings(); };
    environment.openCalendarApp = openCalendarApp;
    environment.sessionEvents = platform.sessionEvents;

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

    if (notifier && platform.sessionEvents)
        QObject::connect(platform.sessionEvents, &SessionEvents::didWake, notifier.get(),
                         &LocalReminderNotificationProvider::rearm);
    if (platform.clockChanges) {
        for (auto signal : {&SystemClockChanges::clockChanged, &SystemClockChanges::timeZoneChanged}) {
            if (notifier)
                QObject::connect(platform.clockChanges, signal, notifier.get(),
                                 &LocalReminderNotificationProvider::rearm);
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
    calendar.setDisplayTimeZone(context.timeZoneIdentifier());
    QObject::connect(&context, &WorkbenchContextModel::changed, &calendar,
                     [&calendar, &context] { calendar.setDisplayTimeZone(context.timeZoneIdentifier()); });
}

} // namespace QuorvelDarireri
