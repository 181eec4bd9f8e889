/*
 * Exercises the subscription service from end to end: real processes of the scripted client, real
 * files in a temporary folder, and a clock that moves only when a test steps it. The fixture
 * builds the service and turns its callbacks into futures; a counter on the spawner tells an
 * answer from the cache from one that ran the client. Tests of cancellation hold a run open
 * through marker files, act while it waits, and then release it. The remaining tests damage the
 * file that selects the separate login and check that it is refused and left as it was.
 */
#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionService.h"

#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionSelection.h"
#include "QuorvelDarireri/Platform/Linux/PosixLocalFileInspection.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"

#include "ZazovoruVoda/Fixtures/FakeWallClock.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"
#include "Support/WithoutFileAccessOverride.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::ClaudeSubscriptionReading;

namespace ClaudeSubscriptionServiceTestCases {
namespace {

using Kind = ZazovoruVoda::ClaudeSubscriptionReading::Kind;

using namespace std::chrono_literals;

// The reading given whenever the selection file cannot be accepted, compared in full by the two
// tests that damage that file.
const std::string kUnusableFolder =
    "Quorvel 单独保存的 Claude 登录目录不可用，请在「高级连接方式」中改回本机登录后重试。";

/// The real spawner, counting the client's starts.
class CountingSpawner : public PosixProcessSpawner
{
public:
    std::unique_ptr<PipedProcess> startPiped(const ProcessLaunch &launch) override
    {
        // Counted before the launch, so an attempt that fails to start counts as well. A test that
        // expects 0 thereby shows that no launch was even tried.
        ++starts;
        return PosixProcessSpawner::startPiped(launch);
    }
    // Atomic because the service starts clients from its executors while the test's own thread
    // reads the number.
    std::atomic<int> starts{0};
};

// Holds what the service borrows: the folder, the spawner, the file inspection and the clock. A
// test keeps its service in a local variable, which is destroyed before these members. Services
// made in turn within one test share them, so the count of starts and the files on disk carry over
// from one to the next.
class ClaudeSubscriptionServiceTest : public testing::Test
{
protected:
    /// A service over the scripted client, on a clock the test steps, and on the executors `makeExecutor` makes.
    std::unique_ptr<ClaudeSubscriptionService> service(const std::string &scenario,
                                                       const ExecutorMaker &makeExecutor = {})
    {
        ClaudeSubscriptionService::Dependencies dependencies;
        dependencies.discover = [this] {
            // Looked up at each call and not when the service is made, so a test can set the hook
            // afterwards, as long as it does so before starting a query.
            if (onDiscover)
                onDiscover();
            return ClaudeOfficialExecutable::Discovery{ClaudeOfficialExecutable::Discovery::Kind::found,
                                                       ZazovoruVodaTests::TestPaths::fakeClaudeClient()};
        };
        // The service sees time pass only through step(), so waits of up to 900 s cost the tests
        // nothing.
        dependencies.clock = &clock;
        auto &context = dependencies.processContext.emplace();
        // The service's client gets a small environment of its own, without any configuration
        // folder; that is why a run with the machine-wide login reports "config=(none)".
        context.environment = {{"PATH", "/usr/bin:/bin"},
                               {"FAKE_CLAUDE_SCENARIO", scenario},
                               {"FAKE_CLAUDE_REPORT", (temporary / "report.txt").string()}};
        context.homeFolder = temporary.path().string();
        // Short, because several tests cancel a client that is hanging or waiting and would
        // otherwise spend their time on its ending. The deadlines keep their defaults.
        context.timing.terminateAfterSeconds = 0.05;
        context.timing.killAfterSeconds = 0.3;
        return std::make_unique<ClaudeSubscriptionService>(spawner, files, data(), std::move(dependencies),
                                                           makeExecutor);
    }

    // Lies under "AI", which the table tests delete between rows to begin again without a
    // selection. The folder does not exist until a test or the service makes it.
    std::filesystem::path data() const { return temporary / "AI" / "AIUsage"; }

