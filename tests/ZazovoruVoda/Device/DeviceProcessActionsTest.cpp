/*
 * Checks which processes may be ended and how a request to quit or force-quit them is carried out.
 * isAllowed() holds the protection policy. perform() plans the targets, re-reads and checks all of
 * them, then re-reads each one again just before passing it to the dispatch callback. The fixture
 * replaces the reading with a fake that records the pids asked for, and the callback with a list,
 * so tests can compare the order of reads and hand-overs. Nothing may be handed over until the
 * whole checking pass has succeeded.
 */
#include "ZazovoruVoda/Device/DeviceProcessActions.h"

#include "ZazovoruVoda/Device/DeviceProcessActionError.h"
#include "ZazovoruVoda/Device/DeviceProcessActionRequest.h"
#include "ZazovoruVoda/Device/DeviceProcessTestData.h"

#include "Fakes/FakeDeviceProcessRereader.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace ZazovoruVoda;
using namespace ZazovoruVodaTests;

namespace DeviceProcessActionsTestCases {

namespace {

// Stands for this program's own pid; processes that should be allowed must use another number.
constexpr std::int32_t kSelfPID = 4000;
const std::optional<std::string> kSelfApplicationPath = "/usr/share/applications/quorvel.desktop";

// Takes on this program's bundle path, which is what the policy compares to recognise its own
// application.
DeviceProcessApplication selfApplication()
{
    DeviceProcessApplication application = makeApplication("quorvel");
    application.bundlePath = *kSelfApplicationPath;
    return application;
}

using Change = std::function<void(DeviceProcess &)>;

// Works on its own copy, so one base process can serve many rows without carrying a change over.
DeviceProcess changed(DeviceProcess process, const Change &change)
{
    change(process);
    return process;
}

} // namespace

// Each row changes one thing about an allowed process, so a refusal can be traced to that change.
// Unknown facts count against the process: no start time, no owner or no executable means no.
// Running as root allows nothing, even where the owner matches.
TEST(DeviceProcessActionsTest, ProtectionPolicy)
{
    struct Row
    {
        const char *label;
        Change change;
        bool allowed;
        // Rows leave these two out unless they test them. The user is then the owner of the base
        // process, and the own application path is known.
        std::uint32_t currentUID = kUserUID;
        std::optional<std::string> currentApplicationPath = kSelfApplicationPath;
    };
    // Kernel threads are told by the missing executable, not by their number, so pid 2 with an
    // executable is allowed. System folders match as whole path parts:
    // "/usr/lib/systemd/user/helper/x" is protected and "/usr/lib/systemd-extra/tool" is not.
    // Without an own application path there is nothing to compare, so that rule does not apply.
    const Row rows[] = {
        {"the user's own program", [](DeviceProcess &) {}, true},
        {"pid 1", [](DeviceProcess &p) { p.pid = 1; }, false},
        {"pid 0", [](DeviceProcess &p) { p.pid = 0; }, false},
        {"negative pid", [](DeviceProcess &p) { p.pid = -5; }, false},
        {"pid 2 with an executable", [](DeviceProcess &p) { p.pid = 2; }, true},
        {"this program's pid", [](DeviceProcess &p) { p.pid = kSelfPID; }, false},
        {"unknown start time", [](DeviceProcess &p) { p.startedMicroseconds = 0; }, false},
        {"unknown owner", [](DeviceProcess &p) { p.ownerUID.reset(); }, false},
        {"another user's process", [](DeviceProcess &p) { p.ownerUID = kUserUID + 1; }, false},
        {"root's process", [](DeviceProcess &p) { p.ownerUID = 0; }, false},
        {"this program runs as root", [](DeviceProcess &p) { p.ownerUID = 0; }, false, 0},
        {"kernel thread: no executable", [](DeviceProcess &p) { p.executablePath.reset(); }, false},
        {"empty executable path", [](DeviceProcess &p) { p.executablePath = ""; }, false},
        {"this program's own application", [](DeviceProcess &p) { p.application = selfApplication(); }, false},
        {"another application", [](DeviceProcess &p) { p.application = makeApplication("Editor"); }, true},
        {"own application unknown", [](DeviceProcess &p) { p.application = selfApplication(); }, true, kUserUID,
         std::nullopt},
        {"bundle path compared exactly",
         [](DeviceProcess &p) {
             // The added slash makes the path differ from the program's own, and the process then
             // counts as another application.
             p.application = selfApplication();
             p.application->bundlePath += "/";
         },
         true},
        {"/usr/sbin", [](DeviceProcess &p) { p.executablePath = "/usr/sbin/cupsd"; }, false},
        {"/sbin", [](DeviceProcess &p) { p.executablePath = "/sbin/agetty"; }, false},
        {"/usr/lib/systemd", [](DeviceProcess &p) { p.executablePath = "/usr/lib/systemd/systemd"; }, false},
        {"deep below /usr/lib/systemd", [](DeviceProcess &p) { p.executablePath = "/usr/lib/systemd/user/helper/x"; },
         false},
        {"/usr/bin is the user's programs", [](DeviceProcess &p) { p.executablePath = "/usr/bin/firefox"; }, true},
        {"/usr/local/bin", [](DeviceProcess &p) { p.executablePath = "/usr/local/bin/tool"; }, true},
        {"a folder that only begins like systemd",
         [](DeviceProcess &p) { p.executablePath = "/usr/lib/systemd-extra/tool"; }, true},
        {"prefix test is case-sensitive", [](DeviceProcess &p) { p.executablePath = "/USR/SBIN/tool"; }, true},
    };
    const DeviceProcess base = makeProcess(500, "tool");
    for (const Row &row : rows)
        EXPECT_EQ(DeviceProcessActions::isAllowed(changed(base, row.change), row.currentUID, kSelfPID,
                                                  row.currentApplicationPath),
                  row.allowed)
            << row.label;
}

namespace {

class DeviceProcessActionsFixture : public ::testing::Test
{
protected:
    // Members are initialised in the order they are declared, so the application has to come
    // before the three processes built from it.
    const DeviceProcessApplication editor = makeApplication("Editor");
    const DeviceProcess editorMain = makeMainProcess(120, editor);
    const DeviceProcess editorGPU = makeHelperProcess(250, editor, "editor-gpu");
    const DeviceProcess editorRenderer = makeHelperProcess(300, editor, "editor-renderer");

