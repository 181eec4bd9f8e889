// The native host as the browser sees it: a separate process speaking length-prefixed frames on real pipes, and
// the application's side of the mailbox as yet another process.

#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserJSON.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserMailbox.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeFrame.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserNativeProtocol.h"
#include "ZazovoruVoda/ServiceUsage/ProviderUsageBrowserProtocol.h"

#include "Support/ChildProcess.h"
#include "Support/ProviderUsageBrowserSamples.h"
#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::ChildProcess;
namespace fs = std::filesystem;

namespace ProviderUsageBrowserNativeHostProcessTestCases {

namespace {

// Exit statuses of the test host (see tests/Hosts/NativeMessagingTestHost.cpp).
constexpr int kEndedNormally = 0;
// Given for a command line the host will not serve. The statuses below it tell how a connection
// that was served came to its end.
constexpr int kRefusedCaller = 3;
constexpr int kTruncatedFrame = 11;
constexpr int kLengthRefused = 12;
constexpr int kMessageRefused = 14;
constexpr int kWriteFailed = 15;

// The same executable plays both parts: the browser's host, and with --application the
// application's side of the mailbox.
const std::string kHost = ZazovoruVodaTests::TestPaths::nativeHost();
const std::string kOrigin(ProviderUsageBrowserProtocol::allowedOrigin);
const std::string kPoll = R"({"version":1,"type":"poll"})";
const std::string kIdle(ProviderUsageBrowserNativeProtocol::idleReply);

// Uses the same header function as the host, so both sides agree on the byte order of the length.
std::string frame(std::string_view body)
{
    return ProviderUsageBrowserNativeFrame::header(static_cast<std::uint32_t>(body.size())) + std::string(body);
}

std::string lengthOnly(std::uint32_t length)
{
    return ProviderUsageBrowserNativeFrame::header(length);
}

/// The next reply frame's body, or none when the host closed its output or took too long.
std::optional<std::string> readReply(ChildProcess &host)
{
    // A short read means that no further whole reply is coming; an empty and a partial header are
    // treated alike.
    const std::string header = host.read(4);
    if (header.size() != 4)
        return std::nullopt;
    std::uint32_t length = 0;
    // Copies the bytes in the machine's own order, which is the order in which the header is
    // written.
    std::memcpy(&length, header.data(), 4);
    // Asks for exactly the announced bytes, so a following reply stays in the pipe for the next
    // call.
    std::string body = host.read(length);
    if (body.size() != length)
        return std::nullopt;
    return body;
}

// Text for failure messages, with the host's standard error, since the exit status alone rarely
// tells what went wrong in the other process.
std::string describe(const ChildProcess::Exit &exit, const ChildProcess &process)
{
    return "exited " + std::to_string(exit.exited) + " code " + std::to_string(exit.code) + " signal " +
           std::to_string(exit.signal) + " timed out " + std::to_string(exit.timedOut) + "\nstandard error:\n" +
           process.standardError();
}

class ProviderUsageBrowserNativeHostProcessTest : public testing::Test
{
protected:
    // The folder is only named here, not created. The host has to make the whole path, and the
    // refused callers are checked for not having done so.
    ProviderUsageBrowserNativeHostProcessTest() : folder(temporary / "Workbench/ProviderUsage/BrowserBridge") {}

    std::vector<std::string> hostArguments() const { return hostArguments(folder); }
    // Takes another mailbox for the test that keeps its files in memory. The directory must
    // directly follow its switch; the origin comes last.
    static std::vector<std::string> hostArguments(const fs::path &mailbox)
    {
        return {kHost, "--provider-usage-browser-host", "--provider-usage-browser-directory", mailbox.string(),
                kOrigin};
    }

