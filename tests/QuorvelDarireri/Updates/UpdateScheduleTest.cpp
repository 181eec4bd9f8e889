/*
 * Drives a real UpdateSchedule through stored settings, clock steps and hand-sent events, and
 * checks when an update check is due and which triggers go out. Cases that need a chosen mode
 * write it to the defaults before they build the schedule. Stored results are read back through a
 * second UserDefaults on the same folder, so they are judged by what was written. Time moves only
 * when a case advances the fake clock, which makes the retry dates exact. The callback given to
 * start collects its calls in triggers: true for a reconnection, false for a normal check.
 */
#include "QuorvelDarireri/Updates/UpdateSchedule.h"

#include "QuorvelDarireri/Fixtures/FakeNetworkPathMonitor.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"
#include "QuorvelDarireri/Platform/UserDefaults.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>

using namespace QuorvelDarireri;
using ZazovoruVoda::Date;
using ZazovoruVoda::PropertyListValue;
using ZazovoruVoda::UpdateMode;

namespace UpdateScheduleTestCases {

namespace {

/// A schedule over real user defaults in a temporary folder, a stepped clock, hand-reported sessions and paths.
class UpdateScheduleTest : public ::testing::Test
{
protected:
    // The schedule works on the fixture's defaults, clock, session and monitors, so it must end
    // before they do; the cases hold it in a local, which does.
    std::unique_ptr<UpdateSchedule> makeSchedule(bool monitorsNetwork = true, UpdateMode fallback = UpdateMode::notify)
    {
        UpdateSchedule::Sources sources{&session, &monitors};
        sources.activations = [this](QObject *receiver, std::function<void()> becameActive) {
            activationListeners.emplace_back(receiver, std::move(becameActive));
        };
        return std::make_unique<UpdateSchedule>(*defaults, fallback, monitorsNetwork, &wallClock, std::move(sources));
    }
    /// The application became active: each listener whose receiver still lives hears it, as a connection would.
    void activate()
    {
        for (const auto &[receiver, listener] : activationListeners)
            if (receiver)
                listener();
    }
    // A new UserDefaults on the same location sees only what reached the storage. Asking defaults
    // itself could pass on a value that was held in memory and never written.
    std::unique_ptr<UserDefaults> reread() const
    {
        return std::make_unique<UserDefaults>(UserDefaults::locationIn(folder.path().toStdString()));
    }