    FakeDeviceProcessRereader rereader;
    std::vector<std::pair<DeviceProcess, DeviceProcessOperation>> dispatched;
    // Left empty, every dispatch succeeds. A test sets it to throw for a chosen process.
    std::function<void(const DeviceProcess &)> failWhenDispatching;

    void keepRunning(const std::vector<DeviceProcess> &processes)
    {
        for (const DeviceProcess &process : processes)
            rereader.keepRunning(process);
    }

    // Returns the number of processes handed over, as perform() reports it. Errors from the checks
    // and from the callback come through unchanged.
    int run(const DeviceProcessActionRequest &request, std::uint32_t currentUID = kUserUID)
    {
        return DeviceProcessActions::perform(request, currentUID, kSelfPID, kSelfApplicationPath, rereader,
                                             [this](const DeviceProcess &process, DeviceProcessOperation operation) {
                                                 // The failure comes before the entry is recorded, so
                                                 // a process whose dispatch throws does not appear in
                                                 // the list.
                                                 if (failWhenDispatching)
                                                     failWhenDispatching(process);
                                                 dispatched.emplace_back(process, operation);
                                             });
    }

    // Runs the request and returns the refusal, or none when it was not refused.
    std::optional<DeviceProcessActionError> refusal(const DeviceProcessActionRequest &request,
                                                    std::uint32_t currentUID = kUserUID)
    {
        // Catches this error type alone; an exception of another type leaves the helper and has to
        // be expected through run().
        try {
            run(request, currentUID);
        } catch (const DeviceProcessActionError &error) {
            return error;
        }
        return std::nullopt;
    }