    std::vector<std::string> application(const std::vector<std::string> &command) const
    {
        return application(command, folder);
    }
    // Puts the mailbox between the command's name and its arguments: {"churn", "150"} becomes the
    // executable, --application, churn, the mailbox, 150. The command must have at least one
    // element, since the first is taken without a check.
    static std::vector<std::string> application(const std::vector<std::string> &command, const fs::path &mailbox)
    {
        std::vector<std::string> arguments{kHost, "--application", command.front(), mailbox.string()};
        arguments.insert(arguments.end(), command.begin() + 1, command.end());
        return arguments;
    }

    void expectExit(ChildProcess &process, int code)
    {
        // Waits before describing, so that the message holds what the process wrote up to its end.
        // The code counts only together with a normal exit, so a process killed by a signal cannot
        // pass as status 0.
        const auto exit = process.wait();
        EXPECT_TRUE(exit.exited && exit.code == code) << "expected " << code << ", " << describe(exit, process);
    }

    // Declared before the folder, whose path is built from it.
    ZazovoruVodaTests::TemporaryFolder temporary;
    fs::path folder;
};

TEST_F(ProviderUsageBrowserNativeHostProcessTest, AnswersPollsOverRealPipesUntilTheBrowserClosesThePort)
{
    ChildProcess host(hostArguments());
    // Each reply is read before the next poll is written, so a host that held its replies back
    // until its input ended would fail here.
    for (int poll = 0; poll < 3; ++poll) {
        ASSERT_TRUE(host.write(frame(kPoll)));
        EXPECT_EQ(host.read(4 + kIdle.size()), frame(kIdle)) << poll;
    }
    // Closing the port is an ordinary end of input for the host, which then closes its output and
    // exits with 0.
    host.closeStdin();
    EXPECT_TRUE(host.outputEnded());
    expectExit(host, kEndedNormally);
    // Looked up from this process, through the files the host left behind.
    EXPECT_TRUE(ProviderUsageBrowserMailbox(folder).isHeartbeatFresh(Date::now()));
    // The folder that the host created is open to its owner alone.
    EXPECT_EQ(ZazovoruVodaTests::TemporaryFolder::mode(folder), 0700u);
}

TEST_F(ProviderUsageBrowserNativeHostProcessTest, ThreeFramesInOneWriteGetThreeRepliesInOrder)
{
    ChildProcess host(hostArguments());
    // The frames may reach the host in a single read, so it must find the borders between them
    // from the lengths.
    ASSERT_TRUE(host.write(frame(kPoll) + frame(kPoll) + frame(kPoll)));
    host.closeStdin();
    EXPECT_EQ(host.readToEnd(), frame(kIdle) + frame(kIdle) + frame(kIdle));
    expectExit(host, kEndedNormally);
}

// Input for a host process, the idle replies it may still give, and the status it must then exit
// with.
struct HostileCase
{
    const char *name;
    std::string input;
    /// Idle replies expected before the host ends.
    std::size_t replies;
    int exitCode;
};

void PrintTo(const HostileCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserHostileFrameTest : public ProviderUsageBrowserNativeHostProcessTest,
                                             public testing::WithParamInterface<HostileCase>
{
};

TEST_P(ProviderUsageBrowserHostileFrameTest, EndsTheConnectionCleanlyWithoutAReply)
{
    ChildProcess host(hostArguments());
    // The result is not checked: the host may refuse a frame after its header and exit before it
    // has taken the rest.
    host.write(GetParam().input);
    host.closeStdin();
    std::string expected;
    for (std::size_t i = 0; i < GetParam().replies; ++i)
        expected += frame(kIdle);
    // Reading to the end also shows that the host closes its output by itself and adds nothing
    // after the expected replies.
    EXPECT_EQ(host.readToEnd(), expected);
    expectExit(host, GetParam().exitCode);
    // A host built with a sanitizer can print a report and still exit with the expected status, so
    // its standard error is searched as well.
    EXPECT_EQ(host.standardError().find("Sanitizer"), std::string::npos) << host.standardError();
}

// A message of exactly the largest size, so the length check lets it through and the parser has to
// deal with the nesting. The head is 52 bytes long, which gives (16384 - 52 - 2) / 2 = 8165
// levels, and 52 + 2 * 8165 + 2 = 16384.
std::string deeplyNested()
{
    const std::string head = R"({"version":1,"type":"result","result":{"documentID":)";
    const std::size_t depth = (16384 - head.size() - 2) / 2;
    return head + std::string(depth, '[') + std::string(depth, ']') + "}}";
}

// A result for a request that is not in the mailbox is still a well-formed message: it gets the
// idle reply, and so does the poll after it, hence two replies and a normal end. The padding of
// largestBody is white space to JSON, so that frame is an ordinary poll. In oneByteTooLong all
// 16385 bytes are sent, so only the length can be the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserHostileFrameTest,
    testing::Values(
        HostileCase{"emptyInput", "", 0, kEndedNormally},
        HostileCase{"twoHeaderBytes", std::string("\x1b\0", 2), 0, kTruncatedFrame},
        HostileCase{"lengthThenEnd", frame(kPoll) + lengthOnly(27), 1, kTruncatedFrame},
        HostileCase{"truncatedBody", frame(kPoll) + lengthOnly(27) + kPoll.substr(0, 10), 1, kTruncatedFrame},
        HostileCase{"zeroLength", lengthOnly(0) + frame(kPoll), 0, kLengthRefused},
        HostileCase{"oneByteTooLong", lengthOnly(16385) + kPoll + std::string(16385 - kPoll.size(), ' '), 0,
                    kLengthRefused},
        HostileCase{"fourGigabytesAnnounced", lengthOnly(0xFFFFFFFF) + kPoll, 0, kLengthRefused},
        HostileCase{"bigEndianLength", std::string("\0\0\0\x1b", 4) + kPoll, 0, kLengthRefused},
        HostileCase{"largestBody", frame(kPoll + std::string(16384 - kPoll.size(), '\n')), 1, kEndedNormally},
        HostileCase{"notJSON", frame(kPoll) + frame("GET / HTTP/1.1") + frame(kPoll), 1, kMessageRefused},
        HostileCase{"invalidUtf8", frame("{\"version\":1,\"type\":\"p\xff\xfell\"}"), 0, kMessageRefused},
        HostileCase{"topLevelArray", frame("[" + kPoll + "]"), 0, kMessageRefused},
        HostileCase{"unknownType", frame(R"({"version":1,"type":"exec","command":"rm"})"), 0, kMessageRefused},
        HostileCase{"idleFromTheExtension", frame(kIdle), 0, kMessageRefused},
        HostileCase{"version2", frame(R"({"version":2,"type":"poll"})"), 0, kMessageRefused},
        HostileCase{"deeplyNested", frame(deeplyNested()), 0, kMessageRefused},
        HostileCase{"nulBytes", frame(std::string(64, '\0')), 0, kMessageRefused},
        HostileCase{"resultForAnUnknownRequest",
                    frame(Json{{"version", 1},
                               {"type", "result"},
                               {"result", ZazovoruVodaTests::ProviderUsageBrowserSamples::success(
                                              ZazovoruVodaTests::ProviderUsageBrowserSamples::request())
                                              .toJson()}}
                              .dump()) +
                        frame(kPoll),
                    2, kEndedNormally}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProviderUsageBrowserNativeHostProcessTest, RandomBytesNeverCrashTheHost)
{
    // A fixed seed makes the rounds repeat from run to run with the same standard library, so a
    // failing round can be tried again.
    std::mt19937 random(20260301);
    for (int round = 0; round < 12; ++round) {
        // A valid poll goes first, so each round has one reply that must arrive whatever the noise
        // behind it does.
        std::string input = frame(kPoll);
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 3000)(random);
        for (std::size_t i = 0; i < length; ++i)
            input.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random)));
        ChildProcess host(hostArguments());
        host.write(input);
        host.closeStdin();
        EXPECT_EQ(host.readToEnd().substr(0, 4 + kIdle.size()), frame(kIdle)) << round;
        const auto exit = host.wait();
        // Four random bytes form an acceptable length only about once in 262144 times (16384 of
        // 2^32), so most rounds end with a refused length. Fewer than 4 bytes of noise end as a
        // truncated frame, or normally when there are none.
        EXPECT_TRUE(exit.exited && (exit.code == kEndedNormally || exit.code == kTruncatedFrame ||
                                    exit.code == kLengthRefused || exit.code == kMessageRefused))
            << round << ": " << describe(exit, host);
    }
}

