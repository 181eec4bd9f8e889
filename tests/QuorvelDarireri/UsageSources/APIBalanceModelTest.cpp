// The API-balance model on temporary folders with a stepped clock, the hand-ticked timer and the one fake of each
// interface: one due source per tick, back-off and rate-limit windows, verify → store → write → roll back, a
// damaged document kept byte for byte, and quit preparation against a save and a request that never answers.
#include "QuorvelDarireri/UsageSources/APIBalanceModel.h"

#include "QuorvelDarireri/Fakes/FakeRetryTimer.h"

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

namespace APIBalanceModelTestCases {

namespace {

/// Runs the answers the fakes posted (they answer at once, so nothing waits on time) until `condition` holds.
bool drain(const std::function<bool()> &condition)
{
    // The condition is tested before each turn, so nothing is processed if it holds already. The
    // bound of 200 turns makes an answer that never comes a failed check instead of a hang; the
    // last test after the loop counts what the final turn brought.
    for (int turn = 0; turn < 200 && !condition(); ++turn)
        QCoreApplication::processEvents();
    return condition();
}

/// Runs every answer posted so far and those they post in turn.
void drainAll()
{
    // A condition that never holds uses up all 200 turns. It suits checks that something did not
    // happen, for which there is no event to wait for.
    drain([] { return false; });
}

std::string readAll(const std::filesystem::path &path)
{
    // A file that cannot be opened reads as an empty string. Binary mode keeps the bytes
    // unchanged, which the byte-for-byte comparisons depend on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The model gets plain pointers to the client, the key store and the clock held here. Each test
// keeps its model in a local variable, so it is destroyed before these members are.
class APIBalanceModelTest : public ::testing::Test
{
protected:
    // `area` is part of the path so that one test can run several cases, each in a folder of its
    // own.
    std::filesystem::path directory() const { return folder / area / "APIBalance"; }
    std::filesystem::path file() const { return directory() / "api-balances.json"; }

    /// A reading of `id` taken now by the stepped clock.
    APIBalanceSnapshot readingOf(const Uuid &id) const
    {
        // Dated at the moment of the query and carrying the id asked for, the two things the model
        // checks; tests that want a refusal change one of them.
        return APIBalanceSnapshot{id, wallClock.now(), true, {{"CNY", "110.00", "10.00", "100.00"}}};
    }

    /// Sources stored before the model starts, each with a key in the store.
    std::vector<APIBalanceConfiguration> storeSources(int count, std::map<Uuid, APIBalanceSourceState> states = {})
    {
        // Writes the document through the store itself, so the model meets it as it would a file
        // from an earlier run. Keys are named "sk-0", "sk-1" and so on. The ids are random, which
        // is why the stored sources are returned: tests need them to ask for a state.
        APIBalanceDocument document;
        for (int index = 0; index < count; ++index) {
            const Uuid credential = Uuid::random();
            credentials.current[credential] = "sk-" + std::to_string(index);
            document.sources.emplace_back(Uuid::random(), APIBalanceProvider::deepseek, "源 " + std::to_string(index),
                                          credential, wallClock.now().addingSeconds(-86400), true);
        }
        document.states = std::move(states);
        std::filesystem::create_directories(directory());
        APIBalanceStore{file()}.save(document, wallClock.now());
        return document.sources;
    }

    std::unique_ptr<APIBalanceModel> make(bool withTimer = true)
    {
        // Installs the answer that succeeds, replacing one set earlier, so a test with a reply of
        // its own has to set it after `make()`.
        client.reply = [this](const APIBalanceConfiguration &source) { return readingOf(source.id()); };
        APIBalanceModel::Environment environment;
        environment.client = &client;
        environment.credentials = &credentials;
        environment.clock = &wallClock;
        if (withTimer)
            environment.refreshTimer = std::make_unique<FakeRetryTimer>(timer);
        return std::make_unique<APIBalanceModel>(directory(), std::move(environment));
    }

    /// One 60 s tick, then the answers it started.
    void tick(APIBalanceModel &model)
    {
        // The clock moves before the timer fires, so an attempt made in this tick is dated 60 s
        // after the time the test set. Tests that aim at an exact instant subtract those 60 s
        // beforehand.
        wallClock.advance(60);
        FakeRetryTimer::fire(*timer);
        // An assertion that fails here leaves this helper only; the calling test goes on to its
        // own checks.
        ASSERT_TRUE(drain([&] { return model.refreshing().empty(); }));
    }

    APIBalanceModel::SaveOutcome saveAndWait(APIBalanceModel &model, const std::string &name, const std::string &key,
                                             std::optional<Uuid> id)
    {
        // Filled by the callback, so having a value means the save has ended, whether well or
        // badly.
        std::optional<APIBalanceModel::SaveOutcome> outcome;
        model.save(name, key, id, [&](APIBalanceModel::SaveOutcome done) { outcome = std::move(done); });
        EXPECT_TRUE(drain([&] { return outcome.has_value(); }));
        // If no answer came, the expectation above has already failed, and the empty outcome lets
        // the caller go on without dereferencing nothing.
        return outcome.value_or(APIBalanceModel::SaveOutcome{});
    }

    TemporaryFolder folder;
    std::string area = "Workbench";
    // Starts at the real time once and afterwards moves only when a test advances or sets it.
    ZazovoruVoda::FakeWallClock wallClock{Date::now()};
    FakeAPIBalanceQuerying client;
    FakeAPIBalanceCredentialStore credentials;
    // Shared between the fixture and the timer handed to the model, so it stays valid even after
    // the model is gone.
    std::shared_ptr<FakeRetryTimer::State> timer = std::make_shared<FakeRetryTimer::State>();
};

// Sources are tried in document order. The three unfit ones stand first, so a model that stopped
// at them would never reach the last two.
TEST_F(APIBalanceModelTest, EachTickRefreshesTheFirstDueSourceOnlyAndSkipsThoseThatMayNotRun)
{
    auto sources = storeSources(5);
    APIBalanceSourceState refused;
    refused.authenticationFailed = true;
    // The first is paused, the second has no key, the third's key was refused: only the last two are due.
    APIBalanceDocument document = APIBalanceStore{file()}.load(wallClock.now());
    // The stored document is changed and saved again before the model starts, so all three
    // conditions are read from disk.
    document.sources[0].enabled = false;
    document.sources[1].credentialID.reset();
    document.states[document.sources[2].id()] = refused;
    APIBalanceStore{file()}.save(document, wallClock.now());
    auto model = make();

    tick(*model);
    // Two sources are due, yet one tick makes one call; the other has to wait for the next tick.
    EXPECT_EQ(client.calls, 1);
    EXPECT_TRUE(model->state(sources[3].id()).snapshot.has_value());
    EXPECT_FALSE(model->state(sources[4].id()).snapshot.has_value());
    tick(*model);
    EXPECT_EQ(client.calls, 2);
    EXPECT_TRUE(model->state(sources[4].id()).snapshot.has_value());
    tick(*model);
    EXPECT_EQ(client.calls, 2) << "nothing is due again before 1,800 s";
    // Compares the saved states with those in memory, including the refused source that no tick
    // touched.
    EXPECT_EQ(APIBalanceStore{file()}.load(wallClock.now()).states, model->states());
}

struct FailureCase
{
    const char *name;
    APIBalanceFailure failure;
    double windowSeconds; // 0: no rate-limit window
};

TEST_F(APIBalanceModelTest, AFailureBacksOffKeepsTheLastReadingAndOpensTheRateLimitWindowWithinItsBounds)
{
    // The requested wait is held between 30 s and 86,400 s: 10 becomes 30, and 200,000 becomes
    // 86,400. Without a wait the window is 300 s.
    const FailureCase cases[] = {
        {"transport", APIBalanceFailure::transport(), 0},
        {"rate limit of 10 s", APIBalanceFailure::rateLimited(10), 30},
        {"rate limit of 200,000 s", APIBalanceFailure::rateLimited(200000), 86400},
        {"rate limit without a wait", APIBalanceFailure::rateLimited(), 300},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh folder and an empty key store for each case, so no state of the previous one is
        // loaded.
        area = row.name;
        credentials.current.clear();
        const auto sources = storeSources(1);
        const Uuid id = sources[0].id();
        auto model = make();
        // A reading that succeeds comes first, so that there is one for the failure to preserve.
        tick(*model);
        const auto good = model->state(id).snapshot;
        ASSERT_TRUE(good.has_value());

        // Sixty seconds short of due, and `tick()` adds those sixty, so the source is queried at
        // exactly `kDueAfterSeconds` after the first attempt. `attempt` works out that instant in
        // advance.
        wallClock.advance(APIBalanceModel::kDueAfterSeconds - 60);
        const Date attempt = wallClock.now().addingSeconds(60);
        // The client reports a failure by throwing. The return type is spelled out because a
        // lambda that only throws would be deduced to return nothing.
        client.reply = [&row](const APIBalanceConfiguration &) -> APIBalanceSnapshot { throw row.failure; };
        tick(*model);
        const APIBalanceSourceState failed = model->state(id);
        EXPECT_EQ(failed.snapshot, good);
        EXPECT_EQ(failed.lastAttempt, attempt);
        EXPECT_EQ(failed.message, row.failure.message());
        if (row.windowSeconds > 0) {
            EXPECT_EQ(failed.rateLimitUntil, attempt.addingSeconds(row.windowSeconds));
            EXPECT_EQ(failed.nextRetryAt, failed.rateLimitUntil);
            // Asking by hand does not get round an open window: the refusal appears as the model's
            // error message, worded the same whatever the wait was.
            model->refresh(id);
            EXPECT_EQ(model->errorMessage(), APIBalanceFailure::rateLimited().message());
        } else {
            EXPECT_FALSE(failed.rateLimitUntil.has_value());
            EXPECT_EQ(failed.nextRetryAt, attempt.addingSeconds(300));
        }

        // Past the back-off but within 1,800 s of the attempt: still not due.
        const int before = client.calls;
        // The tick lands 1,700 s after the failed attempt: beyond the 300 s back-off, but short of
        // the 1,800 s between attempts. Both limits have to pass before a source is due.
        wallClock.set(attempt.addingSeconds(1700 - 60));
        tick(*model);
        EXPECT_EQ(client.calls, before);
        // The later of the two limits counts: 1,800 s for windows of 30 and 300 s, 86,400 s for
        // the longest. One more call proves that the source comes back by itself, and success
        // clears the message.
        wallClock.set(attempt.addingSeconds(std::max(row.windowSeconds, 1800.0) - 60));
        client.reply = [this](const APIBalanceConfiguration &source) { return readingOf(source.id()); };
        tick(*model);
        EXPECT_EQ(client.calls, before + 1);
        EXPECT_FALSE(model->state(id).message.has_value());
    }
}

TEST_F(APIBalanceModelTest, AReadingOfAnotherSourceOrTooOldIsRefusedAndAnEditDuringTheQueryDiscardsIt)
{
    const auto sources = storeSources(1);
    const Uuid id = sources[0].id();
    auto model = make();
    // The query succeeds but names a different source, which has to count as an invalid response
    // and not be stored under either id.
    client.reply = [this](const APIBalanceConfiguration &) { return readingOf(Uuid::random()); };
    tick(*model);
    EXPECT_EQ(model->state(id).message, APIBalanceFailure::invalidResponse().message());

    wallClock.advance(1800);
    client.reply = [this](const APIBalanceConfiguration &source) {
        auto old = readingOf(source.id());
        // Dated 301 s before the clock at the time of the query; the right id does not save a
        // reading that old.
        old.observedAt = wallClock.now().addingSeconds(-301);
        return old;
    };
    tick(*model);
    EXPECT_EQ(model->state(id).message, APIBalanceFailure::invalidResponse().message());
    EXPECT_FALSE(model->state(id).snapshot.has_value());

    // Renamed while the query is under way: the answer is dropped and the refresh still ends.
    wallClock.advance(1800);
    client.reply = [this](const APIBalanceConfiguration &source) { return readingOf(source.id()); };
    // The fake now keeps its answer back. `tick()` cannot be used here, because it waits for the
    // refresh to end, so the clock and the timer are moved by hand.
    client.holds = true;
    wallClock.advance(60);
    FakeRetryTimer::fire(*timer);
    // The third call: the two refused readings above made the first two.
    ASSERT_TRUE(drain([&] { return client.calls == 3; }));
    EXPECT_TRUE(model->refreshing().contains(id));
    client.holds = false;
    // An empty key leaves the stored one in place, so this is a plain rename. It ends the refresh
    // at once, before the held answer arrives.
    EXPECT_TRUE(saveAndWait(*model, "改名", "", id).saved.has_value());
    EXPECT_FALSE(model->refreshing().contains(id));
    // The answer now comes in for a configuration that has changed since the question, and must
    // leave no snapshot.
    client.releaseHeld();
    drainAll();
    EXPECT_FALSE(model->state(id).snapshot.has_value());
}

TEST_F(APIBalanceModelTest, ANewKeyIsReadWithStoredUnderANewIdAndNamedByTheDocumentNeverWritten)
{
    auto model = make();
    const std::string key = "sk-abcdefghijklmnopqrstuvwxyz";
    // The blanks around the name are there to be trimmed; the saved name is compared without them
    // below.
    const auto outcome = saveAndWait(*model, "  DeepSeek 主账号 ", key, std::nullopt);
    ASSERT_TRUE(outcome.saved.has_value()) << outcome.message;
    EXPECT_EQ(client.calls, 1);
    ASSERT_EQ(credentials.current.size(), 1u);
    EXPECT_EQ(outcome.saved->credentialID, credentials.current.begin()->first);
    EXPECT_EQ(outcome.saved->name, "DeepSeek 主账号");
    // The clock stands still during a save, so the attempt carries the current time exactly. The
    // reading that checked the key counts as an attempt.
    EXPECT_EQ(model->state(outcome.saved->id()).lastAttempt, wallClock.now());
    EXPECT_TRUE(model->saving().empty());
    const std::string bytes = readAll(file());
    // The document may hold the id of the stored key but never the key itself, so the raw bytes
    // are searched for both.
    EXPECT_EQ(bytes.find(key), std::string::npos);
    EXPECT_NE(bytes.find(outcome.saved->credentialID->text()), std::string::npos);

    // A new key replaces the item; the old one is deleted once the document no longer names it.
    const Uuid oldCredential = *outcome.saved->credentialID;
    const auto replaced = saveAndWait(*model, "DeepSeek 主账号", key + "2", outcome.saved->id());
    ASSERT_TRUE(replaced.saved.has_value());
    EXPECT_NE(replaced.saved->credentialID, oldCredential);
    // The old key is deleted in the background after the save has been reported, so the test waits
    // for the cleanups before it looks into the store.
    ASSERT_TRUE(drain([&] { return model->pendingCleanups().empty(); }));
    EXPECT_FALSE(credentials.current.contains(oldCredential));
    EXPECT_EQ(credentials.current.size(), 1u);

    // A new name alone: no query, no credential operation.
    const auto renamed = saveAndWait(*model, "改名", "  ", replaced.saved->id());
    // A key of blanks counts as no new key. The calls stay at 2, one for each save that brought a
    // key.
    ASSERT_TRUE(renamed.saved.has_value());
    EXPECT_EQ(renamed.saved->credentialID, replaced.saved->credentialID);
    EXPECT_EQ(client.calls, 2);
}

struct RefusedSave
{
    const char *name;
    std::string key;
    APIBalanceFailure::Kind kind;
};

// Whatever the reason for the refusal, nothing may be left in the key store, since no document
// would name the key.
TEST_F(APIBalanceModelTest, ABadKeyAPausedSourceOrAReadingOfAnotherSourceStoresNoCredential)
{
    const RefusedSave cases[] = {
        {"space inside", "sk-abc def", APIBalanceFailure::Kind::invalidConfiguration},
        {"4,097 bytes", std::string(4097, 'k'), APIBalanceFailure::Kind::invalidConfiguration},
        {"new source without key", "", APIBalanceFailure::Kind::invalidConfiguration},
    };
    auto model = make();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const auto outcome = saveAndWait(*model, "名称", row.key, std::nullopt);
        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(outcome.failure->kind(), row.kind);
    }
    // These keys are turned down before any query is made.
    EXPECT_EQ(client.calls, 0);

    // The key is well formed this time, so the query does run. Its answer belongs to another
    // source, and the save ends before the key is stored.
    client.reply = [this](const APIBalanceConfiguration &) { return readingOf(Uuid::random()); };
    const auto other = saveAndWait(*model, "名称", "sk-good", std::nullopt);
    ASSERT_TRUE(other.failure.has_value());
    EXPECT_EQ(other.failure->kind(), APIBalanceFailure::Kind::invalidResponse);
    EXPECT_TRUE(credentials.current.empty());
    EXPECT_TRUE(model->sources().empty());

    client.reply = [this](const APIBalanceConfiguration &source) { return readingOf(source.id()); };
    const auto saved = saveAndWait(*model, "名称", "sk-good", std::nullopt);
    ASSERT_TRUE(model->setEnabled(false, saved.saved->id()));
    // Pausing a source that is already paused succeeds as well; repeating the call is no error.
    EXPECT_TRUE(model->setEnabled(false, saved.saved->id()));
    // A paused source takes no new key until it is enabled. The message reaches both the caller
    // and the model's error, and the source keeps the key it had.
    const auto paused = saveAndWait(*model, "名称", "sk-other", saved.saved->id());
    EXPECT_EQ(paused.message, APIBalanceModel::kEnableFirstMessage);
    EXPECT_EQ(model->errorMessage(), APIBalanceModel::kEnableFirstMessage);
    EXPECT_EQ(model->sources().front().credentialID, saved.saved->credentialID);
}

TEST_F(APIBalanceModelTest, AWriteFailingBelowARegularFileDeletesTheNewCredentialAndProtectsTheFile)
{
    auto model = make();
    // With a regular file where the folder should be, no document can be created below it. Unlike
    // removed permissions, this stops a privileged account too.
    std::filesystem::remove_all(directory());
    folder.write("Workbench/APIBalance", "not a folder");
    const auto outcome = saveAndWait(*model, "名称", "sk-good", std::nullopt);
    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_EQ(outcome.failure->kind(), APIBalanceFailure::Kind::storage);
    // The query had succeeded and the key was stored before the write failed, so the test covers
    // the step back and not an early refusal.
    EXPECT_EQ(client.calls, 1);
    EXPECT_TRUE(credentials.current.empty()) << "the stored key was taken back";
    EXPECT_EQ(credentials.markers.size(), 1u);
    EXPECT_EQ(model->storageError(), APIBalanceModel::kWriteErrorMessage);
    // One failed write closes the model to changes: the next save is refused with the same kind of
    // failure, and the file in the way keeps its content.
    EXPECT_TRUE(model->isProtected());
    EXPECT_EQ(saveAndWait(*model, "名称", "sk-good", std::nullopt).failure, APIBalanceFailure::storage());
    EXPECT_EQ(readAll(folder / "Workbench/APIBalance"), "not a folder");
}

TEST_F(APIBalanceModelTest, ADamagedDocumentStaysByteIdenticalAndEveryWriteIsRefused)
{
    // Broken off inside the first source, so the document cannot be parsed.
    const std::string damaged = R"({"schemaVersion":1,"sources":[{"id":)";
    folder.write("Workbench/APIBalance/api-balances.json", damaged);
    auto model = make();
    EXPECT_EQ(model->storageError(), APIBalanceModel::kReadErrorMessage);
    // With nothing readable there is nothing to refresh, and the timer is not started.
    EXPECT_FALSE(timer->active);
    EXPECT_TRUE(model->sources().empty());
    // Saving, enabling and removing are each tried, as any of them would otherwise replace the
    // damaged file with a fresh document.
    EXPECT_EQ(saveAndWait(*model, "名称", "sk-good", std::nullopt).failure, APIBalanceFailure::storage());
    EXPECT_FALSE(model->setEnabled(true, Uuid::random()));
    EXPECT_EQ(model->errorMessage(), APIBalanceModel::kReadErrorMessage);
    EXPECT_EQ(model->remove(Uuid::random()), APIBalanceFailure::storage());
    EXPECT_EQ(client.calls, 0);
    EXPECT_EQ(readAll(file()), damaged);
}

TEST_F(APIBalanceModelTest, RemovingDeletesTheKeyAfterTheWriteAndAFailedDeletionOnlySetsTheCleanupMessage)
{
    const auto sources = storeSources(2);
    auto model = make();
    // Removing an id that is not there is no failure; the empty optional means success.
    EXPECT_EQ(model->remove(Uuid::random()), std::nullopt);
    EXPECT_EQ(model->remove(sources[0].id()), std::nullopt);
    ASSERT_TRUE(drain([&] { return model->pendingCleanups().empty(); }));
    EXPECT_FALSE(credentials.current.contains(*sources[0].credentialID));

    // The store now refuses its operations. The removal still succeeds, since the document is
    // written first, and the cleanup leaves the pending list even though it failed.
    credentials.unavailable = true;
    EXPECT_EQ(model->remove(sources[1].id()), std::nullopt);
    ASSERT_TRUE(drain([&] { return model->pendingCleanups().empty(); }));
    EXPECT_TRUE(model->sources().empty());
    EXPECT_EQ(model->errorMessage(), APIBalanceModel::kCleanupMessage);
    EXPECT_TRUE(APIBalanceStore{file()}.load(wallClock.now()).sources.empty());
}

TEST_F(APIBalanceModelTest, AQuitDuringAStuckRequestEndsAtOnceAndTheLateAnswerRecordsNothing)
{
    const auto sources = storeSources(1);
    auto model = make();
    // Fired by hand, because `tick()` would wait for a refresh that does not end while the answer
    // is held.
    client.holds = true;
    wallClock.advance(60);
    FakeRetryTimer::fire(*timer);
    ASSERT_TRUE(drain([&] { return client.calls == 1; }));
    const std::string before = readAll(file());

    // Two layers: the outer optional says whether the callback ran, the inner one whether it
    // brought a failure. "Ran without failure" and "has not run" thus stay distinct.
    std::optional<std::optional<APIBalanceFailure>> prepared;
    model->prepareForQuit([&](std::optional<APIBalanceFailure> failure) { prepared = failure; });
    // No events are processed in between, so the callback has to run within `prepareForQuit`
    // itself.
    ASSERT_TRUE(prepared.has_value()) << "a request that never answers does not hold the quit";
    EXPECT_FALSE(prepared->has_value());
    EXPECT_TRUE(model->refreshing().empty());
    // The answer arrives after the quit was prepared; neither the state in memory nor the file may
    // change.
    client.releaseHeld();
    drainAll();
    EXPECT_FALSE(model->state(sources[0].id()).snapshot.has_value());
    EXPECT_EQ(readAll(file()), before);
    // Stopping twice has to be harmless.
    model->stop();
    model->stop();
    EXPECT_FALSE(timer->active);
}

TEST_F(APIBalanceModelTest, AQuitIsRefusedBusyWhileASaveWaitsAndEverythingWorksAgainAfterItsCancellation)
{
    auto model = make();
    client.holds = true;
    std::optional<APIBalanceModel::SaveOutcome> outcome;
    model->save("名称", "sk-good", std::nullopt, [&](APIBalanceModel::SaveOutcome done) { outcome = std::move(done); });
    // The save is listed as under way as soon as the call returns, before any answer, and that is
    // what makes the quit busy.
    ASSERT_EQ(model->saving().size(), 1u);
    std::optional<std::optional<APIBalanceFailure>> prepared;
    model->prepareForQuit([&](std::optional<APIBalanceFailure> failure) { prepared = failure; });
    ASSERT_TRUE(prepared.has_value());
    EXPECT_EQ(*prepared, APIBalanceFailure::busy());
    EXPECT_EQ(prepared->value().message(), "请先完成当前 API 连接操作。");
    // Takes back the quit, so the save that is still waiting can store its key and finish when the
    // answer is released.
    model->cancelQuitPreparation();
    client.holds = false;
    client.releaseHeld();
    ASSERT_TRUE(drain([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->saved.has_value()) << outcome->message;

    // A quit that began during the reading stores no key.
    client.holds = true;
    // Emptied so that the wait below is for the second save and does not end on the first one's
    // result.
    outcome.reset();
    model->save("第二个", "sk-second", std::nullopt,
                [&](APIBalanceModel::SaveOutcome done) { outcome = std::move(done); });
    // The refusal itself was checked above, so its callback does nothing. This time the quit is
    // not cancelled, and the reading that comes in afterwards ends the save as cancelled.
    model->prepareForQuit([](std::optional<APIBalanceFailure>) {});
    client.releaseHeld();
    ASSERT_TRUE(drain([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->failure, APIBalanceFailure::cancelled());
    // The one key left is that of the first save.
    EXPECT_EQ(credentials.current.size(), 1u);
}

} // namespace

} // namespace APIBalanceModelTestCases
