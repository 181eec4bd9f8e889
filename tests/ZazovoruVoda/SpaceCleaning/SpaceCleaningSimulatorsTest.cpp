#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSimulators.h"

#include "ZazovoruVoda/Fixtures/BinaryPropertyListBuilder.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemFailure.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningFilesystemHelpers.h"
#include "ZazovoruVoda/SpaceCleaning/SpaceCleaningSha256.h"

#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <limits>
#include <thread>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::BinaryPropertyListBuilder;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace SpaceCleaningSimulatorsTestCases {

namespace {

constexpr const char *kUdidLower = "6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b";
constexpr const char *kUdidUpper = "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B";

std::string description(const std::string &entries, const std::string &udid = kUdidUpper)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>UDID</key><string>" +
           udid +
           "</string>"
           "<key>runtime</key><string>com.apple.CoreSimulator.SimRuntime.iOS-17-2</string>"
           "<key>deviceType</key><string>com.apple.CoreSimulator.SimDeviceType.iPhone-15</string>" +
           entries + "</dict></plist>\n";
}

const std::string kNamedShutdown = "<key>name</key><string>iPhone 15</string><key>state</key><integer>1</integer>";

std::string failureMessage(const std::function<void()> &action)
{
    try {
        action();
    } catch (const SpaceCleaningFilesystem::Failure &failure) {
        return failure.message();
    }
    return "(no failure)";
}

/// A fake simulator tool: a shell script at DEVELOPER_DIR/usr/bin/simctl that records its arguments.
struct FakeTool
{
    TemporaryFolder folder;
    std::map<std::string, std::string> environment;
    fs::path developer;

    explicit FakeTool(const std::string &body, bool executable = true)
    {
        developer = folder / "Xcode-beta.app" / "Contents" / "Developer";
        const auto tool =
            folder.write(developer / "usr/bin/simctl", "#!/bin/sh\n"
                                                       "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                                                       "echo $$ > \"$(dirname \"$0\")/pid\"\n" +
                                                           body);
        ::chmod(tool.c_str(), executable ? 0755 : 0644);
        environment["DEVELOPER_DIR"] = (folder / "Xcode-beta.app").string();
    }
    std::string arguments() const { return TemporaryFolder::read(developer / "usr/bin/arguments"); }
    bool ran() const { return fs::exists(developer / "usr/bin/arguments"); }
};

} // namespace