TEST_F(ProviderUsageBrowserNativeHostProcessTest, ABrowserThatStopsReadingEndsTheHostWithoutASignal)
{
    ChildProcess host(hostArguments());
    // Closed before the poll is sent. Otherwise the reply could still fit into the pipe, and the
    // host's write would succeed.
    host.closeStdout();
    ASSERT_TRUE(host.write(frame(kPoll)));
    host.closeStdin();
    expectExit(host, kWriteFailed);
}

struct CallerCase
{
    const char *name;
    // A function and not a list, because the table is built before any fixture exists and the
    // temporary folder's path is not known until then.
    std::function<std::vector<std::string>(const std::string &folder)> arguments;
};

void PrintTo(const CallerCase &row, std::ostream *os)
{
    *os << row.name;
}

class ProviderUsageBrowserRefusedCallerTest : public ProviderUsageBrowserNativeHostProcessTest,
                                              public testing::WithParamInterface<CallerCase>
{
};

TEST_P(ProviderUsageBrowserRefusedCallerTest, IsNotServedAndTheMailboxIsNotTouched)
{
    ChildProcess host(GetParam().arguments(folder.string()));
    // The host may already be gone, so a failed write is fine. The input stays open on purpose:
    // the host has to leave without waiting for it to end.
    host.write(frame(kPoll));
    EXPECT_EQ(host.readToEnd(), "");
    expectExit(host, kRefusedCaller);
    // Tests the topmost folder of the mailbox path, so even a partly created path is noticed.
    EXPECT_FALSE(fs::exists(temporary / "Workbench"));
}