    // Reduces the record to pid and operation, in order, so a plan can be compared without the
    // other process details.
    std::vector<std::pair<std::int32_t, DeviceProcessOperation>> handedOver() const
    {
        std::vector<std::pair<std::int32_t, DeviceProcessOperation>> result;
        for (const auto &[process, operation] : dispatched)
            result.emplace_back(process.pid, operation);
        return result;
    }
};

using Handed = std::vector<std::pair<std::int32_t, DeviceProcessOperation>>;

} // namespace

TEST_F(DeviceProcessActionsFixture, RequestWithoutProcessesIsStaleAndTouchesNothing)
{
    // The outcome is the same with and without the whole-application flag, and it is reached
    // without a single read.
    for (bool whole : {false, true}) {
        const DeviceProcessActionRequest request("空", {}, DeviceProcessActionMode::force, whole);
        EXPECT_EQ(refusal(request), DeviceProcessActionError::staleProcess());
    }
    EXPECT_TRUE(rereader.calls.empty());
    EXPECT_TRUE(dispatched.empty());
}

// Quitting a whole application is a polite request to its main process; the helpers are not
// targets. In the other plans the remaining processes keep the order of the request and main
// processes move to the end: 300, 120, 77, 250 becomes 300, 77, 250, 120. Quitting sends terminate
// to helpers and quitApplication to the main process, while force uses one operation for all.
TEST_F(DeviceProcessActionsFixture, PlansTargetsAndOperations)
{
    DeviceProcess loose = makeProcess(77, "loose");
    struct Row
    {
        const char *label;
        std::vector<DeviceProcess> processes;
        DeviceProcessActionMode mode;
        bool whole;
        Handed handed;
    };
    const Row rows[] = {
        {"quitting a whole application asks only its main process",
         {editorGPU, editorMain, editorRenderer},
         DeviceProcessActionMode::quit,
         true,
         {{120, DeviceProcessOperation::quitApplication}}},
        {"force-quitting a whole application ends every process, the main one last",
         {editorMain, editorGPU, editorRenderer},
         DeviceProcessActionMode::force,
         true,
         {{250, DeviceProcessOperation::forceTerminate},
          {300, DeviceProcessOperation::forceTerminate},
          {120, DeviceProcessOperation::forceTerminate}}},
        {"a selection quits helpers with terminate, then the main process",
         {editorMain, editorGPU},
         DeviceProcessActionMode::quit,
         false,
         {{250, DeviceProcessOperation::terminate}, {120, DeviceProcessOperation::quitApplication}}},
        {"a selection keeps its order apart from main processes",
         {editorRenderer, editorMain, loose, editorGPU},
         DeviceProcessActionMode::quit,
         false,
         {{300, DeviceProcessOperation::terminate},
          {77, DeviceProcessOperation::terminate},
          {250, DeviceProcessOperation::terminate},
          {120, DeviceProcessOperation::quitApplication}}},
        {"force on a selection",
         {loose},
         DeviceProcessActionMode::force,
         false,
         {{77, DeviceProcessOperation::forceTerminate}}},
    };
    for (const Row &row : rows) {
        // The fake's calls and the list both collect over time, so they are emptied for each row.
        // The processes must then be set up again.
        rereader = {};
        dispatched.clear();
        keepRunning({editorMain, editorGPU, editorRenderer, loose});
        const DeviceProcessActionRequest request("Editor", row.processes, row.mode, row.whole);
        EXPECT_EQ(run(request), static_cast<int>(row.handed.size())) << row.label;
        EXPECT_EQ(handedOver(), row.handed) << row.label;
        // Each target is re-read twice: once while checking all of them, once right before it is handed over.
        std::vector<std::int32_t> expectedCalls;
        // All targets are checked before the second round begins: the forced application gives
        // 250, 300, 120, 250, 300, 120. Processes that are not targets are not read, so quitting
        // the whole application reads 120 twice and nothing else.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto &[pid, operation] : row.handed)
                expectedCalls.push_back(pid);
        EXPECT_EQ(rereader.calls, expectedCalls) << row.label;
    }
}

TEST_F(DeviceProcessActionsFixture, QuittingAnApplicationWithoutItsMainProcessTerminatesNothing)
{
    keepRunning({editorGPU, editorRenderer});
    // Without the main process there is nobody to ask. The request is refused instead of falling
    // back to ending the helpers, and this is decided from the request alone.
    const DeviceProcessActionRequest request("Editor", {editorGPU, editorRenderer}, DeviceProcessActionMode::quit,
                                             true);
    EXPECT_EQ(refusal(request), DeviceProcessActionError::missingApplicationMain());
    EXPECT_TRUE(rereader.calls.empty());
    EXPECT_TRUE(dispatched.empty());
}

// The group is judged by comparing whole applications, not just bundle paths, so a different name
// under the same path already breaks it. A process without an application cannot belong to a
// group, whether it comes first or later.
TEST_F(DeviceProcessActionsFixture, WholeApplicationRequestsMustHoldOneApplication)
{
    DeviceProcessApplication renamed = editor;
    renamed.name = "Editor 2";
    struct Row
    {
        const char *label;
        std::vector<DeviceProcess> processes;
    };
    const Row rows[] = {
        {"first process without application", {makeProcess(77, "loose"), editorMain}},
        {"a later process without application", {editorMain, makeProcess(77, "loose")}},
        {"another application", {editorMain, makeMainProcess(80, makeApplication("Player"))}},
        {"same bundle, another name",
         {editorMain, changed(editorGPU, [&](DeviceProcess &p) { p.application = renamed; })}},
    };
    for (const Row &row : rows)
        for (auto mode : {DeviceProcessActionMode::quit, DeviceProcessActionMode::force}) {
            // The processes are still running, so the refusal cannot come from one that has
            // exited.
            keepRunning(row.processes);
            EXPECT_EQ(refusal(DeviceProcessActionRequest("Editor", row.processes, mode, true)),
                      DeviceProcessActionError::invalidGroup())
                << row.label;
        }
    // Nothing is reset between the rows, so an empty list here covers every row in both modes.
    EXPECT_TRUE(rereader.calls.empty());
    EXPECT_TRUE(dispatched.empty());
}

TEST_F(DeviceProcessActionsFixture, ProtectedTargetsAreRefusedBeforeAnythingIsReadOrSent)
{
    struct Row
    {
        const char *label;
        Change change;
        std::uint32_t currentUID = kUserUID;
    };
    // These are the policy's refusals seen through perform(), which reports each of them as
    // protectedProcess. In the last row the target is unchanged and the user id alone decides.
    const Row rows[] = {
        {"below /usr/sbin", [](DeviceProcess &p) { p.executablePath = "/usr/sbin/NetworkManager"; }},
        {"below /usr/lib/systemd", [](DeviceProcess &p) { p.executablePath = "/usr/lib/systemd/systemd"; }},
        {"pid 1", [](DeviceProcess &p) { p.pid = 1; }},
        {"another user's process", [](DeviceProcess &p) { p.ownerUID = 0; }},
        {"this program", [](DeviceProcess &p) { p.pid = kSelfPID; }},
        {"this program's application", [](DeviceProcess &p) { p.application = selfApplication(); }},
        {"a kernel thread", [](DeviceProcess &p) { p.executablePath.reset(); }},
        {"any process while running as root", [](DeviceProcess &) {}, 0},
    };
    for (const Row &row : rows) {
        const DeviceProcess safe = makeProcess(77, "safe");
        const DeviceProcess target = changed(makeProcess(78, "target"), row.change);
        // Set up after the change, so that the fake knows the target under its changed pid as
        // well.
        keepRunning({safe, target});
        // The protected target is second: the first must not be handed over either.
        const DeviceProcessActionRequest request("target", {safe, target}, DeviceProcessActionMode::force, false);
        EXPECT_EQ(refusal(request, row.currentUID), DeviceProcessActionError::protectedProcess()) << row.label;
        EXPECT_TRUE(dispatched.empty()) << row.label;
    }
}

// A pid alone does not identify a process, since the system reuses it. Start time, owner and
// executable must still be what the request recorded. That comparison comes before the policy: a
// new owner gives staleProcess, although the policy alone would call it protected. The policy then
// runs on the re-read process, so one that now belongs to this program is refused although its
// identity is the same.
TEST_F(DeviceProcessActionsFixture, ChangedProcessesAreStaleBeforeAnyTargetIsHandedOver)
{
    const DeviceProcess first = makeProcess(77, "first");
    const DeviceProcess target = makeProcess(78, "target");
    struct Row
    {
        const char *label;
        std::optional<DeviceProcess> current;
        DeviceProcessActionError error;
    };
    const Row rows[] = {
        {"exited", std::nullopt, DeviceProcessActionError::staleProcess()},
        {"pid reused by a process with another start time",
         changed(target, [](DeviceProcess &p) { p.startedMicroseconds += 1; }),
         DeviceProcessActionError::staleProcess()},
        {"owner changed", changed(target, [](DeviceProcess &p) { p.ownerUID = kUserUID + 1; }),
         DeviceProcessActionError::staleProcess()},
        {"owner no longer readable", changed(target, [](DeviceProcess &p) { p.ownerUID.reset(); }),
         DeviceProcessActionError::staleProcess()},
        {"executable replaced", changed(target, [](DeviceProcess &p) { p.executablePath = "/home/user/bin/other"; }),
         DeviceProcessActionError::staleProcess()},
        {"executable no longer readable", changed(target, [](DeviceProcess &p) { p.executablePath.reset(); }),
         DeviceProcessActionError::staleProcess()},
        {"now attributed to this program's application",
         changed(target, [](DeviceProcess &p) { p.application = selfApplication(); }),
         DeviceProcessActionError::protectedProcess()},
    };
    for (const Row &row : rows) {
        rereader = {};
        dispatched.clear();
        rereader.keepRunning(first);
        // An empty answer stands for a process that no longer exists.
        rereader.answers[target.pid] = {row.current};
        const DeviceProcessActionRequest request("target", {first, target}, DeviceProcessActionMode::quit, false);
        EXPECT_EQ(refusal(request), row.error) << row.label;
        EXPECT_TRUE(dispatched.empty()) << row.label;
        // One read each shows that the request failed in the checking pass. The first process had
        // passed by then and is still not handed over.
        EXPECT_EQ(rereader.calls, (std::vector<std::int32_t>{77, 78})) << row.label;
    }
}

// In a whole-application request the re-read process must still belong to the application it was
// requested with; moving to another one or to none breaks the group.
TEST_F(DeviceProcessActionsFixture, WholeApplicationTargetWhoseApplicationChangedIsAnInvalidGroup)
{
    for (const std::optional<DeviceProcessApplication> &now :
         {std::optional<DeviceProcessApplication>(makeApplication("Player")),
          std::optional<DeviceProcessApplication>()}) {
        rereader = {};
        keepRunning({editorGPU, editorRenderer});
        rereader.keepRunning(changed(editorMain, [&](DeviceProcess &p) { p.application = now; }));
        // The main process is planned last, so both helpers have passed their check when it is
        // refused, and still neither is ended.
        const DeviceProcessActionRequest request("Editor", {editorMain, editorGPU, editorRenderer},
                                                 DeviceProcessActionMode::force, true);
        EXPECT_EQ(refusal(request), DeviceProcessActionError::invalidGroup());
        EXPECT_TRUE(dispatched.empty());
    }

    // Outside a whole-application request the application may change: the process is the same.
    rereader = {};
    rereader.keepRunning(changed(editorGPU, [](DeviceProcess &p) { p.application.reset(); }));
    EXPECT_EQ(run(DeviceProcessActionRequest("gpu", {editorGPU}, DeviceProcessActionMode::quit, false)), 1);
    EXPECT_EQ(handedOver(), (Handed{{250, DeviceProcessOperation::terminate}}))
        << "the operation follows the process as re-read";
}

TEST_F(DeviceProcessActionsFixture, TargetsAreCheckedAgainRightBeforeTheyAreHandedOver)
{
    const DeviceProcess a = makeProcess(77, "a");
    const DeviceProcess b = makeProcess(78, "b");
    const DeviceProcess c = makeProcess(79, "c");
    keepRunning({a, c});
    // b passes the checking pass, then exits before its turn.
    rereader.answers[b.pid] = {b, std::nullopt};
    const DeviceProcessActionRequest request("abc", {a, b, c}, DeviceProcessActionMode::force, false);
    EXPECT_EQ(refusal(request), DeviceProcessActionError::staleProcess());
    // The process handed over before the failure stays handed over, as there is no way to take it
    // back; c is left alone.
    EXPECT_EQ(handedOver(), (Handed{{77, DeviceProcessOperation::forceTerminate}}));
    EXPECT_EQ(rereader.calls, (std::vector<std::int32_t>{77, 78, 79, 77, 78}));
}

TEST_F(DeviceProcessActionsFixture, DispatchReceivesTheProcessAsReRead)
{
    const DeviceProcess requested = makeProcess(77, "a");
    DeviceProcess now = requested;
    // Load, memory and thread count change all the time and are not part of the identity, so they
    // do not make the process stale.
    now.cpuPercent = 42.0;
    now.residentBytes = 123;
    now.threadCount = 9;
    rereader.keepRunning(now);
    EXPECT_EQ(run(DeviceProcessActionRequest("a", {requested}, DeviceProcessActionMode::force, false)), 1);
    ASSERT_EQ(dispatched.size(), 1u);
    // The callback gets the fresh reading, not the copy stored in the request.
    EXPECT_EQ(dispatched[0].first, now);
}

TEST_F(DeviceProcessActionsFixture, DispatchFailureStopsAtOnceAndIsPassedOnUnchanged)
{
    // Not related to DeviceProcessActionError, so it shows that perform() lets foreign exceptions
    // through as they are.
    struct SignalFailure : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };
    const DeviceProcess a = makeProcess(77, "a");
    const DeviceProcess b = makeProcess(78, "b");
    const DeviceProcess c = makeProcess(79, "c");
    const DeviceProcessActionRequest request("abc", {a, b, c}, DeviceProcessActionMode::force, false);