TEST(SpaceCleaningSimulatorsTest, DeviceDescriptionRules)
{
    BinaryPropertyListBuilder nonFinite;
    {
        const auto k = [&](const char *text) { return nonFinite.ascii(text); };
        std::vector<std::pair<std::size_t, std::size_t>> entries = {
            {k("UDID"), k(kUdidUpper)},
            {k("name"), k("Pad")},
            {k("runtime"), k("com.apple.CoreSimulator.SimRuntime.iOS-17-2")},
            {k("deviceType"), k("iPad")},
            {k("state"), nonFinite.integer(3)},
            {k("lastUsedAt"), nonFinite.date(std::numeric_limits<double>::quiet_NaN())},
            {k("lastBootedAt"), nonFinite.date(1e300)},
        };
        nonFinite.dictionary(entries);
    }
    const std::string nonFiniteBytes = nonFinite.build(nonFinite.nextIndex() - 1);

    struct Row
    {
        const char *label;
        std::string bytes;
        bool accepted;
        std::optional<double> lastUsedSince2001 = std::nullopt;
        std::int64_t state = 1;
    };
    const Row rows[] = {
        {"plain shut-down device", description(kNamedShutdown), true},
        {"lower-case UDID in the description", description(kNamedShutdown, kUdidLower), true},
        {"UDID of another device", description(kNamedShutdown, "00000000-0000-4000-8000-000000000000"), false},
        {"marked deleted", description(kNamedShutdown + "<key>isDeleted</key><true/>"), false},
        {"deleted mark written as text", description(kNamedShutdown + "<key>isDeleted</key><string>true</string>"),
         true},
        {"deleted mark false", description(kNamedShutdown + "<key>isDeleted</key><false/>"), true},
        {"empty name", description("<key>name</key><string></string><key>state</key><integer>1</integer>"), false},
        {"name that is a number",
         description("<key>name</key><integer>5</integer><key>state</key><integer>1</integer>"), false},
        {"no state", description("<key>name</key><string>iPhone</string>"), false},
        {"state as text", description("<key>name</key><string>iPhone</string><key>state</key><string>1</string>"),
         false},
        {"state as a real", description("<key>name</key><string>iPhone</string><key>state</key><real>3.7</real>"), true,
         std::nullopt, 3},
        {"state as an infinite real",
         description("<key>name</key><string>iPhone</string><key>state</key><real>inf</real>"), false},
        {"last boot only", description(kNamedShutdown + "<key>lastBootedAt</key><date>2001-01-01T00:01:40Z</date>"),
         true, 100.0},
        {"last use preferred to last boot",
         description(kNamedShutdown + "<key>lastBootedAt</key><date>2001-01-01T00:01:40Z</date>"
                                      "<key>lastUsedAt</key><date>2001-01-01T00:00:10Z</date>"),
         true, 10.0},
        {"last use of the wrong type and no last boot",
         description(kNamedShutdown + "<key>lastUsedAt</key><string>yesterday</string>"), true},
        {"dates that are not finite or absurdly far", nonFiniteBytes, true, std::nullopt, 3},
        {"array at the root", "<plist version=\"1.0\"><array/></plist>", false},
        {"not a property list", "UDID=" + std::string(kUdidUpper), false},
    };
    for (const auto &row : rows) {
        const auto device = SpaceCleaningSimulators::deviceFromDescription(row.bytes, kUdidLower);
        ASSERT_EQ(device.has_value(), row.accepted) << row.label;
        if (!device)
            continue;
        EXPECT_EQ(device->udid, kUdidUpper) << row.label;
        EXPECT_EQ(device->state, row.state) << row.label;
        EXPECT_EQ(device->lastUsedAt.has_value(), row.lastUsedSince2001.has_value()) << row.label;
        if (device->lastUsedAt && row.lastUsedSince2001) {
            EXPECT_EQ(device->lastUsedAt->secondsSinceReferenceDate, *row.lastUsedSince2001) << row.label;
        }
    }
}