const std::string kHostSwitch = "--provider-usage-browser-host";
const std::string kDirectorySwitch = "--provider-usage-browser-directory";
// Used to build an origin that differs from a complete one just by its missing final slash.
const std::string kIdentifier(ProviderUsageBrowserProtocol::extensionIdentifier);

// Each row departs in one point from the command line that works: the executable, the host switch,
// the directory switch with an absolute path, and the allowed origin once.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUsageBrowserRefusedCallerTest,
    testing::Values(
        CallerCase{"noOrigin",
                   [](const auto &f) {
                       return std::vector<std::string>{kHost, kHostSwitch, kDirectorySwitch, f};
                   }},
        CallerCase{"originTwice",
                   [](const auto &f) {
                       return std::vector<std::string>{kHost, kHostSwitch, kDirectorySwitch, f, kOrigin, kOrigin};
                   }},
        CallerCase{"otherExtension",
                   [](const auto &f) {
                       // Extension identifiers are 32 letters from a to p, so this origin is well
                       // formed and is refused for being a different one.
                       return std::vector<std::string>{kHost, kHostSwitch, kDirectorySwitch, f,
                                                       "chrome-extension://" + std::string(32, 'k') + "/"};
                   }},
        CallerCase{"originWithoutTrailingSlash",
                   [](const auto &f) {
                       return std::vector<std::string>{kHost, kHostSwitch, kDirectorySwitch, f,
                                                       "chrome-extension://" + kIdentifier};
                   }},
        CallerCase{"allowedPlusAnotherOrigin",
                   [](const auto &f) {
                       // Finding the allowed origin among the arguments is not enough when another
                       // one stands beside it.
                       return std::vector<std::string>{
                           kHost, kHostSwitch, kDirectorySwitch,
                           f,     kOrigin,     "chrome-extension://" + std::string(32, 'k') + "/"};
                   }},
        CallerCase{"relativeDirectory",
                   [](const auto &) {
                       return std::vector<std::string>{kHost, kHostSwitch, kDirectorySwitch, "Workbench/x", kOrigin};
                   }},
        CallerCase{"directorySwitchLast",
                   [](const auto &) {
                       // The switch has no value after it. The origin is present, so the missing
                       // directory is the only thing wrong.
                       return std::vector<std::string>{kHost, kHostSwitch, kOrigin, kDirectorySwitch};
                   }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ProviderUsageBrowserNativeHostProcessTest, ARequestTravelsFromTheApplicationThroughTheBrowserAndBack)
{
    const std::string sourceID = ZazovoruVodaTests::ProviderUsageBrowserSamples::sourceID().text();

    // The browser keeps the host polling, so the application sees it as present.
    ChildProcess host(hostArguments());
    ASSERT_TRUE(host.write(frame(kPoll)));
    // Once the reply is here the poll has been handled, so the next process can expect to find the
    // heartbeat.
    ASSERT_EQ(readReply(host), kIdle);
    ChildProcess presence(application({"fresh"}));
    EXPECT_EQ(presence.readToEnd(), "fresh\n");
    expectExit(presence, 0);

    ChildProcess enqueue(application({"enqueue", sourceID, "987654", "180"}));
    const std::string requestText = enqueue.readToEnd();
    expectExit(enqueue, 0);
    // The command prints the request as one line. The test needs it decoded, to compare it with
    // what the host offers and to build the answer.
    const auto request = ProviderUsageBrowserJSON::decodeRequest(requestText.substr(0, requestText.find('\n')));
    // Started before the answer exists, so it really has to wait while the polls below go on.
    ChildProcess awaiting(application({"await", ProviderUsageBrowserJSON::encode(request), "20"}));

    // The extension is offered the request on every poll until it answers.
    for (int poll = 0; poll < 2; ++poll) {
        // Offering a request does not take it out of the mailbox: the second poll must bring the
        // same one again.
        ASSERT_TRUE(host.write(frame(kPoll)));
        const auto reply = readReply(host);
        ASSERT_TRUE(reply);
        const Json json = Json::parse(*reply);
        ASSERT_EQ(json.at("type"), "request") << *reply;
        // Compares decoded values, so the order of the keys in the text does not matter.
        EXPECT_EQ(ProviderUsageBrowserJSON::decodeRequest(json.at("request").dump()), request);
    }

    const ProviderUsageBrowserResultMessage result(request, ProviderUsageBrowserResultStatus::success, Date::now(),
                                                   std::string("dash-7"), Uuid::random(), 50.0, 12.5, 37.5,
                                                   std::string("2026-04-01"));
    ASSERT_TRUE(host.write(frame(Json{{"version", 1}, {"type", "result"}, {"result", result.toJson()}}.dump())));
    // The reply to a result is the idle frame, not the request once more: it has been answered.
    EXPECT_EQ(readReply(host), kIdle);

    // Returns when the waiting process closes its output, so the result has been picked up before
    // the folder is looked at.
    const std::string answer = awaiting.readToEnd();
    expectExit(awaiting, 0);
    EXPECT_EQ(ProviderUsageBrowserJSON::decodeResult(answer.substr(0, answer.find('\n'))), result);

    ASSERT_TRUE(host.write(frame(kPoll)));
    EXPECT_EQ(readReply(host), kIdle);
    host.closeStdin();
    expectExit(host, kEndedNormally);
    // The request and its result are both gone, and no temporary file stayed behind; the heartbeat
    // is all that a finished exchange leaves.
    EXPECT_EQ(temporary.entries(folder), std::vector<std::string>{"heartbeat.json"});
}

TEST_F(ProviderUsageBrowserNativeHostProcessTest, HostsKilledMidWriteLeaveNothingThatStopsLaterPolls)
{
    // Lists the folder anew on each call, since the test asks once after the kills and again after
    // adding more files.
    const auto leftovers = [&] {
        std::vector<std::string> names;
        for (const auto &name : temporary.entries(folder))
            if (name.starts_with(".") && name.ends_with(".tmp"))
                names.push_back(name);
        return names;
    };

    // The browser ends its host whenever it likes. A poll spends most of its time writing the heartbeat, so many
    // of these kills land between a temporary file's creation and its rename.
    std::mt19937 random(20260417);
    std::string polls;
    // 400 frames of 31 bytes make 12400 bytes, which fit into a Linux pipe's usual buffer. The
    // write does not wait for the host, and the host has plenty to do when the kill comes.
    for (int i = 0; i < 400; ++i)
        polls += frame(kPoll);
    for (int round = 0; round < 40; ++round) {
        ChildProcess host(hostArguments());
        ASSERT_TRUE(host.write(frame(kPoll)));
        // Waits until the host has started and answered. Without this the short delay below would
        // mostly hit its start-up and not its writes.
        ASSERT_EQ(readReply(host), kIdle) << round;
        ASSERT_TRUE(host.write(polls));
        // A varying delay spreads the kills over different points of a poll's work.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        host.signal(SIGKILL);
        const auto exit = host.wait();
        // Makes sure that the kill ended the host, and that it had not already left by itself with
        // some other status.
        ASSERT_EQ(exit.signal, SIGKILL) << round << ": " << describe(exit, host);
    }
    const std::size_t killedMidWrite = leftovers().size();
    // Without a single real leftover the rest of the test would look only at files it had made
    // itself.
    ASSERT_GT(killedMidWrite, 0u) << "no kill landed inside a write";

    // Later the dead writers' files are old, and there are more of them than a listing holds.
    for (std::size_t i = killedMidWrite; i < ProviderUsageBrowserMailbox::kMaximumEntries + 12; ++i)
        temporary.write(folder / ("." + Uuid::random().text() + ".tmp"), "left by a killed writer");
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const timespec anHourAgo[2] = {{now.tv_sec - 3600, 0}, {now.tv_sec - 3600, 0}};
    // Lists again, so the planted files are included. Real or planted, they all end up with the
    // same mode and the same age.
    for (const auto &name : leftovers()) {
        ::chmod((folder / name).c_str(), 0600);
        // Sets both the access and the modification time, on the name itself even if it were a
        // symbolic link.
        ASSERT_EQ(::utimensat(AT_FDCWD, (folder / name).c_str(), anHourAgo, AT_SYMLINK_NOFOLLOW), 0);
    }

    ChildProcess host(hostArguments());
    for (int poll = 0; poll < 2; ++poll) {
        ASSERT_TRUE(host.write(frame(kPoll)));
        // The streamed text is evaluated only when the assertion fails, so waiting for the host
        // here does not hold up a passing run.
        ASSERT_EQ(readReply(host), kIdle) << "poll " << poll << " got no reply: " << describe(host.wait(), host);
    }
    host.closeStdin();
    expectExit(host, kEndedNormally);
    // Looked at after both polls, so the clearing need not be finished by the first one alone.
    EXPECT_EQ(temporary.entries(folder), std::vector<std::string>{"heartbeat.json"}) << killedMidWrite;
    // The number depends on timing and differs between runs, so it is kept in the test report.
    RecordProperty("killedMidWrite", static_cast<int>(killedMidWrite));
}

/// A mailbox folder in memory (/dev/shm) where the system has one, otherwise beside the others. Every write of the
/// mailbox is made durable (the file and its folder synchronised): on a disk those waits are nearly all of a run's
/// time, while what races is the file calls between them, which run the same on memory.
class MemoryMailbox
{
public:
    MemoryMailbox()
    {
        std::error_code error;
        fs::path parent("/dev/shm");
        // Creating an entry in a folder takes both write and search permission. The error code
        // overload makes a missing folder a plain "no" and not an exception.
        if (!fs::is_directory(parent, error) || ::access(parent.c_str(), W_OK | X_OK) != 0)
            parent = fs::temp_directory_path();
        std::string pattern = (parent / "quorvel-test-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a string it can change, and that
        // string then holds the real path.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_root = pattern;
    }
    // The destructor removes the folder, so a copy would delete it while the other object still
    // uses it.
    MemoryMailbox(const MemoryMailbox &) = delete;
    MemoryMailbox &operator=(const MemoryMailbox &) = delete;
    ~MemoryMailbox()
    {
        // Errors are dropped, since an exception leaving a destructor would end the test program.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    // Just a path below the new folder; nothing creates it here.
    fs::path folder() const { return m_root / "Workbench/ProviderUsage/BrowserBridge"; }

private:
    fs::path m_root;
};

TEST_F(ProviderUsageBrowserNativeHostProcessTest, PollsSeeOnlyWholeFilesWhileTheApplicationWrites)
{
    constexpr int kRounds = 150;
    // Declared before the processes, so it is destroyed after them and the files do not go while
    // those objects still exist.
    const MemoryMailbox mailbox;
    ChildProcess host(hostArguments(mailbox.folder()));
    // Shows that the host is up and the mailbox usable before the application starts to write into
    // it.
    ASSERT_TRUE(host.write(frame(kPoll)));
    ASSERT_EQ(readReply(host), kIdle);

    // The browser polls for as long as the application enqueues and withdraws, so that each of its requests is
    // written, renamed and removed between the host's listings, opens and reads, from the first to the last.
    ChildProcess churn(application({"churn", std::to_string(kRounds)}, mailbox.folder()));
    // A wedged application fails the test by the number of polls it was given, not by a clock: a run takes about
    // one and a half polls a round, so a hundred a round can only mean the application never finishes.
    const int pollLimit = 100 * kRounds;
    std::string churned;
    int polls = 0;
    int offered = 0;
    // The application prints one line when it has finished its rounds, so the newline is the sign
    // to stop polling.
    while (churned.find('\n') == std::string::npos) {
        // The limit is 15000 polls, against about 225 for 150 rounds. On failure the message waits
        // for the application, to show how it ended.
        ASSERT_LT(polls, pollLimit) << "the application never finished, " << polls
                                    << " polls: " << describe(churn.wait(), churn);
        ASSERT_TRUE(host.write(frame(kPoll))) << polls;
        const auto reply = readReply(host);
        // A missing reply means that the host fell over something it met in the mailbox, so the
        // message gives its exit status and its standard error.
        ASSERT_TRUE(reply) << "host ended at poll " << polls << ": " << describe(host.wait(), host);
        ++polls;
        // Takes what is there without waiting, since a pause here would thin out the polls. The
        // line may arrive in pieces, so they are joined.
        churned += churn.read(64, std::chrono::milliseconds(0));
        // The poll fell between two requests, which is as good an outcome as being offered one.
        if (*reply == kIdle)
            continue;
        const Json json = Json::parse(*reply);
        ASSERT_EQ(json.at("type"), "request");
        // A file read half-written would not decode into a valid request, so each offer also shows
        // that the host read a whole one.
        EXPECT_TRUE(ProviderUsageBrowserJSON::decodeRequest(json.at("request").dump()).isValid(Date::now()));
        ++offered;
    }
    // The loop may stop before the output has ended. Joined with the rest it must be exactly "150"
    // and a newline, so all the rounds were done and nothing else was printed.
    EXPECT_EQ(churned + churn.readToEnd(), std::to_string(kRounds) + "\n");
    expectExit(churn, 0);
    host.closeStdin();
    expectExit(host, kEndedNormally);
    RecordProperty("polls", polls);
    // Recorded but not checked, because how many polls meet a waiting request depends on how the
    // two processes are scheduled.
    RecordProperty("offered", offered);
}

} // namespace

} // namespace ProviderUsageBrowserNativeHostProcessTestCases
