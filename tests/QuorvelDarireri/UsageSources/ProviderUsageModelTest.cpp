// The service-usage model on temporary folders with a stepped clock, hand-ticked timers, a hand-reported network
// path, hand-announced sleep and the one fake of each interface: traffic epochs and one deferred write per burst,
// sleep and wake, offline gates, the save protocol with its roll-back, a damaged document kept byte for byte, and a
// quit that never waits for a stuck request.
#include "QuorvelDarireri/UsageSources/ProviderUsageModel.h"

#include "QuorvelDarireri/Fakes/FakeRetryTimer.h"
#include "QuorvelDarireri/Fixtures/FakeNetworkPathMonitor.h"
#include "QuorvelDarireri/Fixtures/FakeProviderUsageBrowser.h"
#include "QuorvelDarireri/Fixtures/FakeSessionEvents.h"

#include "ZazovoruVoda/Fixtures/FakeUsageCredentialStores.h"
#include "ZazovoruVoda/Fixtures/FakeUsageQueries.h"
#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <sstream>

using namespace QuorvelDarireri;
using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace ProviderUsageModelTestCases {

namespace {

/// Runs the answers the fakes posted (they answer at once, so nothing waits on time) until `condition` holds.
bool drain(const std::function<bool()> &condition)
{
    // The condition is asked before each pass, so one that already holds runs no events at all.
    // The limit of 200 passes makes a condition that never comes true end in a failed expectation
    // instead of a hung test.
    for (int turn = 0; turn < 200 && !condition(); ++turn)
        QCoreApplication::processEvents();
    // Asked once more after the loop, so that an answer delivered in the very last pass still
    // counts.
    return condition();
}

/// Runs every answer posted so far and those they post in turn.
void drainAll()
{
    // For tests that expect nothing to change and so have no condition to wait for: one that never
    // holds uses up all 200 passes, which also delivers answers posted by other answers.
    drain([] { return false; });
}

// Binary mode keeps line endings untranslated, so two results can be compared byte for byte. A
// file that cannot be opened gives an empty string, not an error.
std::string readAll(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Each call draws a new random id, so two calls never describe the same source. A test that saves,
// renames or removes one source has to keep the returned value.
ProviderUsageConfiguration server(std::string resource = "123456", std::optional<Uuid> credential = std::nullopt)
{
    ProviderUsageConfiguration made;
    made.id = Uuid::random();
    made.kind = ProviderUsageKind::bandwagon;
    made.name = "搬瓦工";
    made.resourceID = std::move(resource);
    // The first number is the traffic threshold in bytes, the last the maximum interval in
    // seconds. Tests rest on both: 999'999 pending bytes start nothing and one more does; a
    // success 120 s old is not due, one 3600 s old is.
    made.refreshPolicy = {1'000'000, 60, 3600};
    made.credentialID = credential;
    return made;
}

class ProviderUsageModelTest : public ::testing::Test
{
protected:
    // The model is given this folder while the tests' own stores are given the file below it. Both
    // must lead to the same document, or the checks on disk would look at the wrong one.
    std::filesystem::path directory() const { return folder / "Workbench/ProviderUsage"; }
    std::filesystem::path file() const { return directory() / "provider-usage.json"; }

    // The reading carries the clock's time at the moment of the call, so a test can recognise a
    // fresh answer by comparing the last success with the stepped clock.
    ProviderUsageSnapshot readingOf(const ProviderUsageConfiguration &source) const
    {
        ProviderUsageSnapshot reading = FakeProviderUsageQuerying::reading(source);
        reading.observedAt = wallClock.now();
        return reading;
    }

    // Written through the real store, and before make(), because the model has to find the
    // document when it is constructed.
    void storeDocument(const ProviderUsageDocument &document) { ProviderUsageStore{file()}.save(document); }

    /// A server with a stored key whose last success was `secondsAgo` before the clock.
    ProviderUsageConfiguration storeReadServer(double secondsAgo)
    {
        const Uuid credential = Uuid::random();
        // Put under the same id that the configuration names below; otherwise the source would
        // refer to a key the fake store does not hold.
        credentials.current[credential] = "kiwi-key";
        auto source = server("123456", credential);
        ProviderUsageSourceState state;
        state.refresh.lastSuccessAt = wallClock.now().addingSeconds(-secondsAgo);
        // Attempt and success share one time, which describes a source whose last refresh worked
        // and leaves its age as what decides whether it is due.
        state.refresh.lastAttemptAt = state.refresh.lastSuccessAt;
        ProviderUsageDocument document;
        document.sources = {source};
        document.states[source.id] = state;
        storeDocument(document);
        return source;
    }

    // With `services` false the model gets no timers, path monitor or session events, so what
    // reaches the client comes from the calls the test makes itself. Saving and editing work in
    // both modes.
    std::unique_ptr<ProviderUsageModel> make(bool services = true)
    {
        // The lambda reads the clock when the request is answered, not here. Since make() sets the
        // reply, a test that wants failures must replace it after this call.
        client.reply = [this](const ProviderUsageConfiguration &source) { return readingOf(source); };
        ProviderUsageModel::Environment environment;
        // The environment takes plain pointers to fixture members. Each test keeps its model in a
        // local variable, so the model is gone before the fakes are.
        environment.client = &client;
        environment.credentials = &credentials;
        environment.clock = &wallClock;
        environment.startServices = services;
        browser.reply = [this](const ProviderUsageConfiguration &source) { return readingOf(source); };
        environment.browser = &browser;
        if (services) {
            // The timer moves into the model, but its state is shared with the fixture. That is
            // how a test can still see whether it is active and fire it by hand.
            environment.planningTimer = std::make_unique<FakeRetryTimer>(planning);
            environment.saveTimer = std::make_unique<FakeRetryTimer>(saving);
            environment.pathMonitors = &monitors;
            environment.sessionEvents = &session;
        }
        return std::make_unique<ProviderUsageModel>(directory(), std::move(environment));
    }

    // Also passes at once when nothing was started, so a test that expects no request must check
    // the call count afterwards. The assertion leaves just this helper; the calling test carries
    // on.
    void settle(ProviderUsageModel &model)
    {
        ASSERT_TRUE(drain([&] { return model.refreshing().empty() && model.saving().empty(); }));
    }

    bool saveAndWait(ProviderUsageModel &model, const ProviderUsageConfiguration &source,
                     std::optional<std::string> key)
    {
        // Empty until the callback runs, which keeps "not answered yet" apart from a refusal. The
        // callback may run before save() returns or in a later event pass; both are covered.
        std::optional<bool> saved;
        model.save(source, std::move(key), [&](bool done) { saved = done; });
        EXPECT_TRUE(drain([&] { return saved.has_value(); }));
        return saved.value_or(false);
    }

    // Counters are comparable only within one epoch. The default keeps successive samples in the
    // same one, so a test passes another epoch just where it wants the count to start afresh.
    ProviderPhysicalTrafficCounter traffic(std::uint64_t received, std::uint64_t sent = 0, double epoch = 1000) const
    {
        return ProviderPhysicalTrafficCounter{Date{epoch}, received, sent};
    }

    // Declared first and so destroyed last, after the fakes below it.
    TemporaryFolder folder;
    // Behind the real time, so that the store's own check never finds a reading in the future.
    ZazovoruVoda::FakeWallClock wallClock{Date::now().addingSeconds(-2 * 86400)};
    FakeProviderUsageQuerying client;
    FakeProviderUsageCredentialStore credentials;
    FakeNetworkPathMonitors monitors;
    FakeSessionEvents session;
    FakeProviderUsageBrowser browser;
    // Shared pointers, because the fixture and the timer inside the model both need the state.
    std::shared_ptr<FakeRetryTimer::State> planning = std::make_shared<FakeRetryTimer::State>();
    std::shared_ptr<FakeRetryTimer::State> saving = std::make_shared<FakeRetryTimer::State>();
};

// Follows one burst from the first sample through the threshold to the single write, checking
// memory, the request count and the bytes on disk separately.
TEST_F(ProviderUsageModelTest, TrafficReachingTheThresholdStartsARefreshAndABurstOfSamplesIsWrittenOnce)
{
    const auto source = storeReadServer(120);
    auto model = make();
    // The path has to be reported as up first: until then the model counts as offline, and a
    // missing request would prove nothing about the interval.
    monitors.current()->report(true);
    settle(*model);
    EXPECT_EQ(client.calls, 0) << "a last success 120 s ago within the maximum interval is not due";
    const std::string before = readAll(file());

    struct Sample
    {
        const char *name;
        ProviderPhysicalTrafficCounter counter;
        std::uint64_t pending;
    };
    // The new epoch is the telling row: measured against the sample before it, 9'000'000 -
    // 4'000'000 would add 5'000'000 bytes and pass the threshold. It sets a new checkpoint
    // instead, and the last row adds 9'999'999 - 9'000'000 = 999'999.
    const Sample samples[] = {
        {"first sample: the checkpoint", traffic(5'000'000), 0},
        {"received goes down: nothing", traffic(4'000'000, 10), 0},
        {"a new epoch: nothing", traffic(9'000'000, 0, 2000), 0},
        {"same epoch again", traffic(9'999'999, 0, 2000), 999'999},
    };
    for (const auto &row : samples) {
        SCOPED_TRACE(row.name);
        model->recordTraffic(row.counter);
        EXPECT_EQ(model->state(source.id).refresh.pendingBytes, row.pending);
    }
    settle(*model);
    EXPECT_EQ(client.calls, 0);
    EXPECT_EQ(readAll(file()), before) << "samples change memory only until the deferred write";
    // The active timer is the promise of the later write; the samples so far have led to none of
    // their own.
    EXPECT_TRUE(saving->active);

    // One byte more than the last sample brings the sum to exactly 1'000'000, so reaching the
    // threshold is enough and exceeding it is not needed. The successful refresh then sets the sum
    // back to zero.
    model->recordTraffic(traffic(10'000'000, 0, 2000));
    settle(*model);
    EXPECT_EQ(client.calls, 1);
    EXPECT_EQ(model->state(source.id).refresh.pendingBytes, 0u);
    EXPECT_EQ(model->state(source.id).refresh.lastSuccessAt, wallClock.now());

    // A sample with an impossible epoch is ignored whole.
    model->recordTraffic(ProviderPhysicalTrafficCounter{Date::fromUnixSeconds(-1), 1, 1});
    // Shows that the ignored sample left the checkpoint alone: 10'000'100 - 10'000'000 = 100. Had
    // its epoch been taken over, this sample would begin another one and add nothing.
    model->recordTraffic(traffic(10'000'100, 0, 2000));
    EXPECT_EQ(model->state(source.id).refresh.pendingBytes, 100u);
    // Stands for the delay running out. The document is then read back by a separate store, so the
    // check does not rely on the model's memory.
    FakeRetryTimer::fire(*saving);
    EXPECT_FALSE(model->isDirty());
    EXPECT_EQ(ProviderUsageStore{file()}.load().states.at(source.id).refresh.pendingBytes, 100u);
}

// Walks one source through offline, connected, disconnected, asleep and awake; the request count
// shows which of these states let a pass start.
TEST_F(ProviderUsageModelTest, OfflineUntilTheFirstReportSleepWritesPendingTrafficAndWakeRunsAPass)
{
    // As old as the maximum interval, so the source is due from the start and just the missing
    // path holds it back.
    const auto source = storeReadServer(3600);
    auto model = make();
    EXPECT_FALSE(model->isOnline());
    // Even a manual refresh is refused while no path has been reported, and the refusal is told to
    // the person through the error message.
    model->refresh(source.id, true);
    EXPECT_EQ(model->errorMessage(), ProviderUsageModel::kOfflineMessage);
    EXPECT_EQ(client.calls, 0);

    // Losing the path cancels the running refresh, whose late answer changes nothing.
    client.holds = true;
    monitors.current()->report(true);
    ASSERT_TRUE(drain([&] { return client.calls == 1; })) << "the maximum interval has run out";
    EXPECT_EQ(model->refreshing().size(), 1u);
    // The refresh leaves the running set inside this call, without waiting for the held request to
    // answer.
    monitors.current()->report(false);
    EXPECT_TRUE(model->refreshing().empty());
    client.holds = false;
    client.releaseHeld();
    // The late answer must really be delivered before the check below, or the unchanged time would
    // prove nothing.
    drainAll();
    EXPECT_EQ(model->state(source.id).refresh.lastSuccessAt, wallClock.now().addingSeconds(-3600));

    // The first sample is the checkpoint and the second adds 501 - 1 = 500 bytes. Both count
    // although the path is down: being offline stops requests, not the recording.
    model->recordTraffic(traffic(1));
    model->recordTraffic(traffic(501));
    ASSERT_TRUE(model->isDirty());
    session.sleep();
    EXPECT_TRUE(model->isSleeping());
    EXPECT_FALSE(model->isDirty()) << "pending traffic is written before sleep";
    EXPECT_EQ(ProviderUsageStore{file()}.load().states.at(source.id).refresh.pendingBytes, 500u);

    // The path is back and the source still due, so sleep is what keeps the request from starting.
    monitors.current()->report(true);
    EXPECT_EQ(client.calls, 1) << "no pass while asleep";
    // Twenty seconds is more than the fifteen that keep automatic starts apart, so the earlier,
    // cancelled start cannot hold back the pass after waking.
    wallClock.advance(20);
    session.wake();
    settle(*model);
    EXPECT_EQ(client.calls, 2);
    EXPECT_EQ(model->state(source.id).refresh.lastSuccessAt, wallClock.now());
}

// Steps the clock to both sides of the spacing, then keeps it still, so that the later manual
// refreshes meet the failure and the rate limit at full strength.
TEST_F(ProviderUsageModelTest, AutomaticStartsAreFifteenSecondsApartAndAManualOnePassesTheBackOffButNotARateLimit)
{
    const Uuid credential = Uuid::random();
    credentials.current[credential] = "kiwi-key";
    // Neither source has a stored state, so both are due at once and the spacing alone explains
    // why just one starts. The one listed first goes first.
    const auto first = server("1", credential);
    const auto second = server("2", credential);
    ProviderUsageDocument document;
    document.sources = {first, second};
    storeDocument(document);
    auto model = make();
    monitors.current()->report(true);
    settle(*model);
    EXPECT_EQ(client.calls, 1);
    EXPECT_TRUE(model->state(first.id).snapshot.has_value());

    // The boundary is exact: a pass 14 s after the first start begins nothing, and one at 15 s
    // starts the second source.
    wallClock.advance(14);
    FakeRetryTimer::fire(*planning);
    settle(*model);
    EXPECT_EQ(client.calls, 1);
    wallClock.advance(1);
    FakeRetryTimer::fire(*planning);
    settle(*model);
    EXPECT_EQ(client.calls, 2);

    // The return type is spelled out because a lambda that only throws would otherwise return void
    // and not fit the reply's signature.
    client.reply = [](const ProviderUsageConfiguration &) -> ProviderUsageSnapshot {
        throw ProviderUsageFailure::transport();
    };
    model->refresh(first.id, true);
    settle(*model);
    EXPECT_EQ(model->state(first.id).refresh.failureCount, 1);
    // The clock has not moved since the failure, so a wait after failures would still be running
    // here; the call count goes from 3 to 4 all the same.
    model->refresh(first.id, true);
    settle(*model);
    EXPECT_EQ(client.calls, 4) << "a manual refresh right after a failure starts";

    client.reply = [](const ProviderUsageConfiguration &) -> ProviderUsageSnapshot {
        throw ProviderUsageFailure::rateLimited(600);
    };
    model->refresh(first.id, true);
    settle(*model);
    // Still at the same clock time and thus inside the 600 s window, so this refresh makes no
    // request and the count stays at 5.
    model->refresh(first.id, true);
    settle(*model);
    EXPECT_EQ(client.calls, 5) << "the rate-limit window holds a manual refresh back";
    EXPECT_TRUE(model->state(first.id).snapshot.has_value()) << "a failure keeps the last good reading";
}

TEST_F(ProviderUsageModelTest, ADamagedDocumentStaysByteIdenticalStartsNoServiceAndRefusesEveryWrite)
{
    // This is well-formed JSON which the store nevertheless refuses to load, so the protection is
    // not limited to text that cannot be parsed.
    const std::string damaged = R"({"schemaVersion":2,"sources":[],"states":[]})";
    folder.write("Workbench/ProviderUsage/provider-usage.json", damaged);
    auto model = make();
    EXPECT_EQ(model->storageError(), ProviderUsageModel::kReadErrorMessage);
    EXPECT_EQ(monitors.madeCount(), 0u);
    EXPECT_FALSE(planning->active);
    // The id is unknown to the model too, so the error message, not the false alone, shows that
    // the unread document is the reason.
    EXPECT_FALSE(model->setEnabled(false, Uuid::random()));
    EXPECT_EQ(model->errorMessage(), ProviderUsageModel::kReadErrorMessage);
    EXPECT_FALSE(saveAndWait(*model, server(), "kiwi-key"));
    model->recordTraffic(traffic(1));
    std::optional<bool> removed;
    model->remove(Uuid::random(), [&](bool done) { removed = done; });
    // Checked without running events: the refusal is answered before remove() returns.
    EXPECT_EQ(removed, false);
    EXPECT_EQ(client.calls, 0);
    EXPECT_EQ(readAll(file()), damaged);
}

// A save with a key goes through reading, storing the key and writing the document, in that order.
// The cases below break it at different steps and check that the source still names its earlier
// key.
TEST_F(ProviderUsageModelTest, ANewKeyIsVerifiedStoredAndNamedAndAFailedWriteDeletesItAgain)
{
    auto model = make(false);
    const auto source = server();
    // The spaces and the line break around the key are cut off before it is stored. No path was
    // reported here, so a save does not wait for the model to be online.
    ASSERT_TRUE(saveAndWait(*model, source, "  kiwi-key \n")) << model->errorMessage().value_or("");
    ASSERT_EQ(credentials.current.size(), 1u);
    const auto saved = model->sources().front();
    EXPECT_EQ(saved.credentialID, credentials.current.begin()->first);
    EXPECT_EQ(credentials.current.begin()->second, "kiwi-key");
    EXPECT_EQ(model->state(source.id).refresh.lastSuccessAt, wallClock.now());
    // The document holds just the id of the key; the key itself must not appear in it.
    EXPECT_EQ(readAll(file()).find("kiwi-key"), std::string::npos);

    // A rename without a key reads nothing and keeps the key; another resource without a key is refused.
    auto renamed = saved;
    renamed.name = "改名";
    // A key of blanks counts as none given. The request count stays at the one from the first
    // save, so a new name alone needs no reading.
    EXPECT_TRUE(saveAndWait(*model, renamed, "   "));
    EXPECT_EQ(client.calls, 1);
    EXPECT_EQ(model->sources().front().credentialID, saved.credentialID);
    auto moved = renamed;
    moved.resourceID = "654321";
    EXPECT_FALSE(saveAndWait(*model, moved, std::nullopt));
    EXPECT_EQ(model->errorMessage(), ProviderUsageModel::kKeyNeededMessage);
    ASSERT_TRUE(model->setEnabled(false, source.id));
    // A key is given this time, so the refusal comes from the source being disabled. It is enabled
    // again afterwards, so that the later cases fail for their own reasons.
    EXPECT_FALSE(saveAndWait(*model, moved, "kiwi-key"));
    EXPECT_EQ(model->errorMessage(), ProviderUsageModel::kEnableBeforeResourceMessage);
    ASSERT_TRUE(model->setEnabled(true, source.id));

    credentials.unavailable = true;
    EXPECT_FALSE(saveAndWait(*model, renamed, "new-key"));
    EXPECT_EQ(model->errorMessage(), ProviderUsageFailure::credentials().message());
    credentials.unavailable = false;
    EXPECT_EQ(model->sources().front().credentialID, saved.credentialID);

    // The folder turns into a regular file: the write fails below it, and the new key is taken back.
    std::filesystem::remove_all(directory());
    folder.write("Workbench/ProviderUsage", "not a folder");
    EXPECT_FALSE(saveAndWait(*model, renamed, "new-key"));
    EXPECT_EQ(model->errorMessage(), ProviderUsageFailure::storage().message());
    EXPECT_EQ(model->storageError(), ProviderUsageFailure::storage().message());
    // One key left means the new one was stored and deleted again, or never kept, while the old
    // one was not touched: it may go only after a document naming its successor has been written.
    ASSERT_EQ(credentials.current.size(), 1u);
    EXPECT_EQ(credentials.current.begin()->first, *saved.credentialID) << "the old key stays";
    EXPECT_EQ(model->sources().front().credentialID, saved.credentialID);
}

TEST_F(ProviderUsageModelTest, ReplacingAKeyDeletesTheOldOneAfterTheWriteAndRemovalDeletesItsKeyLast)
{
    auto model = make(false);
    auto source = server();
    ASSERT_TRUE(saveAndWait(*model, source, "first-key"));
    const Uuid first = *model->sources().front().credentialID;
    wallClock.advance(10);
    // `source` is still the draft without a credential id, so the model has to find the old key
    // through its own stored source in order to delete it.
    ASSERT_TRUE(saveAndWait(*model, source, "second-key"));
    const Uuid second = *model->sources().front().credentialID;
    EXPECT_NE(first, second);
    EXPECT_FALSE(credentials.current.contains(first));

    // Turned into an IPRoyal order: no key any more, and the old one goes.
    auto order = model->sources().front();
    // The id stays the same, so this is a change of the stored source and not a second one. The
    // key passed along is not stored for this kind.
    order.kind = ProviderUsageKind::iproyal;
    ASSERT_TRUE(saveAndWait(*model, order, "ignored"));
    EXPECT_FALSE(model->sources().front().credentialID.has_value());
    EXPECT_TRUE(credentials.current.empty());

    auto other = server("777");
    ASSERT_TRUE(saveAndWait(*model, other, "other-key"));
    // The source leaves the document first and its key goes last, so a key store that fails now
    // cannot bring the source back. The removal counts as done and the message tells of the key
    // left behind.
    credentials.unavailable = true;
    std::optional<bool> removed;
    model->remove(other.id, [&](bool done) { removed = done; });
    ASSERT_TRUE(drain([&] { return removed.has_value(); }));
    EXPECT_TRUE(*removed);
    EXPECT_EQ(model->errorMessage(), ProviderUsageModel::kCleanupMessage);
    EXPECT_EQ(ProviderUsageStore{file()}.load().sources.size(), 1u);
}

TEST_F(ProviderUsageModelTest, AQuitDuringAStuckRequestEndsAtOnceWritesWhatIsPendingAndRefusesWhileSaving)
{
    const auto source = storeReadServer(3600);
    auto model = make();
    client.holds = true;
    monitors.current()->report(true);
    ASSERT_TRUE(drain([&] { return client.calls == 1; }));
    ASSERT_EQ(model->refreshing().size(), 1u);
    model->recordTraffic(traffic(1));
    model->recordTraffic(traffic(41));
    // Two layers: the outer one says whether the callback has run, the inner one whether it
    // brought a failure. An empty inner value means the model is ready to quit.
    std::optional<std::optional<ProviderUsageFailure>> prepared;
    model->prepareForQuit([&](std::optional<ProviderUsageFailure> failure) { prepared = failure; });
    // No events are run before this check, so the answer must come from within prepareForQuit()
    // itself.
    ASSERT_TRUE(prepared.has_value()) << "the request that never answers does not hold the quit";
    EXPECT_FALSE(prepared->has_value());
    EXPECT_TRUE(model->refreshing().empty());
    EXPECT_FALSE(model->isDirty());
    EXPECT_FALSE(saving->active) << "the deferred write was withdrawn";
    EXPECT_EQ(ProviderUsageStore{file()}.load().states.at(source.id).refresh.pendingBytes, 40u);
    client.releaseHeld();
    drainAll();
    EXPECT_EQ(model->state(source.id).refresh.lastSuccessAt, wallClock.now().addingSeconds(-3600));
    // Taken into account, this sample would add 1000 - 41 = 959 bytes to the 40 already pending.
    model->recordTraffic(traffic(1000));
    EXPECT_EQ(model->state(source.id).refresh.pendingBytes, 40u) << "samples are ignored while quitting";
    model->cancelQuitPreparation();

    // A save waiting for its reading refuses the quit; the save then fails as cancelled and stores no key.
    std::optional<bool> saved;
    // The client still holds its requests, so this save stays unfinished until the release below.
    model->save(server("99"), "kiwi-key", [&](bool done) { saved = done; });
    prepared.reset();
    model->prepareForQuit([&](std::optional<ProviderUsageFailure> failure) { prepared = failure; });
    ASSERT_TRUE(prepared.has_value() && prepared->has_value());
    EXPECT_EQ(prepared->value().message(), ProviderUsageModel::kQuitBusyMessage);
    client.holds = false;
    client.releaseHeld();
    ASSERT_TRUE(drain([&] { return saved.has_value(); }));
    EXPECT_FALSE(*saved);
    EXPECT_EQ(model->errorMessage(), ProviderUsageFailure::cancelled().message());
    // The one key left is that of the stored server; the cancelled save added none.
    EXPECT_EQ(credentials.current.size(), 1u);
}

TEST_F(ProviderUsageModelTest, AVerifiedReadingIsTakenOnlyByAnIdleEnabledOrderAndReconnectReadsAtOnce)
{
    auto model = make(false);
    ProviderUsageConfiguration order = server("4242");
    order.kind = ProviderUsageKind::iproyal;
    // An order of this kind is saved without a key, while the server below needs one.
    ASSERT_TRUE(saveAndWait(*model, order, std::nullopt));
    const auto bandwagon = server("5151");
    ASSERT_TRUE(saveAndWait(*model, bandwagon, "kiwi-key"));

    EXPECT_FALSE(model->applyVerifiedReading(readingOf(bandwagon), bandwagon));
    // The reading is a good one, but server() makes a configuration with a new id, which the model
    // does not know.
    EXPECT_FALSE(model->applyVerifiedReading(readingOf(order), server()));
    auto stale = readingOf(order);
    stale.observedAt = wallClock.now().addingSeconds(-301);
    EXPECT_FALSE(model->applyVerifiedReading(stale, order));
    EXPECT_EQ(model->errorMessage(), ProviderUsageFailure::invalidResponse().message());
    // The age limit includes its edge: 300 s is accepted, 301 s was refused above.
    auto edge = readingOf(order);
    edge.observedAt = wallClock.now().addingSeconds(-300);
    EXPECT_TRUE(model->applyVerifiedReading(edge, order));
    ASSERT_TRUE(model->setEnabled(false, order.id));
    EXPECT_FALSE(model->applyVerifiedReading(readingOf(order), order));
    ASSERT_TRUE(model->setEnabled(true, order.id));

    // No timer or path monitor exists in this test, so the read comes from the call itself. The
    // accepted reading was 300 s old, so a time equal to the clock proves that a new one replaced
    // it.
    model->reconnect(order.id);
    settle(*model);
    EXPECT_EQ(browser.calls, 1);
    EXPECT_EQ(model->state(order.id).snapshot->observedAt, wallClock.now());
}

} // namespace

} // namespace ProviderUsageModelTestCases