    /// Starts an operation and gives the future of its answer.
    static std::future<ClaudeSubscriptionReading>
    start(const std::function<void(ZazovoruVoda::ClaudeSubscriptionProviding::ReadingCompletion)> &operation)
    {
        // Shared because a completion has to be copyable, which a promise is not, and because the
        // answer comes after this function has returned. A promise takes one value, so a second
        // answer to the same request would throw.
        auto promise = std::make_shared<std::promise<ClaudeSubscriptionReading>>();
        auto future = promise->get_future();
        operation([promise](ClaudeSubscriptionReading reading) { promise->set_value(std::move(reading)); });
        return future;
    }

    /// The answer, bounded only against a hang.
    static ClaudeSubscriptionReading answer(std::future<ClaudeSubscriptionReading> &future)
    {
        // Twenty real seconds, independent of the fake clock. A reading with a text of its own
        // stands in for the missing answer, so the test goes on to its assertions instead of
        // blocking.
        if (future.wait_for(20s) != std::future_status::ready)
            return ClaudeSubscriptionReading::failed("no answer");
        return future.get();
    }

    // Asks and waits, for the places where nothing has to happen while the query runs.
    ClaudeSubscriptionReading reading(ClaudeSubscriptionService &subscription)
    {
        auto future = start([&](auto completion) { subscription.reading(std::move(completion)); });
        return answer(future);
    }

    bool usesSeparateLogin(ClaudeSubscriptionService &subscription)
    {
        std::promise<bool> promise;
        auto future = promise.get_future();
        subscription.usesSeparateLogin([&promise](bool separate) { promise.set_value(separate); });
        // False also covers the case that no answer came within 20 s.
        return future.wait_for(20s) == std::future_status::ready && future.get();
    }

    void step(double seconds) { clock.advance(seconds); }

    /// Waits until the fake client has left `marker` beside its report (a run it holds open has started).
    bool started(const std::string &marker) const
    {
        const auto file = temporary / ("report.txt" + marker);
        // Polls up to 4,000 times with 5 ms between, which is about 20 s. The file is looked for
        // once more at the end, so the result is right even if it appeared during the last pause.
        for (int waited = 0; !std::filesystem::exists(file) && waited < 4000; ++waited)
            std::this_thread::sleep_for(5ms);
        return std::filesystem::exists(file);
    }

    /// Lets the runs the fake client holds open go on.
    void release() const { std::ofstream(temporary / "report.txt.release") << "1"; }

    /// Returns once every job queued on the service's state before this call has run (a cancellation among them).
    void settle(ClaudeSubscriptionService &subscription) { (void)usesSeparateLogin(subscription); }