    // Must stay above defaults, whose initializer asks for its path. Members are destroyed in
    // reverse order, so the folder also outlives the defaults kept in it.
    QTemporaryDir folder;
    std::unique_ptr<UserDefaults> defaults =
        std::make_unique<UserDefaults>(UserDefaults::locationIn(folder.path().toStdString()));
    ZazovoruVoda::FakeWallClock wallClock{ZazovoruVoda::Date{800000000}};
    FakeSessionEvents session;
    FakeNetworkPathMonitors monitors;
    std::vector<bool> triggers;
    // QPointer turns null once its object is destroyed. With a raw pointer, activate could not
    // tell a dead receiver from a living one.
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> activationListeners;
};

} // namespace

TEST_F(UpdateScheduleTest, OnlyAnExactStoredModeIsTheUsersChoice)
{
    // The rows cover no value, an empty string, a wrong letter case and a wrong type; only the
    // exact lower-case string counts as a choice.
    const std::pair<std::optional<PropertyListValue>, bool> rows[] = {
        {std::nullopt, false},
        {PropertyListValue::string(""), false},
        {PropertyListValue::string("Notify"), false},
        {PropertyListValue::integer(1), false},
        {PropertyListValue::string("install"), true},
    };
    for (const auto &[stored, confirmed] : rows) {
        // All rows share one store, so the previous row's value has to go first: a row without a
        // value writes nothing itself.
        defaults->removeValue(UpdateSchedule::kModeKey);
        if (stored)
            defaults->setValue(UpdateSchedule::kModeKey, *stored);
        auto schedule = makeSchedule(false);
        EXPECT_EQ(schedule->confirmed(), confirmed);
        // The one confirmed row stores install, which differs from the fallback notify, so this
        // tells a mode that was read from one that was merely defaulted.
        EXPECT_EQ(schedule->mode(), confirmed ? UpdateMode::install : UpdateMode::notify);
        // Not monitoring: online, and due only once confirmed.
        EXPECT_EQ(schedule->isDue(false), confirmed);
    }
    // The last row left install in the store, so this schedule starts out confirmed and due;
    // manual then makes it not due, though it is a choice too.
    auto schedule = makeSchedule(false);
    schedule->setMode(UpdateMode::manual);
    EXPECT_EQ(reread()->string(UpdateSchedule::kModeKey), "manual");
    EXPECT_FALSE(schedule->isDue(false));
}

TEST_F(UpdateScheduleTest, FailuresAndASuccessAreKeptInTheDefaults)
{
    defaults->setValue(UpdateSchedule::kModeKey, PropertyListValue::string("notify"));
    auto schedule = makeSchedule(false);
    schedule->recordFailure(true);
    schedule->recordFailure(true);
    auto stored = reread();
    EXPECT_EQ(stored->value(UpdateSchedule::kRetryCountKey), PropertyListValue::integer(2));
    // The clock has not moved since the failures, so now() is still their time. The second failure
    // in a row waits 3600 seconds, where a first one waits 900, as the test of mistyped values
    // shows.
    EXPECT_EQ(stored->value(UpdateSchedule::kRetryAfterKey),
              PropertyListValue::date(wallClock.now().addingSeconds(3600)));
    EXPECT_EQ(stored->value(UpdateSchedule::kRetryOnReconnectKey), PropertyListValue::boolean(true));

    // The reconnection retry, once.
    EXPECT_TRUE(schedule->isDue(true));
    // Asking isDue(true) is not a plain query: a yes uses up the single reconnection retry and
    // stores that, so the same question gets a no right after.
    EXPECT_EQ(reread()->value(UpdateSchedule::kReconnectUsedKey), PropertyListValue::boolean(true));
    EXPECT_FALSE(schedule->isDue(true));
    // The clock lands exactly on the stored retry date, so the check is due at that moment and not
    // only after it.
    wallClock.advance(3600);
    EXPECT_TRUE(schedule->isDue(false));

    schedule->recordSuccess();
    stored = reread();
    EXPECT_EQ(stored->value(UpdateSchedule::kLastSuccessKey), PropertyListValue::date(wallClock.now()));
    for (const char *key : {UpdateSchedule::kRetryCountKey, UpdateSchedule::kRetryAfterKey,
                            UpdateSchedule::kRetryOnReconnectKey, UpdateSchedule::kReconnectUsedKey})
        EXPECT_FALSE(stored->value(key)) << key;
    EXPECT_FALSE(schedule->isDue(false));
    // One day after the success, to the second, the next normal check is due; before this step the
    // same question was answered with no.
    wallClock.advance(86400);
    EXPECT_TRUE(schedule->isDue(false));
}

TEST_F(UpdateScheduleTest, ValuesOfAnotherTypeReadAsAbsent)
{
    defaults->setValue(UpdateSchedule::kModeKey, PropertyListValue::string("notify"));
    // The number is the very one a date for now would hold; only its type is wrong. Were it
    // accepted, the success would be seconds old and isDue below would say no.
    defaults->setValue(UpdateSchedule::kLastSuccessKey,
                       PropertyListValue::real(wallClock.now().secondsSinceReferenceDate));
    defaults->setValue(UpdateSchedule::kRetryCountKey, PropertyListValue::string("2"));
    auto schedule = makeSchedule(false);
    EXPECT_EQ(schedule->lastSuccess(), std::nullopt);
    EXPECT_TRUE(schedule->isDue(false));
    schedule->recordFailure(false);
    // The stored text "2" counts as no failures, so this one is the first and waits 900 seconds.
    EXPECT_EQ(reread()->value(UpdateSchedule::kRetryAfterKey),
              PropertyListValue::date(wallClock.now().addingSeconds(900)));
}

TEST_F(UpdateScheduleTest, TriggersFollowTheTimerActivationSleepWakeAndTheNetwork)
{
    // A confirmed mode is stored so that the answers of isDue below depend on the network and not
    // on a missing choice.
    defaults->setValue(UpdateSchedule::kModeKey, PropertyListValue::string("notify"));
    auto schedule = makeSchedule();
    EXPECT_FALSE(schedule->online());
    schedule->start([this](bool reconnect) { triggers.push_back(reconnect); });
    ASSERT_EQ(monitors.madeCount(), 1u);
    EXPECT_TRUE(monitors.current()->started());
    EXPECT_FALSE(schedule->isDue(false)) << "offline until the first report";

    // The first report after start is a normal check, not a reconnection.
    monitors.current()->report(true);
    EXPECT_EQ(triggers, std::vector<bool>{false});
    EXPECT_TRUE(schedule->online());
    // An interface change while online: a normal check. Offline, then back: a reconnection.
    monitors.current()->report(true);
    // Going offline sends no trigger of its own: the four reports so far and to come give three
    // entries, and only the return after this one is true.
    monitors.current()->report(false);
    EXPECT_FALSE(schedule->online());
    monitors.current()->report(true);
    EXPECT_EQ(triggers, (std::vector<bool>{false, false, true}));

    schedule->timerFired();
    activate();
    // Three entries came from the reports, one from the timer and one from the activation; the
    // last two are normal checks.
    EXPECT_EQ(triggers.size(), 5u);
    EXPECT_FALSE(triggers[3] || triggers[4]);

    // Sleep: offline, no monitor at all; wake brings an armed one whose first satisfied report reconnects.
    session.sleep();
    EXPECT_FALSE(schedule->online());
    EXPECT_FALSE(schedule->isDue(false));
    EXPECT_EQ(monitors.made(0), nullptr);
    session.wake();
    // The second monitor is made by the wake, not by the sleep, so in between there is nothing
    // that could report.
    ASSERT_EQ(monitors.madeCount(), 2u);
    monitors.current()->report(true);
    EXPECT_EQ(triggers.back(), true);
    EXPECT_TRUE(schedule->isDue(false));

    // A second start is ignored.
    schedule->start([](bool) { FAIL() << "a second trigger was installed"; });
    schedule->timerFired();
    // Six entries before this call and a seventh after it: the timer still reaches the first
    // callback, and the refused one would have failed the test.
    EXPECT_EQ(triggers.size(), 7u);
}

TEST_F(UpdateScheduleTest, AScheduleThatDoesNotMonitorInstallsNothing)
{
    auto schedule = makeSchedule(false);
    schedule->start([this](bool reconnect) { triggers.push_back(reconnect); });
    EXPECT_FALSE(schedule->started());
    EXPECT_EQ(monitors.madeCount(), 0u);
    // Timer and wake are sent although start installed nothing, to show that neither finds its way
    // to the callback.
    schedule->timerFired();
    session.wake();
    EXPECT_TRUE(triggers.empty());
    EXPECT_TRUE(schedule->online());
}

TEST_F(UpdateScheduleTest, AReportOfAReplacedMonitorChangesNothing)
{
    defaults->setValue(UpdateSchedule::kModeKey, PropertyListValue::string("notify"));
    auto schedule = makeSchedule();
    schedule->start([this](bool reconnect) { triggers.push_back(reconnect); });
    // Keep the first monitor alive past its replacement: the schedule drops it, the test still holds a report.
    session.wake();
    // A wake with no sleep before it replaces the monitor as well, so the count goes from one to
    // two.
    ASSERT_EQ(monitors.madeCount(), 2u);
    EXPECT_EQ(monitors.made(0), nullptr) << "the replaced monitor is released";
    // The report comes from the new monitor and says offline: that changes the state but is no
    // reason to check, so triggers stays empty.
    monitors.current()->report(false);
    EXPECT_TRUE(triggers.empty());
    EXPECT_FALSE(schedule->online());
}

} // namespace UpdateScheduleTestCases