TEST(SpaceCleaningSimulatorsTest, DeviceFolderIsReadSafely)
{
    TemporaryFolder home;
    const auto folderOf = [&](const std::string &name) {
        return SpaceCleaningURL::fileURL((home / name).string(), true);
    };

    // A binary description written by Python's plistlib, in a folder named in lower case.
    const std::string binary =
        TemporaryFolder::read(ZazovoruVodaTests::TestPaths::sourceDirectory() +
                              "/tests/ZazovoruVoda/SpaceCleaning/fixtures/plist/device-binary.plist");
    const auto plist = home.write(std::string(kUdidLower) + "/device.plist", binary);
    const timespec times[2] = {{1'700'000'000, 250'000'000}, {1'700'000'000, 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, plist.c_str(), times, 0), 0);
    const auto record = SpaceCleaningSimulators::deviceRecord(folderOf(kUdidLower));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->device.udid, kUdidUpper);
    EXPECT_EQ(record->device.name, "iPhone 15 测试");
    EXPECT_EQ(record->device.deviceType, "com.apple.CoreSimulator.SimDeviceType.iPhone-15");
    ASSERT_TRUE(record->device.lastUsedAt.has_value());
    EXPECT_DOUBLE_EQ(record->device.lastUsedAt->unixSeconds(), 1704164645.0);
    EXPECT_DOUBLE_EQ(record->date.unixSeconds(), 1'700'000'000.25);
    EXPECT_EQ(SpaceCleaningSimulators::device(folderOf(kUdidLower)), record->device);

    const std::string valid = description(kNamedShutdown);
    const auto padded = [&](std::size_t size) {
        std::string bytes = valid;
        bytes.insert(bytes.size() - 1, size - bytes.size(), ' ');
        return bytes;
    };
    const std::string atLimit = "11111111-1111-4111-8111-111111111111";
    home.write(atLimit + "/device.plist", padded(65'536).replace(valid.find(kUdidUpper), 36, atLimit));
    EXPECT_TRUE(SpaceCleaningSimulators::deviceRecord(folderOf(atLimit)).has_value()) << "65,536 bytes";

    struct Row
    {
        const char *label;
        std::function<std::string()> make;
    };
    const Row rows[] = {
        {"empty description",
         [&] {
             const std::string name = "22222222-2222-4222-8222-222222222222";
             home.write(name + "/device.plist", "");
             return name;
         }},
        {"description of 65,537 bytes",
         [&] {
             const std::string name = "33333333-3333-4333-8333-333333333333";
             home.write(name + "/device.plist", padded(65'537).replace(valid.find(kUdidUpper), 36, name));
             return name;
         }},
        {"description that is a symbolic link",
         [&] {
             const std::string name = "44444444-4444-4444-8444-444444444444";
             const auto target = home.write("elsewhere.plist", description(kNamedShutdown, name));
             fs::create_directories(home / name);
             fs::create_symlink(target, home / name / "device.plist");
             return name;
         }},
        {"description that is a FIFO",
         [&] {
             const std::string name = "55555555-5555-4555-8555-555555555555";
             fs::create_directories(home / name);
             ::mkfifo((home / name / "device.plist").c_str(), 0600);
             return name;
         }},
        {"description that is a folder",
         [&] {
             const std::string name = "66666666-6666-4666-8666-666666666666";
             fs::create_directories(home / name / "device.plist");
             return name;
         }},
        {"folder not named by a UUID",
         [&] {
             home.write("Devices-backup/device.plist", valid);
             return std::string("Devices-backup");
         }},
        {"no description",
         [&] {
             const std::string name = "77777777-7777-4777-8777-777777777777";
             fs::create_directories(home / name);
             return name;
         }},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SpaceCleaningSimulators::deviceRecord(folderOf(row.make())), std::nullopt) << row.label;
}

TEST(SpaceCleaningSimulatorsTest, IdentifiersAndReferencesInArguments)
{
    EXPECT_EQ(
        SpaceCleaningSimulators::identifiers(
            "xx6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b,6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4C"),
        (std::vector<std::string>{"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B", "6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4C"}));
    EXPECT_TRUE(SpaceCleaningSimulators::identifiers("6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4").empty());
    EXPECT_TRUE(SpaceCleaningSimulators::identifiers("6f1c2a3b-4d5e-4f60-8a7b_9c0d1e2f3a4b").empty());

    using Set = std::set<std::string>;
    struct Row
    {
        const char *label;
        std::string executable;
        std::vector<std::string> arguments;
        Set expected;
    };
    const Row rows[] = {
        {"xcodebuild destination",
         "/usr/bin/xcodebuild",
         {"xcodebuild", "test", "-destination", "platform=iOS Simulator,name=iPhone 15"},
         {"name=iPhone 15"}},
        {"destination with blanks and empty segments",
         "xcodebuild",
         {"xcodebuild", "-destination", "platform=iOS Simulator,, name=\tiPad Air ,OS=17.2"},
         {"name=iPad Air"}},
        {"identifier embedded after other characters",
         "tool",
         {"tool", "--device=id:6f1c2a3b-4d5e-4f60-8a7b-9c0d1e2f3a4b"},
         {"6F1C2A3B-4D5E-4F60-8A7B-9C0D1E2F3A4B"}},
        {"simctl through xcrun",
         "/usr/bin/xcrun",
         {"xcrun", "simctl", "boot", "My Phone"},
         {"name=boot", "name=My Phone"}},
        {"simctl itself",
         "/Applications/Xcode.app/Contents/Developer/usr/bin/simctl",
         {"/Applications/Xcode.app/Contents/Developer/usr/bin/simctl", "shutdown", "-v"},
         {"name=shutdown"}},
        {"simctl path argument", "xcrun", {"xcrun", "/opt/dev/usr/bin/simctl", "-x", "erase"}, {"name=erase"}},
        {"nothing about simulators", "/bin/ls", {"ls", "-l", "/tmp"}, {}},
        {"line break inside a destination name is kept",
         "xcodebuild",
         {"xcodebuild", "-destination", "name=Two\nLines"},
         {"name=Two\nLines"}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SpaceCleaningSimulators::references(row.executable, row.arguments), row.expected) << row.label;
}

TEST(SpaceCleaningSimulatorsTest, ProofHashesTheDescriptionAndFolder)
{
    SpaceCleaningSimulatorDevice device;
    device.udid = kUdidUpper;
    device.name = "iPhone 15";
    device.runtime = "com.apple.CoreSimulator.SimRuntime.iOS-17-2";
    device.deviceType = "iPhone-15";
    device.state = 1;
    SpaceCleaningFileIdentity identity;
    identity.device = 2049;
    identity.inode = 99;
    identity.mode = 040755;

    const auto expectedDigest = [&](const std::string &lastUsed) {
        const std::string text = "quorvel-simulator-1\n" + std::string(kUdidUpper) +
                                 "\niPhone 15\ncom.apple.CoreSimulator.SimRuntime.iOS-17-2\niPhone-15\n1\n" + lastUsed +
                                 "\n2049:99";
        return SpaceCleaningFilesystem::hexDigest(SpaceCleaningSha256::digest(text));
    };
    const struct
    {
        const char *label;
        std::optional<double> unixSeconds;
        std::string text;
    } rows[] = {
        {"never used", std::nullopt, "-"},
        {"whole seconds", 1'700'000'000.0, "1700000000.0"},
        {"fraction", 1'700'000'000.25, "1700000000.25"},
        {"before 1970", -12.5, "-12.5"},
    };
    for (const auto &row : rows) {
        device.lastUsedAt = row.unixSeconds ? std::optional(Date::fromUnixSeconds(*row.unixSeconds)) : std::nullopt;
        const auto proof = SpaceCleaningSimulators::proof(device, identity, 123);
        EXPECT_EQ(proof.sha256, expectedDigest(row.text)) << row.label;
        EXPECT_EQ(proof.entryCount, 1) << row.label;
        EXPECT_EQ(proof.logicalBytes, 123u) << row.label;
        EXPECT_EQ(proof.rootIdentity, identity) << row.label;
        EXPECT_EQ(proof.metadataOnly, std::nullopt) << row.label;
        EXPECT_TRUE(proof.isValid()) << row.label;
    }
}

TEST(SpaceCleaningSimulatorsTest, ToolLookup)
{
    const FakeTool tool("exit 0\n");
    const auto found = SpaceCleaningSimulators::toolURL(tool.environment);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path(), (tool.developer / "usr/bin/simctl").string());

    auto direct = tool.environment;
    direct["DEVELOPER_DIR"] = tool.developer.string();
    EXPECT_EQ(SpaceCleaningSimulators::toolURL(direct), found) << "a developer folder named directly";

    const FakeTool notExecutable("exit 0\n", false);
    EXPECT_EQ(SpaceCleaningSimulators::toolURL(notExecutable.environment), std::nullopt);
    EXPECT_EQ(SpaceCleaningSimulators::toolURL({{"DEVELOPER_DIR", "relative/Xcode.app"}}), std::nullopt);
    // This machine has no developer tools installed at the designed places.
    EXPECT_EQ(SpaceCleaningSimulators::toolURL({}), std::nullopt);
}

TEST(SpaceCleaningSimulatorsTest, DeletionThroughTheTool)
{
    const FakeTool succeeding("exit 0\n");
    EXPECT_NO_THROW(SpaceCleaningSimulators::deleteWithXcode(kUdidLower, 10, succeeding.environment));
    EXPECT_EQ(succeeding.arguments(), std::string("delete\n") + kUdidLower + "\n") << "the UDID is passed unchanged";

    struct Row
    {
        const char *label;
        std::string body;
        std::string udid;
        double timeout;
        std::string message;
        bool runs;
    };
    const Row rows[] = {
        {"exit status with a message", "printf '\\n\\r\\nError: device is busy\\nsecond line\\n' >&2\nexit 2\n",
         kUdidUpper, 10, "simctl 未能删除模拟器（退出码 2）：Error: device is busy", true},
        {"exit status without a message", "exit 2\n", kUdidUpper, 10, "simctl 未能删除模拟器（退出码 2）", true},
        {"ended by a signal", "kill -9 $$\n", kUdidUpper, 10, "simctl 未能删除模拟器（被信号 9 终止）", true},
        {"invalid UDID", "exit 0\n", "not-a-udid", 10, "模拟器标识无效，未删除。", false},
        {"still running at the deadline", "exec sleep 30\n", kUdidUpper, 0.3, "simctl 删除超时，结果未确认。", true},
    };
    for (const auto &row : rows) {
        const FakeTool tool(row.body);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(
            failureMessage([&] { SpaceCleaningSimulators::deleteWithXcode(row.udid, row.timeout, tool.environment); }),
            row.message)
            << row.label;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8)) << row.label;
        EXPECT_EQ(tool.ran(), row.runs) << row.label;
        if (row.runs) {
            // Nothing is left running once the call returns.
            const pid_t pid = std::stoi(TemporaryFolder::read(tool.developer / "usr/bin/pid"));
            EXPECT_NE(::kill(pid, 0), 0) << row.label;
        }
    }

    EXPECT_EQ(failureMessage([] { SpaceCleaningSimulators::deleteWithXcode(kUdidUpper, 1, {}); }),
              "未找到 Xcode 的模拟器工具（simctl），未删除。");
}

namespace {

struct SizeCount
{
    SpaceCleaningSimulators::Size size;
    bool result = false;
    std::int64_t reported = 0;
};

SizeCount count(const fs::path &folder, std::int64_t limit, bool stopped = false)
{
    SpaceCleaningSimulators::Progress progress;
    progress.stopped = stopped;
    SizeCount out;
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat status
    {
    };
    ::fstat(descriptor, &status);
    std::int64_t lastReported = 0;
    std::unordered_set<std::uint64_t> seen;
    out.result = SpaceCleaningSimulators::measureDirectory(descriptor, 0, out.size, lastReported, progress, limit,
                                                           status.st_dev, seen);
    ::close(descriptor);
    out.reported = progress.total();
    return out;
}

std::uint64_t allocated(const fs::path &path)
{
    struct stat status
    {
    };
    ::lstat(path.c_str(), &status);
    return static_cast<std::uint64_t>(status.st_blocks) * 512;
}

} // namespace

TEST(SpaceCleaningSimulatorsTest, SizeCountOfADeviceFolder)
{
    TemporaryFolder device;
    const auto a = device.write("data/a.bin", std::string(10'000, 'a'));
    device.write("data/Library/b.txt", std::string(300, 'b'));
    fs::create_hard_link(a, device / "data/a-link.bin");
    fs::create_symlink("/etc/passwd", device / "data/link");
    fs::create_directory_symlink("/usr", device / "data/usr-link");
    ::mkfifo((device / "data/pipe").c_str(), 0600);

    const auto whole = count(device.path(), 1000);
    EXPECT_TRUE(whole.result);
    EXPECT_TRUE(whole.size.complete);
    // data, a.bin, Library, b.txt, a-link.bin, link, usr-link, pipe
    EXPECT_EQ(whole.size.entries, 8);
    EXPECT_EQ(whole.size.logical, 20'300u) << "a hard-linked file's logical size counts per link";
    EXPECT_EQ(whole.size.allocated, allocated(a) + allocated(device / "data/Library/b.txt"))
        << "its allocation counts once; links are never followed";

    const auto limited = count(device.path(), 5);
    EXPECT_FALSE(limited.result);
    EXPECT_FALSE(limited.size.complete);

    TemporaryFolder deep;
    fs::path path = deep.path();
    for (int level = 0; level < 129; ++level)
        path /= "d";
    fs::create_directories(path);
    const auto tooDeep = count(deep.path(), 1000);
    EXPECT_FALSE(tooDeep.result);
    EXPECT_FALSE(tooDeep.size.complete);
    TemporaryFolder atLimit;
    path = atLimit.path();
    for (int level = 0; level < 128; ++level)
        path /= "d";
    fs::create_directories(path);
    EXPECT_TRUE(count(atLimit.path(), 1000).size.complete) << "folders down to depth 128 are entered";
}

TEST(SpaceCleaningSimulatorsTest, SizeCountReportsInBatchesAndStopsWhenTheScanStops)
{
    TemporaryFolder wide;
    for (int i = 0; i < 9'000; ++i)
        ::close(::open((wide / ("f" + std::to_string(i))).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));

    const auto running = count(wide.path(), 100'000);
    EXPECT_TRUE(running.size.complete);
    EXPECT_EQ(running.size.entries, 9'000);
    EXPECT_EQ(running.reported, 8'192) << "two full batches reported; the rest is left to the caller";

    const auto stopped = count(wide.path(), 100'000, true);
    EXPECT_FALSE(stopped.size.complete);
    EXPECT_EQ(stopped.size.entries, 4'096) << "a stopped scan ends the count at its first report";
}

} // namespace SpaceCleaningSimulatorsTestCases
