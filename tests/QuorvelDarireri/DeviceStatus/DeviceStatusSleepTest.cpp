// Sleep for real: python3-dbusmock's logind on a private bus stands in for the system bus. The device model holds a
// delay lock from logind, lets it go once the traffic records are flushed after PrepareForSleep(true), and takes a
// new one on wake.
#include "QuorvelDarireri/Platform/Linux/LogindSessionEvents.h"
#include "QuorvelDarireri/Platform/Linux/LogindSleepInhibitor.h"
#include "QuorvelDarireri/Support/LogindMock.h"
#include "QuorvelDarireri/Support/PrivateBus.h"
#include "QuorvelDarireri/Support/ProcessUntil.h"

#include "DeviceStatusModelFixture.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>

using namespace QuorvelDarireri;
using namespace QuorvelDarireri::DeviceStatusTesting;

namespace DeviceStatusSleepTestCases {

namespace {

using QuorvelDarireri::TestSupport::LogindMock;
using QuorvelDarireri::TestSupport::PrivateBus;
using QuorvelDarireri::TestSupport::processUntil;

/// The "who" of every lock logind holds.
QStringList inhibitors(PrivateBus &bus)
{
    const QDBusMessage call =
        QDBusMessage::createMethodCall(LogindSessionEvents::logindService, LogindSessionEvents::logindPath,
                                       LogindSessionEvents::managerInterface, "ListInhibitors");
    const QDBusMessage reply = bus.connection().call(call);
    QStringList who;
    // Any reply that is not a method return gives an empty list, the same value as when no lock is
    // held.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return who;
    const QDBusArgument argument = reply.arguments().at(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        QString what, holder, why, mode;
        uint uid = 0, pid = 0;
        argument.beginStructure();
        // Fields are read in wire order, four strings and then two unsigned integers. All six are
        // read, though only what, holder and mode are used.
        argument >> what >> holder >> why >> mode >> uid >> pid;
        argument.endStructure();
        // A delay lock on sleep held by Quorvel becomes "sleep/Quorvel/delay", the form the test
        // compares with.
        who << what + "/" + holder + "/" + mode;
    }
    argument.endArray();
    return who;
}

class DeviceStatusSleepTest : public DeviceStatusModelFixture
{
};

TEST_F(DeviceStatusSleepTest, TheSleepLockIsHeldUntilTheRecordsAreFlushed)
{
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "run through scripts/with-desktop-session.sh";
    PrivateBus bus;
    LogindMock logind;
    ASSERT_NO_FATAL_FAILURE(bus.start());
    ASSERT_NO_FATAL_FAILURE(logind.start(bus));
    logind.addSession("c7");
    // The mock has to know a session for this very process, so the answer is keyed by the real
    // process id before the events object is built.
    logind.answerSessionByPid(uint(::getpid()), "c7");
    LogindSessionEvents events(bus.connection(), QDBusConnection::sessionBus());
    LogindSleepInhibitor lock(bus.connection());

    DeviceStatusServices withLogind = services();
    withLogind.sessionEvents = &events;
    withLogind.sleepInhibitor = &lock;
    // The model takes its lock during construction: the checks right below find it held both in
    // this process and in logind's own list.
    model = std::make_unique<DeviceStatusModel>(directory(), withLogind);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(inhibitors(bus), QStringList{"sleep/Quorvel/delay"});

    model->startSampling(2);
    // With the recorder held back, a reading stays queued across the sleep signal, which lets the
    // test look between going to sleep and the flush.
    recorderRuns = false;
    settle();
    logind.emitPrepareForSleep(true);
    // The signal travels over the bus, so events are processed until it has arrived.
    ASSERT_TRUE(processUntil([&] { return model->isSystemSleeping(); }));
    settle();
    EXPECT_TRUE(lock.isHeld()) << "the queued reading has not been recorded yet";
    recorderRuns = true;
    settle();
    EXPECT_FALSE(lock.isHeld());
    // The lock object reports the release at once, but logind learns of it separately, so its list
    // is polled.
    EXPECT_TRUE(processUntil([&] { return inhibitors(bus).isEmpty(); }));
    EXPECT_TRUE(std::filesystem::exists(directory() / "device-traffic.json"));

    logind.emitPrepareForSleep(false);
    ASSERT_TRUE(processUntil([&] { return !model->isSystemSleeping(); }));
    EXPECT_TRUE(lock.isHeld());
    EXPECT_EQ(inhibitors(bus), QStringList{"sleep/Quorvel/delay"});
    // Destroying the model lets go of the lock taken on wake; the lock object is a local of the
    // test and can still be asked.
    model.reset();
    EXPECT_FALSE(lock.isHeld());
}

TEST(LogindSleepInhibitorTest, WithoutLogindNothingIsHeldAndNothingFails)
{
    // An unknown connection name gives a disconnected QDBusConnection, so hold() has nobody to ask
    // and release() runs with no lock taken. Neither may throw or crash.
    LogindSleepInhibitor lock(QDBusConnection(QStringLiteral("no-such-bus")));
    lock.hold();
    EXPECT_FALSE(lock.isHeld());
    lock.release();
}

} // namespace

} // namespace DeviceStatusSleepTestCases
