// The context clock for real: a timerfd refresh, a zone file in a temporary folder, and a stand-in timedate1 on a
// private bus. The zone the process detects follows the TZ variable, which the tests set to move the "system" zone.
#include "QuorvelDarireri/Platform/Linux/BoottimeContextSystemClock.h"

#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QVariantMap>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

using namespace QuorvelDarireri;
using QuorvelDarireri::TestSupport::flushBus;
using QuorvelDarireri::TestSupport::PrivateBus;
using QuorvelDarireri::TestSupport::processUntil;

namespace BoottimeContextSystemClockTestCases {

namespace {

/// Sets TZ for one scope and puts the previous value and ICU's default zone back afterwards.
class ScopedZoneVariable
{
public:
    // The members initialise in declaration order, so the old TZ value and a copy of ICU's default
    // zone are taken before set() changes the variable. m_hadValue tells an unset TZ from an empty
    // one, because the destructor must unset the first and write back the second.
    explicit ScopedZoneVariable(const char *zone)
        : m_hadValue(std::getenv("TZ") != nullptr), m_previous(m_hadValue ? std::getenv("TZ") : ""),
          m_savedDefault(icu::TimeZone::createDefault())
    {
        set(zone);
    }
    ~ScopedZoneVariable()
    {
        if (m_hadValue)
            ::setenv("TZ", m_previous.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        // adoptDefault takes ownership of the zone, so the pointer is released to it. If the
        // unique_ptr kept it too, the zone would be deleted twice.
        icu::TimeZone::adoptDefault(m_savedDefault.release());
    }
    // Changes the environment variable alone and leaves ICU's default zone as it was. The tests
    // use this gap to move the system zone first and then check what makes the clock notice. The
    // surrounding ScopedZoneVariable undoes the change.
    static void set(const char *zone) { ::setenv("TZ", zone, 1); }

private:
    bool m_hadValue;
    std::string m_previous;
    std::unique_ptr<icu::TimeZone> m_savedDefault;
};

/// Serves events for `ms` milliseconds: long enough for a signal that should not come to have come.
void serveFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QuorvelDarireri::TestSupport::serveEvents();
}

std::string icuDefaultZone()
{
    // createDefault returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString identifier;
    zone->getID(identifier);
    std::string utf8;
    identifier.toUTF8String(utf8);
    return utf8;
}

/// Replaces the file by renaming a new one over it, as the system's tools replace the zone link.
void replaceZoneFile(const ZazovoruVodaTests::TemporaryFolder &folder, const std::string &content)
{
    // The new content goes to a second name in the same folder, so the rename stays on one file
    // system and swaps the entry in one step. A watcher meets a new file under the old name, not
    // an old file being rewritten.
    folder.write("localtime.new", content);
    ASSERT_EQ(std::rename((folder / "localtime.new").c_str(), (folder / "localtime").c_str()), 0);
}

void emitTimezoneChanged(QDBusConnection sender, const QString &interfaceName, const QString &property)
{
    // The arguments follow the standard PropertiesChanged layout: interface name, changed
    // properties, invalidated names. The value is Asia/Kolkata for every property, NTP included,
    // so a receiver can tell the cases apart only by sender, interface and property name.
    QDBusMessage signal = QDBusMessage::createSignal(BoottimeContextSystemClock::timedatePath,
                                                     "org.freedesktop.DBus.Properties", "PropertiesChanged");
    signal << interfaceName << QVariantMap{{property, QStringLiteral("Asia/Kolkata")}} << QStringList{};
    ASSERT_TRUE(sender.send(signal));
    flushBus(sender);
}

} // namespace

TEST(BoottimeContextSystemClockTest, RefreshFiresEachIntervalUntilStopped)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    // A QDBusConnection with an empty name is not connected, and the folder holds no localtime
    // file, so this test exercises the timer alone.
    BoottimeContextSystemClock clock(QDBusConnection(QString()),
                                     QString::fromStdString((folder / "localtime").string()));
    int due = 0;
    QObject::connect(&clock, &ContextSystemClock::refreshDue, &clock, [&] { ++due; });
    EXPECT_FALSE(clock.isRefreshing());
    QElapsedTimer elapsed;
    elapsed.start();
    clock.startRefresh(std::chrono::seconds(1));
    EXPECT_TRUE(clock.isRefreshing());
    ASSERT_TRUE(processUntil([&] { return due >= 2; }));
    // Two intervals of one second make 2000 ms. The bound of 1900 leaves 100 ms for timer rounding
    // but still fails if both signals came after a single interval.
    EXPECT_GE(elapsed.elapsed(), 1900) << "not before each interval has passed";

