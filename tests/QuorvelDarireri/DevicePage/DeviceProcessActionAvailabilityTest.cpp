// What a row of the process explorer may do, and the note it shows when it may do less than both actions.
#include "QuorvelDarireri/DevicePage/DeviceProcessActionAvailability.h"

#include <gtest/gtest.h>

using namespace QuorvelDarireri;
using ZazovoruVoda::DeviceProcess;
using ZazovoruVoda::DeviceProcessApplication;

namespace DeviceProcessActionAvailabilityTestCases {

namespace {

// The default user of the cases: `member` makes it the owner of the processes it builds, so the
// ownership rule passes unless a case changes the owner or the user.
constexpr std::uint32_t kUser = 501;
// No other process here has this pid, so only a case that asks for it runs into the rule about the
// program's own process.
constexpr std::int32_t kOwnPID = 99;
// kMain runs the application's own executable and kHelper a different one. The cases count a group
// as having its main process only when kMain is in it.
const DeviceProcessApplication kApp{"/usr/share/applications/editor.desktop", "editor", "Editor", "/opt/editor/editor"};

// Builds a process that meets every condition for both actions, so a case shows the effect of the
// one thing it changes. Passing `std::nullopt` for the path stands for a process whose executable
// can't be read.
DeviceProcess member(std::int32_t pid, std::optional<std::string> path = "/opt/editor/helper")
{
    DeviceProcess process;
    process.pid = pid;
    process.name = "editor " + std::to_string(pid);
    process.executablePath = std::move(path);
    // Any value but 0 would do: the table treats a start time of 0 as unknown, which blocks both
    // actions.
    process.startedMicroseconds = 10;
    process.ownerUID = kUser;
    process.application = kApp;
    return process;
}

// Takes the process by value and returns the changed copy, so the shared kHelper stays intact for
// the other cases.
DeviceProcess with(DeviceProcess process, const std::function<void(DeviceProcess &)> &change)
{
    change(process);
    return process;
}

// Must stay below kApp: `member` copies kApp, and the globals of one source file are initialized
// in the order they are written.
const DeviceProcess kMain = member(21, "/opt/editor/editor");
const DeviceProcess kHelper = member(22);

} // namespace

// Runs each case through `decide` and compares both permissions and the note. Reasons are compared
// as whole strings, so their wording, order and line breaks count too.
TEST(DeviceProcessActionAvailabilityTest, RowsOfferWhatTheirProcessesAllow)
{
    struct Case
    {
        const char *name;
        std::vector<DeviceProcess> processes;
        // Changes the outcome for the same process: kHelper alone allows both actions as a single
        // row, but only force when it stands for the whole application.
        bool wholeApplication;
        // Holds the path of an executable in the cases that set it, despite the name.
        std::optional<std::string> ownBundlePath;
        std::uint32_t user;
        bool canQuit;
        bool canForce;
        // Empty means no note is expected at all. Otherwise it is "只读" when neither action is
        // allowed and "受限" when exactly one is.
        std::string badge;
        std::string reason;
    };
    const std::string system = "系统服务受保护，避免影响系统的正常运行。";
    const std::string own = "Quorvel 及其辅助进程由应用自身管理。";
    const std::string unverifiable = "当前无法完整核验进程身份，暂不允许结束。";
    const std::string missingMain = "暂未读到应用主进程，无法请求整个应用正常退出；可展开后查看各进程。";
    // Reasons add up without repeats. In the group of pids 24, 25 and 26, two processes lack a
    // path, one lies below /usr/sbin and none is the main process, so three lines are expected:
    // unverifiable once, then system, then missingMain.
    const Case cases[] = {
        {"verified group", {kMain, kHelper}, true, std::nullopt, kUser, true, true, "", ""},
        {"verified single process", {kHelper}, false, std::nullopt, kUser, true, true, "", ""},
        {"pid 1",
         {with(kHelper, [](auto &p) { p.pid = 1; })},
         false,
         std::nullopt,
         kUser,
         false,
         false,
         "只读",
         system},
        {"below /usr/sbin", {member(23, "/usr/sbin/cron")}, false, std::nullopt, kUser, false, false, "只读", system},
        {"below /sbin", {member(23, "/sbin/agetty")}, false, std::nullopt, kUser, false, false, "只读", system},
        {"below /usr/lib/systemd",
         {member(23, "/usr/lib/systemd/systemd-logind")},
         false,
         std::nullopt,
         kUser,
         false,
         false,
         "只读",
         system},
        {"a path that only contains /usr/sbin further in",
         {member(23, "/opt/usr/sbin/tool")},
         false,
         std::nullopt,
         kUser,
         true,
         true,
         "",
         ""},
        {"kernel thread without executable",
         {member(24, std::nullopt)},
         false,
         std::nullopt,
         kUser,
         false,
         false,
         "只读",
         unverifiable},
        {"other user",
         {with(kHelper, [](auto &p) { p.ownerUID = 502; })},
         false,
         std::nullopt,
         kUser,
         false,
         false,
         "只读",
         "此进程属于其他用户，不能在此结束。"},
        {"this program", {member(kOwnPID)}, false, std::nullopt, kUser, false, false, "只读", own},
        {"start time unknown",
         {with(kHelper, [](auto &p) { p.startedMicroseconds = 0; })},
         false,
         std::nullopt,
         kUser,
         false,
         false,
         "只读",
         unverifiable},
        {"running as root",
         {with(kHelper, [](auto &p) { p.ownerUID = 0; })},
         false,
         std::nullopt,
         0,
         false,
         false,
         "只读",
         unverifiable},
        {"group with an unverifiable member",
         {kMain, member(27, std::nullopt)},
         true,
         std::nullopt,
         kUser,
         true,
         false,
         "受限",
         unverifiable},
        {"group without its main process", {kHelper}, true, std::nullopt, kUser, false, true, "受限", missingMain},
        // The program names itself by its executable: its entry starts it, and its helpers re-run it.
        {"this program's own application",
         {kMain, kHelper},
         true,
         kApp.executablePath,
         kUser,
         false,
         false,
         "只读",
         own},
        {"a helper that runs this program's executable, with no application of its own",
         {with(member(28, "/opt/quorvel/quorvel"), [](auto &p) { p.application.reset(); })},
         false,
         "/opt/quorvel/quorvel",
         kUser,
         false,
         false,
         "只读",
         own},
        {"an ordinary process while this program knows its executable",
         {kHelper},
         false,
         "/opt/quorvel/quorvel",
         kUser,
         true,
         true,
         "",
         ""},
        {"group failing twice for one reason and without main",
         {member(24, std::nullopt), member(25, std::nullopt), member(26, "/usr/sbin/x")},
         true,
         std::nullopt,
         kUser,
         false,
         false,
         "只读",
         unverifiable + "\n" + system + "\n" + missingMain},
        {"a vanished selection",
         {},
         true,
         std::nullopt,
         kUser,
         false,
         false,
         "只读",
         "此进程已不在当前读数中，请重新选择。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto availability = DeviceProcessActionAvailability::decide("Editor", c.processes, c.wholeApplication,
                                                                          c.user, kOwnPID, c.ownBundlePath);
        EXPECT_EQ(availability.canQuit, c.canQuit);
        EXPECT_EQ(availability.canForce, c.canForce);
        if (c.badge.empty()) {
            EXPECT_FALSE(availability.protection);
            // With no note there is nothing to dereference, so the checks below are skipped.
            continue;
        }
        // A failure here leaves the whole test, not just this case, which keeps the lines below
        // from reading an empty optional.
        ASSERT_TRUE(availability.protection);
        EXPECT_EQ(availability.protection->name, "Editor");
        EXPECT_EQ(availability.protection->badge, c.badge);
        EXPECT_EQ(availability.protection->reason, c.reason);
        // Only presence is checked here; the wording is covered by GuidanceFollowsWhatIsLeft.
        EXPECT_FALSE(availability.protection->guidance.empty());
    }
}

TEST(DeviceProcessActionAvailabilityTest, GuidanceFollowsWhatIsLeft)
{
    // The main process is verified but pid 27 has no path, so quit remains and force does not.
    const auto restricted = DeviceProcessActionAvailability::decide("Editor", {kMain, member(27, std::nullopt)}, true,
                                                                    kUser, kOwnPID, std::nullopt);
    ASSERT_TRUE(restricted.protection);
    EXPECT_NE(restricted.protection->guidance.find("主进程正常退出"), std::string::npos);
    // The opposite restriction: without kMain in the group, force remains and quit does not.
    const auto forceOnly =
        DeviceProcessActionAvailability::decide("Editor", {kHelper}, true, kUser, kOwnPID, std::nullopt);
    ASSERT_TRUE(forceOnly.protection);
    EXPECT_EQ(forceOnly.protection->guidance, "仍可查看详情。强制结束需要单独确认，不会自动作为正常退出的替代操作。");
    // The program's own pid leaves neither action, so the guidance offers only the details.
    const auto readOnly =
        DeviceProcessActionAvailability::decide("Editor", {member(kOwnPID)}, false, kUser, kOwnPID, std::nullopt);
    ASSERT_TRUE(readOnly.protection);
    EXPECT_EQ(readOnly.protection->guidance, "你仍可查看进程详情；此处不会执行退出或强制结束。");
}

} // namespace DeviceProcessActionAvailabilityTestCases