    keepRunning({a, b, c});
    failWhenDispatching = [](const DeviceProcess &process) {
        if (process.pid == 78)
            throw DeviceProcessActionError::failed("无法结束进程 b。");
    };
    EXPECT_EQ(refusal(request), DeviceProcessActionError::failed("无法结束进程 b。"));
    // The first process was already dispatched and stays in the list. The second threw before it
    // was recorded, and the third was not reached.
    EXPECT_EQ(handedOver(), (Handed{{77, DeviceProcessOperation::forceTerminate}}));
    EXPECT_EQ(rereader.calls, (std::vector<std::int32_t>{77, 78, 79, 77, 78})) << "c is never re-read for dispatch";

    // Errors of other kinds are not translated either.
    dispatched.clear();
    failWhenDispatching = [](const DeviceProcess &process) {
        if (process.pid == 78)
            throw SignalFailure("EPERM");
    };
    EXPECT_THROW(run(request), SignalFailure);
    EXPECT_EQ(handedOver(), (Handed{{77, DeviceProcessOperation::forceTerminate}}));
}

// message() and what() must give the same text. It is fixed for each kind except failed, which
// carries the text it was made with.
TEST(DeviceProcessActionErrorTest, DescriptionsAndEquality)
{
    struct Row
    {
        DeviceProcessActionError error;
        DeviceProcessActionError::Kind kind;
        std::string description;
    };
    const Row rows[] = {
        {DeviceProcessActionError::failed("无法结束。"), DeviceProcessActionError::Kind::failed, "无法结束。"},
        {DeviceProcessActionError::protectedProcess(), DeviceProcessActionError::Kind::protectedProcess,
         "此进程属于系统、其他用户或 Quorvel 自身，不能在此结束。"},
        {DeviceProcessActionError::staleProcess(), DeviceProcessActionError::Kind::staleProcess,
         "进程已经退出或身份已变化，请重新选择。"},
        {DeviceProcessActionError::missingApplicationMain(), DeviceProcessActionError::Kind::missingApplicationMain,
         "应用主进程暂不可读，无法请求整个应用退出；可以展开后选择可操作的进程。"},
        {DeviceProcessActionError::invalidGroup(), DeviceProcessActionError::Kind::invalidGroup,
         "应用归属已变化，请重新选择。"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.error.kind(), row.kind);
        EXPECT_EQ(row.error.message(), row.description);
        EXPECT_STREQ(row.error.what(), row.description.c_str());
    }
    // Two failures are equal when their texts are, so kind alone does not decide.
    EXPECT_EQ(DeviceProcessActionError::failed("a"), DeviceProcessActionError::failed("a"));
    EXPECT_NE(DeviceProcessActionError::failed("a"), DeviceProcessActionError::failed("b"));
    EXPECT_NE(DeviceProcessActionError::staleProcess(), DeviceProcessActionError::invalidGroup());
}

// Each request gets its own id when it is made, so two with the same contents can still be told
// apart. The id belongs to the object and does not depend on its contents.
TEST(DeviceProcessActionRequestTest, StoresTheValuesWithAFreshId)
{
    const std::vector<DeviceProcess> processes{makeProcess(77, "a")};
    DeviceProcessActionRequest first("a", processes, DeviceProcessActionMode::quit, true);
    const DeviceProcessActionRequest second("a", processes, DeviceProcessActionMode::quit, true);
    EXPECT_EQ(first.name, "a");
    EXPECT_EQ(first.processes, processes);
    EXPECT_EQ(first.mode, DeviceProcessActionMode::quit);
    EXPECT_TRUE(first.wholeApplication);
    EXPECT_NE(first.id(), second.id());

    // The id is copied first, then mode and processes are changed, to show that editing a request
    // does not give it a new one.
    const Uuid id = first.id();
    first.mode = DeviceProcessActionMode::force;
    first.processes.clear();
    EXPECT_EQ(first.id(), id);
}

} // namespace DeviceProcessActionsTestCases
