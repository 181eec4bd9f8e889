/*
 * Drives the process runner against a scripted fake client and compares what each run gives back
 * with an expected result. A table pairs an operation with a scenario name, which travels to the
 * fake through its environment, and the rows run side by side in folders of their own. The fake
 * leaves a report there, from which the tests read what a result cannot show, such as the
 * arguments and requests it got. Other tests compare argument lists without starting a process,
 * and cover a run cancelled beforehand and a client path that does not exist.
 */
#include "QuorvelDarireri/AIUsage/ClaudeSubscriptionProcess.h"

#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"

#include "ZazovoruVoda/Foundation/SerialExecutor.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::ClaudeLoginRemedy;
using ZazovoruVoda::ClaudeSubscriptionReading;

namespace ClaudeSubscriptionProcessTestCases {
namespace {

namespace Usage = ZazovoruVoda::ClaudeSubscriptionUsage;
using Operation = ClaudeSubscriptionProcess::Operation;
using Result = ClaudeSubscriptionProcess::Result;

// Expected result of a status run that could tell the kind of login: the kind is set and the
// reading stays empty, so a run that also gave a reading would not compare equal.
Result authentication(Usage::Authentication kind)
{
    return {Result::Kind::authentication, kind, std::nullopt};
}

// Goes through the production factory instead of filling the fields here, so the expected failures
// are built the same way as those of the code under test.
Result failure(ClaudeSubscriptionReading reading)
{
    return Result::failure(std::move(reading));
}

// Shorthand for a failure whose reading is of the plain failed kind. Readings of other kinds, such
// as unavailable or loginRequired, are passed to failure() directly.
Result failed(const char *message)
{
    return failure(ClaudeSubscriptionReading::failed(message));
}

// A login or logout that exits with 0 has neither a login kind nor a reading to offer, hence the
// two empty fields.
const Result kCompleted{Result::Kind::completed, std::nullopt, std::nullopt};
/// Stands for a `usage` result with a ready reading of the fake's quota (42 % and 13 %).
const Result kReadyUsage{Result::Kind::usage, std::nullopt, std::nullopt};

// One scripted run and its outcome. The deadline comes last and has a default, so that rows can
// leave it out; the two "hang" rows set 0.3 because they have to wait until it passes.
struct Row
{
    const char *name;
    Operation operation;
    const char *scenario;
    Result expected;
    /// Shortened deadline, for the clients that never answer.
    double deadlineSeconds = 5;
};

const std::vector<Row> &rows()
{
    // Built once and never changed afterwards. The threads of the table test read it at the same
    // time, and a row's index also names its folder, so the order has to stay fixed while the test
    // runs.
    static const std::vector<Row> table = {
        {"subscription status", Operation::status, "status-subscription",
         authentication(Usage::Authentication::subscription)},
        {"signed out", Operation::status, "status-signed-out", authentication(Usage::Authentication::signedOut)},
        {"console login", Operation::status, "status-console", authentication(Usage::Authentication::consoleLogin)},
        {"configured key", Operation::status, "status-configured-key",
         authentication(Usage::Authentication::configuredKey)},
        {"other provider", Operation::status, "status-other-provider",
         authentication(Usage::Authentication::otherProvider)},
        {"other login", Operation::status, "status-other", authentication(Usage::Authentication::other)},
        {"exit 1 with a valid status", Operation::status, "status-exit-1-valid",
         authentication(Usage::Authentication::subscription)},
        {"status the client does not know", Operation::status, "status-unknown",
         failure(Usage::readingFromFailureOutput("unknown option"))},
        {"quota after other lines", Operation::usage, "usage-plain", kReadyUsage},
        {"reply split over reads", Operation::usage, "usage-split", kReadyUsage},
        {"two replies in one read", Operation::usage, "usage-two-in-one", kReadyUsage},
        {"foreign request ids ignored", Operation::usage, "usage-foreign-ids", kReadyUsage},
        {"error reply with a rate limit", Operation::usage, "usage-rate-limit",
         failure(ClaudeSubscriptionReading::unavailable(std::string(Usage::rateLimitedMessage)))},
        {"quota reply without an object", Operation::usage, "usage-no-object",
         failed("Claude 额度响应不完整，请更新官方客户端后重试。")},
        {"SIGTERM ignored after the reply", Operation::usage, "usage-ignores-sigterm", kReadyUsage},
        {"300,000 bytes on standard error", Operation::status, "stderr-flood",
         failed("Claude 返回的数据超出读取上限，请更新官方客户端后重试。")},
        {"a grandchild holds standard output", Operation::status, "grandchild-holds-output",
         failed("Claude 未完整关闭输出，请稍后重试。")},
        {"login exit 0", Operation::login, "login", kCompleted},
        {"login exit 1", Operation::login, "login-exit-1", failure(Usage::readingFromFailureOutput("not logged in"))},
        {"logout exit 0", Operation::logout, "logout", kCompleted},
        {"status past its deadline", Operation::status, "hang", failed("Claude 额度读取超时，请检查网络后稍后重试。"),
         0.3},
        {"login past its deadline", Operation::login, "hang",
         failure(ClaudeSubscriptionReading::loginRequired("Claude 网页授权尚未完成，请重新登录并在浏览器中完成授权。",
                                                          ClaudeLoginRemedy::signIn)),
         0.3},
    };
    return table;
}

// Builds the surroundings of one run. The folder serves both as the client's home and as the place
// of its report, so two runs at the same time need different folders or they would write the same
// report.txt.
ClaudeSubscriptionProcess::Context context(const std::filesystem::path &folder, const Row &row)
{
    ClaudeSubscriptionProcess::Context context;
    context.environment = {
        {"PATH", "/usr/bin:/bin"},
        {"FAKE_CLAUDE_SCENARIO", row.scenario},
        {"FAKE_CLAUDE_REPORT", (folder / "report.txt").string()},
        // None of these may reach the client: they would point it at another login or another client.
        {"ANTHROPIC_API_KEY", "sk-test"},
        {"CLAUDE_CODE_USE_BEDROCK", "1"},
        {"CLAUDECODE", "1"},
        {"CLAUDE_CONFIG_DIR", "/inherited/claude"},
    };
    context.homeFolder = folder.string();
    // Both deadlines take the row's value, so a row need not know which of them its operation
    // uses: the scenario "hang" appears once with status and once with login, each time with 0.3
    // s.
    context.timing.deadlineSeconds = row.deadlineSeconds;
    context.timing.loginDeadlineSeconds = row.deadlineSeconds;
    // Fractions of a second, so that the rows in which the client or a grandchild does not end by
    // itself still finish quickly. The kill time lies after the terminate time.
    context.timing.terminateAfterSeconds = 0.05;
    context.timing.killAfterSeconds = 0.3;
    context.timing.closeGraceSeconds = 0.2;
    return context;
}

// Compares by equality, except for a ready quota, where the reading itself is not spelled out in
// the table and its two percentages are checked instead.
bool matches(const Result &actual, const Result &expected)
{
    // The table holds copies of kReadyUsage, whose address differs from the constant's. The
    // comparison by value is therefore what recognises those rows and sends them on to the window
    // checks.
    if (&expected != &kReadyUsage && !(expected == kReadyUsage))
        return actual == expected;
    // The order matters: the reading has to be present before its kind is asked for, and ready
    // before the snapshot below is dereferenced.
    if (actual.kind != Result::Kind::usage || !actual.reading ||
        actual.reading->kind() != ClaudeSubscriptionReading::Kind::ready)
        return false;
    const auto &snapshot = *actual.reading->snapshot();
    // Either window may be absent, so each is tested before its percentage is read; an absent one
    // makes the result a mismatch.
    return snapshot.shortWindow && snapshot.shortWindow->usedPercent == 42 && snapshot.weeklyWindow &&
           snapshot.weeklyWindow->usedPercent == 13;
}

// Text for a failing row. Enum values appear as numbers, and a part that is absent is left out, so
// "kind 0" alone means that neither a login kind nor a reading came back.
std::string describe(const Result &result)
{
    std::string text = "kind " + std::to_string(static_cast<int>(result.kind));
    if (result.authentication)
        text += " authentication " + std::to_string(static_cast<int>(*result.authentication));
    if (result.reading)
        text +=
            " reading " + std::to_string(static_cast<int>(result.reading->kind())) + " " + result.reading->message();
    return text;
}

// Every row runs the fake client for real, each on a thread of its own as the service runs it, side by side.
TEST(ClaudeSubscriptionProcessTest, RunsOfTheScriptedClientGiveTheirResults)
{
    ZazovoruVodaTests::TemporaryFolder temporary;
    PosixProcessSpawner spawner;
    // Declared after the folder and the spawner and so destroyed before them. The future of a
    // std::async task waits for its thread on destruction, so no thread outlives what it uses,
    // even if the test ends early.
    std::vector<std::future<Result>> runs;
    for (std::size_t index = 0; index < rows().size(); ++index) {
        // The index as folder name keeps the reports apart and lets the check at the end find the
        // report of one particular row.
        const auto folder = temporary / std::to_string(index);
        std::filesystem::create_directories(folder);
        // The launch policy forces a thread for each row; without it a run might be put off until
        // get() and the rows would then run one after another. Folder and index are captured by
        // value because both change with the next turn of the loop.
        runs.push_back(std::async(std::launch::async, [&spawner, folder, index] {
            const Row &row = rows()[index];
            return ClaudeSubscriptionProcess::run(spawner, row.operation,
                                                  ZazovoruVodaTests::TestPaths::fakeClaudeClient(), std::nullopt,
                                                  ZazovoruVoda::CancellationToken(), context(folder, row));
        }));
    }
    for (std::size_t index = 0; index < rows().size(); ++index) {
        // Results are collected in table order whatever order the runs end in, so each one meets
        // its own row's expectation.
        const Result result = runs[index].get();
        EXPECT_TRUE(matches(result, rows()[index].expected)) << rows()[index].name << ": " << describe(result);
    }
    // The rate-limited client was never asked for the quota.
    const auto rateLimited = std::find_if(
        rows().begin(), rows().end(), [](const Row &row) { return row.scenario == std::string("usage-rate-limit"); });
    // The distance from the start of the table is the row's index and so its folder: the
    // rate-limit row is the thirteenth, so its report is 12/report.txt.
    const auto report = ZazovoruVodaTests::TemporaryFolder::read(
        (temporary / std::to_string(rateLimited - rows().begin()) / "report.txt").string());
    // The line break right after the comma is part of the check: it shows that the list of
    // requests ended with the first one.
    EXPECT_NE(report.find("requests=quorvel-init,\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("quorvel-usage"), std::string::npos) << report;
}

TEST(ClaudeSubscriptionProcessTest, TheClientGetsItsArgumentsTheHomeFolderAndOnlyTheDedicatedConfiguration)
{
    ZazovoruVodaTests::TemporaryFolder temporary;
    PosixProcessSpawner spawner;
    const Row row{"status", Operation::status, "status-subscription",
                  authentication(Usage::Authentication::subscription)};
    const struct
    {
        std::optional<std::string> configuration;
        std::string seen;
    } cases[] = {{std::nullopt, "/inherited/claude"},
                 {(temporary / "ClaudeSubscription").string(), (temporary / "ClaudeSubscription").string()}};
    // Both cases use the same folder and run one after the other, so the report read after each
    // run has to be that run's own.
    for (const auto &each : cases) {
        const auto result = ClaudeSubscriptionProcess::run(
            spawner, Operation::status, ZazovoruVodaTests::TestPaths::fakeClaudeClient(), each.configuration,
            ZazovoruVoda::CancellationToken(), context(temporary.path(), row));
        EXPECT_EQ(result, row.expected);
        const auto report = ZazovoruVodaTests::TemporaryFolder::read((temporary / "report.txt").string());
        // The whole text is compared, so an additional argument or a further line fails the test
        // just as a missing one does.
        EXPECT_EQ(report, "arguments=--safe-mode|auth|status|--json|\nfolder=" + temporary.path().string() +
                              "\nconfig=" + each.seen + "\nredirecting=\n");
    }
}

// Asks for the argument lists without starting a client. The list for status is covered above,
// through the fake's report.
TEST(ClaudeSubscriptionProcessTest, UsageRunSpeaksTheControlProtocolWithExactArguments)
{
    // Vectors compare element by element in order, so moving an option away from its value fails
    // here too.
    const std::vector<std::string> expected = {"-p",
                                               "--input-format",
                                               "stream-json",
                                               "--output-format",
                                               "stream-json",
                                               "--verbose",
                                               "--no-session-persistence",
                                               "--safe-mode",
                                               "--strict-mcp-config",
                                               "--mcp-config",
                                               R"({"mcpServers":{}})",
                                               "--tools",
                                               ""};
    EXPECT_EQ(ClaudeSubscriptionProcess::arguments(Operation::usage), expected);
    EXPECT_EQ(ClaudeSubscriptionProcess::arguments(Operation::login),
              (std::vector<std::string>{"--safe-mode", "auth", "login", "--claudeai"}));
    EXPECT_EQ(ClaudeSubscriptionProcess::arguments(Operation::logout),
              (std::vector<std::string>{"--safe-mode", "auth", "logout"}));
}

TEST(ClaudeSubscriptionProcessTest, CancelledOrMissingClientIsNeverRun)
{
    ZazovoruVodaTests::TemporaryFolder temporary;
    PosixProcessSpawner spawner;
    // The expected result in this row goes unused: context() takes the scenario and the deadlines,
    // and the assertions below name their own results.
    const Row row{"status", Operation::status, "status-subscription", kCompleted};
    ZazovoruVoda::CancellationToken cancelled;
    // Cancelled before run() is called, so the run has to notice it before it starts anything.
    cancelled.cancel();
    EXPECT_EQ(ClaudeSubscriptionProcess::run(spawner, Operation::status,
                                             ZazovoruVodaTests::TestPaths::fakeClaudeClient(), std::nullopt, cancelled,
                                             context(temporary.path(), row)),
              failed("Claude 操作已取消。"));
    // A client that runs writes its report to this path, as the tests above rely on, so the
    // missing file shows that none was started.
    EXPECT_FALSE(std::filesystem::exists(temporary / "report.txt"));
    // A fresh token, so the failure comes from the path and not from the cancellation above.
    EXPECT_EQ(ClaudeSubscriptionProcess::run(spawner, Operation::status, (temporary / "absent").string(), std::nullopt,
                                             ZazovoruVoda::CancellationToken(), context(temporary.path(), row)),
              failed("无法启动官方 Claude Code，请检查安装后重试。"));
}

} // namespace
} // namespace ClaudeSubscriptionProcessTestCases
