/*
 * Runs real processes through one command runner and records whether exit status, captured output
 * and time-outs come back as expected. A helper turns the runner's asynchronous result into a
 * blocking call, so the four scenarios run one after another. The script written by the first
 * scenario stays in the run's temporary root.
 */
#include "QuorvelDarireri/Checks/Launcher/NativeChecks.h"
#include "QuorvelDarireri/Checks/Launcher/NativeChecksLauncherFixture.h"
#include "QuorvelDarireri/Fixtures/CheckWait.h"
#include "QuorvelDarireri/Platform/Linux/PosixProcessSpawner.h"
#include "QuorvelDarireri/SystemServices/CommandRunner.h"

#include <QFuture>
#include <chrono>

namespace QuorvelDarireri {

namespace {

using namespace std::chrono_literals;

// Each run ends by itself or by its time-out plus the runner's 2 s grace before SIGKILL; a run still going after
// this long means the runner lost it.
constexpr auto commandRunnerCheckLimit = 30s;

CommandResult commandRunnerRun(CommandRunner &runner, Command command)
{
    // Copied first because the command is moved into the runner, and the time-out message below
    // still needs the name.
    const std::string executable = command.executable;
    QFuture<CommandResult> future = runner.run(std::move(command));
    if (!CheckWait::until([&future] { return future.isFinished(); }, commandRunnerCheckLimit))
        throw NativeCheckError("命令运行器未在时限内结束：" + executable);
    try {
        // A failure stored in the future is rethrown here and becomes the suite's own error type.
        return future.result();
    } catch (const std::exception &error) {
        throw NativeCheckError(error.what());
    }
}

} // namespace

void NativeCheckGroups::commandRunner(NativeChecksRun &run)
{
    // 1. A script whose path holds a blank, a quote, a dollar sign and parentheses.
    const std::filesystem::path script = run.temporaryRoot / "quoted ' $(literal).sh";
    NativeChecksLauncherFixture::writeText(script, "#!/bin/sh\nprintf '%s' 'fixture-ok'\n");

    PosixProcessSpawner spawner;
    CommandRunner runner(spawner);

    const CommandResult literal =
        commandRunnerRun(runner, Command{"/bin/sh", {script.string()}, run.temporaryRoot.string(), 3});
    // Output is compared exactly: the script's printf adds no newline, so "fixture-ok" must arrive
    // without one.
    run.record(literal.status == 0 && !literal.endedBySignal && literal.output == "fixture-ok",
               QStringLiteral("script path is passed literally without interpolation"));

    const CommandResult failing = commandRunnerRun(runner, Command{"/bin/sh", {"-c", "exit 7"}, std::nullopt, 3});
    run.record(failing.status == 7 && !failing.endedBySignal,
               QStringLiteral("script failure preserves actual exit status"));

    const CommandResult sleeping = commandRunnerRun(runner, Command{"/bin/sleep", {"5"}, std::nullopt, 0.1});
    run.record(sleeping.status != 0 && sleeping.timedOut, QStringLiteral("timeout stops a noninteractive process"));

    // This process never ends by itself, so only the time-out can stop it, and its output must
    // stay within the capture limit.
    const CommandResult endless = commandRunnerRun(runner, Command{"/usr/bin/yes", {"bounded"}, std::nullopt, 0.1});
    run.record(endless.timedOut && endless.output.size() <= CommandRunner::kCaptureLimitBytes,
               QStringLiteral("command output drains with bounded memory"));
}

} // namespace QuorvelDarireri