    /// Runs where the client is looked for, at the start of every query and sign-in.
    std::function<void()> onDiscover;
    ZazovoruVodaTests::TemporaryFolder temporary;
    CountingSpawner spawner;
    PosixLocalFileInspection files;
    ZazovoruVoda::FakeWallClock clock{ZazovoruVoda::Date{800000000}};
};

TEST_F(ClaudeSubscriptionServiceTest, FailingReadingsWaitSixtyDoublingToNineHundredSeconds)
{
    auto subscription = service("status-signed-out");
    // Each turn asks once and then again one second before the wait is over. Counted from the
    // start, the first query runs at 0 s and is answered from the cache at 59 s; the next runs at
    // 60 s and is answered from the cache at 179 s, since its wait is 120 s. The second 900 shows
    // that the wait has stopped growing.
    for (const double wait : {60.0, 120.0, 240.0, 480.0, 900.0, 900.0}) {
        const int before = spawner.starts;
        EXPECT_EQ(reading(*subscription).kind(), Kind::loginRequired);
        EXPECT_EQ(spawner.starts, before + 1) << "one status run per query";
        step(wait - 1);
        // An answer from the cache must not count as another failure, or the waits of the later
        // turns would be longer than listed.
        EXPECT_EQ(reading(*subscription).kind(), Kind::loginRequired);
        EXPECT_EQ(spawner.starts, before + 1) << "answered from the cache within " << wait << " s";
        // Completes the wait exactly, so the next turn also checks that the limit itself already
        // allows a new run.
        step(1);
    }
}

TEST_F(ClaudeSubscriptionServiceTest, ReadyReadingIsKeptSixtySecondsAndTwoReadersShareOneRun)
{
    auto subscription = service("usage-plain");
    auto first = start([&](auto completion) { subscription->reading(std::move(completion)); });
    // Asked without waiting for the first. Whether it joins the running query or finds its reading
    // already kept, the client must not run again.
    auto second = start([&](auto completion) { subscription->reading(std::move(completion)); });
    const auto reading1 = answer(first);
    EXPECT_EQ(reading1.kind(), Kind::ready) << reading1.message();
    EXPECT_EQ(answer(second), reading1);
    EXPECT_EQ(spawner.starts, 2) << "one status and one usage run for both readers";
    step(59);
    EXPECT_EQ(reading(*subscription), reading1);
    EXPECT_EQ(spawner.starts, 2);
    // At exactly 60 s the reading is no longer used, and a new one takes another two runs, from 2
    // to 4.
    step(1);
    EXPECT_EQ(reading(*subscription).kind(), Kind::ready);
    EXPECT_EQ(spawner.starts, 4);
}

TEST_F(ClaudeSubscriptionServiceTest, CheckAsksAgainPastFiveSecondsDespiteTheBackOff)
{
    auto subscription = service("usage-plain");
    auto check = [&] {
        auto future = start([&](auto completion) { subscription->refresh(std::move(completion)); });
        return answer(future);
    };
    EXPECT_EQ(check().kind(), Kind::ready);
    step(4);
    EXPECT_EQ(check().kind(), Kind::ready);
    EXPECT_EQ(spawner.starts, 2) << "within 5 s the cached reading answers";
    // The age is now 5 s. A plain reading() would still be answered from the cache, as it is up to
    // 60 s, but refresh() asks the client again with a status and a usage run.
    step(1);
    EXPECT_EQ(check().kind(), Kind::ready);
    EXPECT_EQ(spawner.starts, 4);
}

TEST_F(ClaudeSubscriptionServiceTest, ASignInCancelsTheRunningQueryWhichIsNotRecorded)
{
    auto subscription = service("hang-once");
    auto query = start([&](auto completion) { subscription->reading(std::move(completion)); });
    // The query's status run hangs (its marker says it has started); the sign-in starts while it runs.
    const auto marker = temporary / "report.txt.once";
    // The sign-in must not start before the client hangs, or there would be no running query to
    // cancel and the count of five below would not hold.
    for (int waited = 0; !std::filesystem::exists(marker) && waited < 4000; ++waited)
        std::this_thread::sleep_for(5ms);
    auto signIn = start([&](auto completion) { subscription->signIn(std::move(completion)); });
    // The query's caller still gets an answer, the cancelled one, and is not passed on to the
    // sign-in's result.
    EXPECT_EQ(answer(query), ClaudeSubscriptionReading::failed("Claude 操作已取消。"));
    const auto signedIn = answer(signIn);
    EXPECT_EQ(signedIn.kind(), Kind::ready) << signedIn.message();
    const int starts = spawner.starts;
    // One run for the query and four for the sign-in. The last two fetch the reading that the
    // sign-in answers with.
    EXPECT_EQ(starts, 5) << "the hung status run, then status, login, status and usage";
    // The clock has not moved, so this comes from the cache: had the cancelled query been recorded
    // later, its failure would be returned here.
    EXPECT_EQ(reading(*subscription), signedIn) << "the sign-in's reading is the one recorded";
    EXPECT_EQ(spawner.starts, starts);
}

TEST_F(ClaudeSubscriptionServiceTest, ACancelledRequestStopsItsRunAndLeavesNoTrace)
{
    // Either text is accepted for each row; the table does not tie one of them to a kind of
    // request.
    const std::vector<std::string> cancelledTexts{"Claude 操作已取消。", "Claude 会员登录已取消。"};
    using Request = ZazovoruVoda::ClaudeSubscriptionProviding::RequestId (ClaudeSubscriptionService::*)(
        ZazovoruVoda::ClaudeSubscriptionProviding::ReadingCompletion);
    // The four requests share one signature, so a pointer to the method is enough to take each of
    // them through the same steps.
    const struct
    {
        const char *name;
        const char *scenario;
        Request request;
        /// The marker of the run that holds the request open.
        const char *marker;
    } rows[] = {
        {"the automatic reading", "usage-status-waits", &ClaudeSubscriptionService::reading, ".status"},
        {"the check", "usage-status-waits", &ClaudeSubscriptionService::refresh, ".status"},
        {"a sign-in the user completes afterwards", "usage-login-waits", &ClaudeSubscriptionService::signIn, ".login"},
        {"a separate sign-in the user completes afterwards", "usage-login-waits",
         &ClaudeSubscriptionService::signInSeparately, ".login"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Leftovers of the previous row would spoil this one: an old marker would make started()
        // return at once, and an old release file would let the client run through without being
        // held.
        for (const char *marker : {".status", ".login", ".release"})
            std::filesystem::remove(temporary / ("report.txt" + std::string(marker)));
        std::filesystem::remove_all(temporary / "AI");
        auto subscription = service(row.scenario);
        ZazovoruVoda::ClaudeSubscriptionProviding::RequestId id = 0;
        // The operation is called inside start() on this thread, so the id is set by the time
        // start() returns and can be used for the cancellation below.
        auto held = start([&](auto completion) { id = ((*subscription).*row.request)(std::move(completion)); });
        ASSERT_TRUE(started(row.marker));
        subscription->cancel(id);
        // The cancellation has to be handled before the client is released. Otherwise the client
        // might finish first and the request would be answered as if nobody had cancelled it.
        settle(*subscription);
        // The client would now finish: the user completes the browser authorisation.
        release();
        const auto cancelled = answer(held);
        EXPECT_EQ(cancelled.kind(), Kind::failed);
        EXPECT_NE(std::find(cancelledTexts.begin(), cancelledTexts.end(), cancelled.message()), cancelledTexts.end())
            << cancelled.message();
        // Matters most for the separate sign-in, which writes this file when it succeeds. After a
        // cancellation the machine-wide login must still be the one in use.
        EXPECT_FALSE(std::filesystem::exists(data() / ClaudeSubscriptionSelection::kSelectionFileName))
            << "no login switched";
        EXPECT_FALSE(usesSeparateLogin(*subscription));
        // Neither kept nor counted: the next reading asks the client at once, with the machine-wide login.
        const int before = spawner.starts;
        const auto next = reading(*subscription);
        EXPECT_EQ(next.kind(), Kind::ready) << next.message();
        // Two runs, status and usage, although the clock has stood still. A kept reading would
        // have added none, and a cancellation counted as a failure would have imposed a wait of 60
        // s.
        EXPECT_EQ(spawner.starts, before + 2);
        // The report is that of the latest run, and its configuration shows which login the client
        // was given.
        EXPECT_NE(ZazovoruVodaTests::TemporaryFolder::read(temporary / "report.txt").find("config=(none)"),
                  std::string::npos);
        subscription->cancel(id); // long answered: nothing
        // The same reading without another query: cancelling a finished request must not drop what
        // later requests have stored.
        EXPECT_EQ(reading(*subscription), next);
    }
}

TEST_F(ClaudeSubscriptionServiceTest, CancellingAJoinedQueryChangesNothingAndACancelledSignInIsNotJoined)
{
    auto subscription = service("usage-status-waits");
    auto first = start([&](auto completion) { subscription->reading(std::move(completion)); });
    ASSERT_TRUE(started(".status"));
    ZazovoruVoda::ClaudeSubscriptionProviding::RequestId joined = 0;
    auto second = start([&](auto completion) { joined = subscription->reading(std::move(completion)); });
    // The id belongs to the second caller, who merely waits for the first one's run. Cancelling it
    // must not stop a run that somebody else is waiting for.
    subscription->cancel(joined);
    settle(*subscription);
    release();
    const auto shared = answer(first);
    EXPECT_EQ(shared.kind(), Kind::ready) << shared.message();
    EXPECT_EQ(answer(second), shared) << "the joined caller gets the query's reading";

    // A sign-in after a cancelled one runs its own login instead of taking the cancelled one's answer.
    std::filesystem::remove(temporary / "report.txt.release");
    // A new service starts with an empty cache, while the folder and its marker files are the same
    // as before.
    subscription = service("usage-login-waits");
    ZazovoruVoda::ClaudeSubscriptionProviding::RequestId abandoned = 0;
    auto cancelled = start([&](auto completion) { abandoned = subscription->signIn(std::move(completion)); });
    ASSERT_TRUE(started(".login"));
    subscription->cancel(abandoned);
    // Requested right after the cancellation, while the first sign-in may still be ending. The
    // service has to tell that it is cancelled and not let this caller share its answer.
    auto again = start([&](auto completion) { subscription->signIn(std::move(completion)); });
    // Both the cancellation and the new request have been taken up before the client is released,
    // so the first login cannot complete in between.
    settle(*subscription);
    release();
    EXPECT_EQ(answer(cancelled).kind(), Kind::failed);
    const auto signedIn = answer(again);
    EXPECT_EQ(signedIn.kind(), Kind::ready) << signedIn.message();
    EXPECT_EQ(reading(*subscription), signedIn) << "the second sign-in's reading is the one kept";
}

TEST_F(ClaudeSubscriptionServiceTest, RunsOnTheHandedInExecutorsAndLeavesNothingOnThemOnceDestroyed)
{
    // The test keeps the executors beyond the service, so that only the service's own ending can leave them idle.
    std::vector<std::shared_ptr<ZazovoruVoda::SerialExecutor>> made;
    // The maker is called once for each executor while the service is constructed. The checks
    // below go by that order: 0 is the state's, 1 the queries' and 2 the sign-ins'.
    auto subscription = service("hang-once", [&made] {
        made.push_back(std::make_shared<ZazovoruVoda::SerialExecutor>());
        return made.back();
    });
    ASSERT_EQ(made.size(), 3u) << "the state's, the queries' and the sign-ins' executors";
    // Minus one means that no discovery has been seen yet, which cannot be mistaken for an index.
    std::atomic<int> discoveredOn{-1};
    onDiscover = [&] {
        // A later index replaces an earlier one. If the state's executor happens to be busy at the
        // same moment, 0 is stored first and then 1, so the queries' executor is still the one
        // reported.
        for (std::size_t i = 0; i < made.size(); ++i)
            if (made[i]->isRunningJob())
                discoveredOn = static_cast<int>(i);
    };
    std::atomic<bool> answeredOnState{false};
    auto query = start([&](auto completion) {
        subscription->reading([&answeredOnState, &made, completion](ClaudeSubscriptionReading reading) {
            // Noted before the completion fulfils the promise, so the value is in place once the
            // future is ready.
            answeredOnState = made[0]->isRunningJob();
            completion(std::move(reading));
        });
    });
    const auto marker = temporary / "report.txt.once";
    for (int waited = 0; !std::filesystem::exists(marker) && waited < 4000; ++waited)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(std::filesystem::exists(marker)) << "the query's status run hangs";
    // The marker comes from a running client, and the client is looked for before it is run, so
    // the hook has already stored its index.
    EXPECT_EQ(discoveredOn, 1) << "the query runs on the queries' executor";

    // Destroys the service while its client hangs. Its destructor has to stop the client and
    // deliver the outstanding answer before it returns.
    subscription.reset();
    // A wait of zero seconds allows no delay: an answer that came after the destructor had
    // returned would fail here.
    ASSERT_EQ(query.wait_for(0s), std::future_status::ready) << "the destruction ended the hung query first";
    EXPECT_EQ(query.get(), ClaudeSubscriptionReading::failed("Claude 操作已取消。"));
    EXPECT_TRUE(answeredOnState) << "answers come from the state's executor";
    for (const auto &executor : made)
        EXPECT_EQ(executor->pendingCount(), 0u) << "no job of the service is left behind";
}

TEST_F(ClaudeSubscriptionServiceTest, SeparateSignInKeepsItsSelectionAndTheReturnRemovesIt)
{
    auto subscription = service("usage-plain");
    auto signIn = start([&](auto completion) { subscription->signInSeparately(std::move(completion)); });
    EXPECT_EQ(answer(signIn).kind(), Kind::ready);
    const auto selection = data() / ClaudeSubscriptionSelection::kSelectionFileName;
    // Compared byte for byte, so a change in the order of the fields or in spacing shows up as
    // well.
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(selection), R"({"version":1,"useDedicatedConfiguration":true})");
    // The keyword struct is needed because POSIX gives a function the same name.
    struct stat info
    {
    };
    ASSERT_EQ(::stat((data() / "ClaudeSubscription").c_str(), &info), 0);
    // Masked to the permission bits: the owner may do everything, group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(usesSeparateLogin(*subscription));
    // The selection must also reach the client: the latest run has to have been given the
    // dedicated folder as its configuration.
    EXPECT_NE(ZazovoruVodaTests::TemporaryFolder::read(temporary / "report.txt")
                  .find("config=" + (data() / "ClaudeSubscription").string()),
              std::string::npos);

    // The way back queries the client as well, so its answer is a ready reading and not a mere
    // acknowledgement.
    auto back = start([&](auto completion) { subscription->useLocalLogin(std::move(completion)); });
    EXPECT_EQ(answer(back).kind(), Kind::ready);
    EXPECT_FALSE(std::filesystem::exists(selection));
    EXPECT_FALSE(usesSeparateLogin(*subscription));
}

TEST_F(ClaudeSubscriptionServiceTest, AnUntrustedSelectionFileIsRefusedAndKept)
{
    const struct
    {
        const char *name;
        std::function<void(const std::filesystem::path &)> place;
    } rows[] = {
        {"link to a valid file",
         [&](const std::filesystem::path &file) {
             // The target holds a document that would be accepted as a regular file, so the link
             // alone is the reason for the refusal.
             const auto target = temporary.write("elsewhere.json", R"({"version":1,"useDedicatedConfiguration":true})");
             std::filesystem::create_symlink(target, file);
         }},
        {"1,025 bytes",
         [](const std::filesystem::path &file) {
             std::string text = R"({"version":1,"useDedicatedConfiguration":false})";
             // The text stays valid because it is padded with spaces. Its size is the one thing
             // wrong, a byte more than the 1,024 that the selection test below accepts.
             text.resize(1025, ' ');
             std::ofstream(file) << text;
         }},
        {"version 2",
         [](const std::filesystem::path &file) {
             std::ofstream(file) << R"({"version":2,"useDedicatedConfiguration":true})";
         }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove_all(temporary / "AI");
        // The dedicated folder is in place, so a refusal cannot come from its absence, which is
        // refused too.
        std::filesystem::create_directories(data() / "ClaudeSubscription");
        const auto file = data() / ClaudeSubscriptionSelection::kSelectionFileName;
        row.place(file);
        const bool wasLink = std::filesystem::is_symlink(file);
        const std::string before = ZazovoruVodaTests::TemporaryFolder::read(file);
        auto subscription = service("usage-plain");
        // The yes-or-no question has no room for an error and answers no, while the reading on the
        // next line reports the refusal.
        EXPECT_FALSE(usesSeparateLogin(*subscription));
        EXPECT_EQ(reading(*subscription), ClaudeSubscriptionReading::failed(kUnusableFolder));
        EXPECT_EQ(std::filesystem::is_symlink(file), wasLink);
        EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(file), before);
    }
    // The spawner outlives the services of the single rows, so zero here covers the whole table.
    EXPECT_EQ(spawner.starts, 0) << "the client is never run with a selection that may not be trusted";
}

TEST_F(ClaudeSubscriptionServiceTest, EveryDamagedSelectionFileIsRefusedKeptAndNeverWaitedOn)
{
    namespace fs = std::filesystem;
    // Makes a function that writes the given bytes. They are captured by value because the file is
    // written later, when its row's turn comes. Binary mode keeps them unchanged.
    const auto text = [](std::string bytes) {
        return [bytes](const fs::path &file) { std::ofstream(file, std::ios::binary) << bytes; };
    };
    const struct
    {
        const char *name;
        std::function<void(const fs::path &)> place;
        /// Root passes over permission bits: such a file refuses only a thread without that power.
        bool withoutAccessOverride = false;
    } rows[] = {
        {"empty", text("")},
        {"cut short", text(R"({"version":1,"useDedicatedConfig)")},
        {"binary", text(std::string("\x00\xff\xfe\x89PNG\r\n", 8))},
        {"huge and sparse",
         [](const fs::path &file) {
             // Creates the file empty; the next line then extends it to 3 × 2^30 bytes, about 3.2
             // billion, without writing any data. The wide type is needed because that number does
             // not fit into a 32-bit int.
             std::ofstream{file};
             fs::resize_file(file, std::uintmax_t{3} << 30);
         }},
        {"nested deeper than any document", text(R"({"deep":)" + std::string(600, '['))},
        {"values of the wrong types", text(R"({"version":"1","useDedicatedConfiguration":"yes"})")},
        {"a named pipe", [](const fs::path &file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path &file) { fs::create_directory(file); }},
        {"no permission",
         [](const fs::path &file) {
             // Holds the accepted text, so the missing permission is the one reason to refuse it.
             // Writing has to come first, as the rights are gone afterwards.
             std::ofstream(file) << ClaudeSubscriptionSelection::kDedicatedSelectionText;
             fs::permissions(file, fs::perms::none);
         },
         true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(temporary / "AI");
        fs::create_directories(data() / "ClaudeSubscription");
        const auto file = data() / ClaudeSubscriptionSelection::kSelectionFileName;
        // A fatal assertion inside the function, such as the one on mkfifo, returns from that
        // function alone. This wrapper ends the test as well, so it does not go on without the
        // file.
        ASSERT_NO_FATAL_FAILURE(row.place(file));
        // Asks for the item itself without following a link and without opening it, which for a
        // pipe without a writer would block.
        const auto type = fs::symlink_status(file).type();
        // Content is compared for small regular files alone: reading the pipe would wait for a
        // writer, and the huge file would be loaded in full. The type is tested first, so the size
        // is asked of regular files only.
        const bool small = type == fs::file_type::regular && fs::file_size(file) < 4096;
        const std::string before = small ? ZazovoruVodaTests::TemporaryFolder::read(file) : std::string();

        // Both entry points have to throw: the one that reads the choice and the one that turns it
        // into a folder. It is a function of its own so that it can run here or without the power
        // over permissions.
        const auto refused = [&] {
            EXPECT_THROW(ClaudeSubscriptionSelection::readSelection(files, data()), std::exception);
            EXPECT_THROW(ClaudeSubscriptionSelection::configurationDirectory(files, data(), std::nullopt),
                         std::exception);
        };
        // The service reads on the threads of its executors, which this wrapper does not cover, so
        // the row without permission is checked by the direct calls and no service is made for it.
        if (row.withoutAccessOverride) {
            ZazovoruVodaTests::withoutFileAccessOverride(refused);
        } else {
            refused();
            auto subscription = service("usage-plain");
            EXPECT_FALSE(usesSeparateLogin(*subscription)) << "only a yes or no: the machine-wide login";
            EXPECT_EQ(reading(*subscription), ClaudeSubscriptionReading::failed(kUnusableFolder));
        }
        EXPECT_EQ(fs::symlink_status(file).type(), type) << "the item was replaced";
        if (small) {
            // Gives the row without permission its access back before the content is compared. The
            // other small files could be read already.
            fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
            EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::read(file), before);
        }
    }
    EXPECT_EQ(spawner.starts, 0) << "the client is never run with a selection that may not be trusted";
}

// Takes one file through the accepted and refused forms, then the dedicated folder through its
// permissions, a link and an owner. The steps build on each other, so their order matters.
TEST(ClaudeSubscriptionSelectionTest, AcceptsOnlyTheDesignedDocument)
{
    ZazovoruVodaTests::TemporaryFolder temporary;
    const PosixLocalFileInspection files;
    const auto file = temporary / ClaudeSubscriptionSelection::kSelectionFileName;
    EXPECT_FALSE(ClaudeSubscriptionSelection::readSelection(files, temporary.path())) << "no file: machine-wide login";
    EXPECT_EQ(ClaudeSubscriptionSelection::configurationDirectory(files, temporary.path(), std::nullopt), std::nullopt);
    std::string exact = R"({"version":1,"useDedicatedConfiguration":true})";
    // Exactly 1,024 bytes, the largest size accepted; the 1,025 bytes in the service test above
    // are refused.
    exact.resize(1024, ' ');
    // The stream is a temporary that is closed at the end of the statement, so the text is on disk
    // before the next line reads it.
    std::ofstream(file) << exact;
    EXPECT_TRUE(ClaudeSubscriptionSelection::readSelection(files, temporary.path()))
        << "1,024 bytes with trailing spaces";
    EXPECT_THROW(ClaudeSubscriptionSelection::configurationDirectory(files, temporary.path(), std::nullopt),
                 std::exception)
        << "the dedicated folder is missing and never made here";
    std::ofstream(file, std::ios::trunc) << R"({"version":1})";
    // A missing choice is an error and is not taken as false, unlike a missing file, which means
    // the machine-wide login.
    EXPECT_THROW(ClaudeSubscriptionSelection::readSelection(files, temporary.path()), std::exception);
    std::ofstream(file, std::ios::trunc) << R"({"version":1,"useDedicatedConfiguration":false})";
    // An explicit false is a valid document with the same meaning as no file at all.
    EXPECT_FALSE(ClaudeSubscriptionSelection::readSelection(files, temporary.path()));

    const auto folder = temporary / "ClaudeSubscription";
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    // The folder already exists with wider rights, and the call has to narrow them from 0755 to
    // 0700 instead of accepting them as they are.
    ClaudeSubscriptionSelection::prepareDedicatedDirectory(files, folder, true);
    EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms(0700));
    // The target was accepted just before, so the refusal comes from the link itself.
    std::filesystem::create_directory_symlink(folder, temporary / "linked");
    EXPECT_THROW(ClaudeSubscriptionSelection::prepareDedicatedDirectory(files, temporary / "linked", false),
                 std::exception);
    // Handing the folder to another owner needs root. The mode is still 0700, so the owner is the
    // one thing that has changed since the folder was accepted. It comes last because the folder
    // is of no further use to the steps above.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0) << "the tests run as root";
    EXPECT_THROW(ClaudeSubscriptionSelection::prepareDedicatedDirectory(files, folder, false), std::exception);
}

TEST(ClaudeSubscriptionServiceWaitTest, WaitsDoubleFromSixtyAndStopAtNineHundred)
{
    // Zero gives the same 60 as the first step. From there four means 60 doubled three times, 480,
    // and five would be 960, which is cut to 900.
    EXPECT_EQ(ClaudeSubscriptionService::waitSeconds(0), 60);
    EXPECT_EQ(ClaudeSubscriptionService::waitSeconds(4), 480);
    EXPECT_EQ(ClaudeSubscriptionService::waitSeconds(5), 900);
}

} // namespace
} // namespace ClaudeSubscriptionServiceTestCases