    clock.stopRefresh();
    EXPECT_FALSE(clock.isRefreshing());
    const int stoppedAt = due;
    // 1500 ms is longer than the one-second interval, so a refresh that was still armed would fire
    // at least once in this time.
    serveFor(1500);
    EXPECT_EQ(due, stoppedAt);
}

TEST(BoottimeContextSystemClockTest, ZoneFileReplacementRedetectsTheZoneOnceItDiffers)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    folder.write("localtime", "Berlin");
    ScopedZoneVariable zone("Europe/Berlin");
    BoottimeContextSystemClock clock(QDBusConnection(QString()),
                                     QString::fromStdString((folder / "localtime").string()));
    ASSERT_TRUE(clock.isWatchingZoneFile());
    EXPECT_EQ(clock.detectedZone(), "Europe/Berlin");
    int changes = 0;
    QObject::connect(&clock, &ContextSystemClock::systemTimeZoneChanged, &clock, [&] { ++changes; });

    // A neighbour changing and the file rewritten with the same zone: nothing to tell.
    folder.write("unrelated", "x");
    // TZ still says Europe/Berlin here. The content differs from the first file, yet the detected
    // zone is the same, and only a different zone may raise the signal.
    replaceZoneFile(folder, "Berlin again");
    serveFor(500);
    EXPECT_EQ(changes, 0);

    // TZ has to move before the file is replaced, since the replacement is what triggers the
    // detection. In the other order the clock could still detect Berlin and stay silent.
    ScopedZoneVariable::set("Asia/Kolkata");
    replaceZoneFile(folder, "Kolkata");
    ASSERT_TRUE(processUntil([&] { return changes > 0; }));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clock.detectedZone(), "Asia/Kolkata");
    EXPECT_EQ(icuDefaultZone(), "Asia/Kolkata") << "ICU's default zone follows, so texts recompute in it";
}

TEST(BoottimeContextSystemClockTest, TimedatePropertiesChangedFromItsOwnerOnly)
{
    PrivateBus bus;
    bus.start();
    QDBusConnection timedate = bus.otherClient();
    ASSERT_TRUE(timedate.registerService(BoottimeContextSystemClock::timedateService));
    QDBusConnection stranger = QDBusConnection::connectToBus(bus.address(), QStringLiteral("timedate-stranger"));
    ASSERT_TRUE(stranger.isConnected());

    ScopedZoneVariable zone("Europe/Berlin");
    ZazovoruVodaTests::TemporaryFolder folder;
    // No localtime file is written to this folder, so the bus signals are the only trigger under
    // test.
    BoottimeContextSystemClock clock(bus.connection(), QString::fromStdString((folder / "localtime").string()));
    int changes = 0;
    QObject::connect(&clock, &ContextSystemClock::systemTimeZoneChanged, &clock, [&] { ++changes; });
    flushBus(bus.connection());

    // The zone moves before the signals that should be ignored. If the clock wrongly accepted one,
    // it would detect Kolkata and count a change; with an unmoved zone the mistake would go
    // unnoticed.
    ScopedZoneVariable::set("Asia/Kolkata");
    // Each row differs from the accepted signal in exactly one point: the sender, then the
    // property, then the interface.
    const std::tuple<QDBusConnection *, QString, QString> ignored[] = {
        {&stranger, "org.freedesktop.timedate1", "Timezone"},
        {&timedate, "org.freedesktop.timedate1", "NTP"},
        {&timedate, "org.freedesktop.locale1", "Timezone"},
    };
    for (const auto &[sender, interfaceName, property] : ignored) {
        emitTimezoneChanged(*sender, interfaceName, property);
        serveFor(300);
        EXPECT_EQ(changes, 0) << (sender == &stranger ? "stranger " : "owner ") << interfaceName.toStdString() << " "
                              << property.toStdString();
    }

    emitTimezoneChanged(timedate, "org.freedesktop.timedate1", "Timezone");
    ASSERT_TRUE(processUntil([&] { return changes > 0; }));
    EXPECT_EQ(clock.detectedZone(), "Asia/Kolkata");
    // Qt keeps named connections in a process-wide table until they are disconnected by name, so
    // the local variable going out of scope is not enough.
    QDBusConnection::disconnectFromBus(QStringLiteral("timedate-stranger"));
}

} // namespace BoottimeContextSystemClockTestCases
