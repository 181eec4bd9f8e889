#include "QuorvelDarireri/AIUsage/ClaudeQuotaStatusLineHost.h"

#include "ZazovoruVoda/Foundation/Json.h"

#include "Support/ChildProcess.h"
#include "Support/TemporaryFolder.h"
#include "Support/TestPaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace QuorvelDarireri;
using ZazovoruVoda::Json;
using ZazovoruVodaTests::ChildProcess;
using ZazovoruVodaTests::TemporaryFolder;

namespace ClaudeQuotaStatusLineHostTestCases {
namespace {

const std::string kUnavailable = "额度暂不可用";

std::optional<std::string> contents(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string seconds(long offset)
{
    return std::to_string(static_cast<long>(std::time(nullptr)) + offset);
}

/// `document` padded with spaces to `size` bytes.
std::string padded(std::string document, std::size_t size)
{
    document.resize(size, ' ');
    return document;
}

struct Row
{
    std::string name;
    std::string input;
    std::string line;
    /// The `rate_limits` the file must hold afterwards; none when the file must be left as it was.
    std::optional<Json> written;
    /// Lays out the output's place in the row's folder and returns the arguments after the program path.
    std::function<std::vector<std::string>(const std::filesystem::path &)> arguments;
    /// Words the one line on standard error must hold; empty when nothing may be written there.
    std::string reason = {};
};

std::vector<std::string> standardArguments(const std::filesystem::path &folder)
{
    return {ClaudeQuotaStatusLineHost::kSwitch, ClaudeQuotaStatusLineHost::kOutputOption,
            (folder / "AIUsage" / "claude-quota.json").string()};
}

/// The standard output path with an earlier file in its place, which a refused run must leave.
std::vector<std::string> withPreviousFile(const std::filesystem::path &folder)
{
    std::filesystem::create_directories(folder / "AIUsage");
    std::ofstream(folder / "AIUsage" / "claude-quota.json") << "previous";
    return standardArguments(folder);
}

const std::string kWeekly = R"({"rate_limits":{"seven_day":{"used_percentage":7}}})";

/// Why each refused row prints the unavailable line, as standard error must say it; rows not named write a reading
/// and nothing to standard error.
const std::map<std::string, std::string> &reasons()
{
    static const std::map<std::string, std::string> made{
        {"reset one second before now", ""},
        {"reset at 2^63 seconds", "重置时间无效。"},
        {"reset at 1e300 seconds", "重置时间无效。"},
        {"one byte over the input limit", "状态栏数据格式无效。"},
        {"three arguments", "--claude-quota-output 和额度同步文件的绝对路径"},
        {"five arguments", "--claude-quota-output 和额度同步文件的绝对路径"},
        {"relative output path", "额度同步文件的路径需要是绝对路径（以 / 开头）：AIUsage/claude-quota.json。"},
        {"output name in another letter case", "额度同步文件位置无效。"},
        {"link at the output", "额度同步文件不能是符号链接或文件夹。"},
        {"folder at the output", "额度同步文件不能是符号链接或文件夹。"},
        {"empty input", "状态栏数据不是有效的 JSON。"},
        {"not JSON", "状态栏数据不是有效的 JSON。"},
        {"a JSON array", "状态栏数据格式无效。"},
        {"no rate limits", "没有可用的额度窗口"},
        {"rate limits without a usable window", "没有可用的额度窗口"},
    };
    return made;
}

/// The rows whose reason is the whole of what standard error says after the switch: the one thing wrong, said once.
bool saysOnlyItsReason(const std::string &row)
{
    return row == "relative output path" || row == "empty input" || row == "not JSON";
}

std::vector<Row> rows()
{
    const std::string hourLater = seconds(3600);
    std::vector<Row> made{
        {"rounded down", R"({"rate_limits":{"five_hour":{"used_percentage":42.9},"seven_day":{"used_percentage":13}}})",
         "5h: 42% · 7d: 13%",
         Json::parse(R"({"five_hour":{"used_percentage":42.9},"seven_day":{"used_percentage":13}})"), withPreviousFile},
        {"below one", R"({"rate_limits":{"seven_day":{"used_percentage":0.4}}})", "7d: <1%",
         Json::parse(R"({"seven_day":{"used_percentage":0.4}})"), standardArguments},
        {"boolean percentage drops its window",
         R"({"rate_limits":{"five_hour":{"used_percentage":true},"seven_day":{"used_percentage":5}}})", "7d: 5%",
         Json::parse(R"({"seven_day":{"used_percentage":5}})"), standardArguments},
        {"string percentage drops its window",
         R"({"rate_limits":{"five_hour":{"used_percentage":5},"seven_day":{"used_percentage":"5"}}})", "5h: 5%",
         Json::parse(R"({"five_hour":{"used_percentage":5}})"), standardArguments},
        {"ISO and numeric reset times",
         R"({"rate_limits":{"five_hour":{"used_percentage":1,"resets_at":"2099-01-01T00:00:00.500Z"},)"
         R"("seven_day":{"used_percentage":2,"resets_at":)" +
             hourLater + "}}}",
         "5h: 1% · 7d: 2%",
         Json::parse(R"({"five_hour":{"resets_at":4070908800.5,"used_percentage":1},)"
                     R"("seven_day":{"resets_at":)" +
                     hourLater + R"(,"used_percentage":2}})"),
         standardArguments},
        {"camel-case reset only without the snake-case one",
         R"({"rate_limits":{"five_hour":{"used_percentage":1,"resetsAt":)" + hourLater +
             R"(},"seven_day":{"used_percentage":2,"resets_at":4070908800,"resetsAt":)" + hourLater + "}}}",
         "5h: 1% · 7d: 2%",
         Json::parse(R"({"five_hour":{"resets_at":)" + hourLater +
                     R"(,"used_percentage":1},"seven_day":{"resets_at":4070908800,"used_percentage":2}})"),
         standardArguments},
        {"reset one second before now",
         R"({"rate_limits":{"five_hour":{"used_percentage":1,"resets_at":)" + seconds(-1) + "}}}", kUnavailable,
         std::nullopt, withPreviousFile},
        // Resets no document date can hold leave the earlier file as it was.
        {"reset at 2^63 seconds",
         R"({"rate_limits":{"five_hour":{"used_percentage":1,"resets_at":9223372036854775808}}})", kUnavailable,
         std::nullopt, withPreviousFile},
        {"reset at 1e300 seconds",
         R"({"rate_limits":{"five_hour":{"used_percentage":1},"seven_day":{"used_percentage":2,"resets_at":1e300}}})",
         kUnavailable, std::nullopt, withPreviousFile},
        {"exactly the input limit", padded(kWeekly, ClaudeQuotaStatusLineHost::kInputLimitBytes), "7d: 7%",
         Json::parse(R"({"seven_day":{"used_percentage":7}})"), standardArguments},
        {"one byte over the input limit", padded(kWeekly, ClaudeQuotaStatusLineHost::kInputLimitBytes + 1),
         kUnavailable, std::nullopt, withPreviousFile},
        {"three arguments", kWeekly, kUnavailable, std::nullopt,
         [](const std::filesystem::path &folder) {
             withPreviousFile(folder);
             return std::vector<std::string>{ClaudeQuotaStatusLineHost::kSwitch,
                                             ClaudeQuotaStatusLineHost::kOutputOption};
         }},
        {"five arguments", kWeekly, kUnavailable, std::nullopt,
         [](const std::filesystem::path &folder) {
             auto arguments = withPreviousFile(folder);
             arguments.push_back("--verbose");
             return arguments;
         }},
        {"relative output path", kWeekly, kUnavailable, std::nullopt,
         [](const std::filesystem::path &folder) {
             withPreviousFile(folder);
             return std::vector<std::string>{ClaudeQuotaStatusLineHost::kSwitch,
                                             ClaudeQuotaStatusLineHost::kOutputOption, "AIUsage/claude-quota.json"};
         }},
        {"output name in another letter case", kWeekly, kUnavailable, std::nullopt,
         [](const std::filesystem::path &folder) {
             return std::vector<std::string>{ClaudeQuotaStatusLineHost::kSwitch,
                                             ClaudeQuotaStatusLineHost::kOutputOption,
                                             (folder / "AIUsage" / "Claude-quota.json").string()};
         }},
        {"link at the output", kWeekly, kUnavailable, std::nullopt,
         [](const std::filesystem::path &folder) {
             std::filesystem::create_directories(folder / "AIUsage");
             std::ofstream(folder / "target.json") << "previous";
             std::filesystem::create_symlink(folder / "target.json", folder / "AIUsage" / "claude-quota.json");
             return standardArguments(folder);
         }},
        {"folder at the output", kWeekly, kUnavailable, std::nullopt,
         [](const std::filesystem::path &folder) {
             std::filesystem::create_directories(folder / "AIUsage" / "claude-quota.json");
             return standardArguments(folder);
         }},
        // Input Claude Code would never send, as a person trying the command by hand types it.
        {"empty input", "", kUnavailable, std::nullopt, withPreviousFile},
        {"not JSON", "5h 42%", kUnavailable, std::nullopt, withPreviousFile},
        {"a JSON array", R"([{"rate_limits":{}}])", kUnavailable, std::nullopt, withPreviousFile},
        {"no rate limits", R"({"model":{"id":"claude"}})", kUnavailable, std::nullopt, withPreviousFile},
        {"rate limits without a usable window",
         R"({"rate_limits":{"five_hour":{"used_percentage":"42"},"seven_day":{"used_percentage":140}}})", kUnavailable,
         std::nullopt, withPreviousFile},
    };
    for (Row &row : made)
        if (const auto found = reasons().find(row.name); found != reasons().end())
            row.reason = found->second;
    return made;
}

/// Everything at and below `folder`, each path with its kind and bytes, to show that a refused run changed nothing.
std::string tree(const std::filesystem::path &folder)
{
    std::string listing;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        listing += entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            listing += " -> " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file())
            listing += " = " + contents(entry.path()).value_or("?");
        listing += "\n";
    }
    return listing;
}

// The real executable in its status-line mode, each row through real pipes. The rows' processes run side by side,
// since each spends most of its time starting.
TEST(ClaudeQuotaStatusLineHostTest, RealExecutablePrintsOneLineExitsZeroAndWritesOnlyAcceptedReadings)
{
    struct Running
    {
        Row row;
        std::filesystem::path folder;
        std::string before;
        std::unique_ptr<ChildProcess> child;
    };
    TemporaryFolder root;
    std::vector<Running> runs;
    int index = 0;
    for (Row &row : rows()) {
        const auto folder = root / std::to_string(index++);
        std::filesystem::create_directories(folder);
        std::vector<std::string> arguments = row.arguments(folder);
        arguments.insert(arguments.begin(), ZazovoruVodaTests::TestPaths::executable());
        const std::string before = tree(folder);
        auto child = std::make_unique<ChildProcess>(arguments);
        runs.push_back({std::move(row), folder, before, std::move(child)});
    }
    for (Running &run : runs) {
        // A run that takes no input may end before all of it is written; that is no failure.
        (void)run.child->write(run.row.input);
        run.child->closeStdin();
    }
    for (Running &run : runs) {
        SCOPED_TRACE(run.row.name);
        const std::string printed = run.child->readToEnd();
        const ChildProcess::Exit exit = run.child->wait();
        EXPECT_FALSE(exit.timedOut);
        EXPECT_TRUE(exit.exited);
        EXPECT_EQ(exit.code, 0);
        EXPECT_EQ(printed, run.row.line + "\n");
        // Claude Code shows standard output only; a refusal says why on standard error, in one line.
        const std::string error = run.child->standardError();
        if (run.row.line != kUnavailable) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_TRUE(error.starts_with(std::string(ClaudeQuotaStatusLineHost::kSwitch) + "：")) << error;
            EXPECT_TRUE(error.ends_with("\n")) << error;
            EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
            EXPECT_NE(error.find(run.row.reason), std::string::npos) << error;
            if (saysOnlyItsReason(run.row.name)) {
                EXPECT_EQ(error, std::string(ClaudeQuotaStatusLineHost::kSwitch) + "：" + run.row.reason + "\n");
            }
        }
        if (!run.row.written) {
            EXPECT_EQ(tree(run.folder), run.before);
            continue;
        }
        const auto file = run.folder / "AIUsage" / "claude-quota.json";
        const std::string bytes = contents(file).value_or("");
        const Json document = Json::parse(bytes, nullptr, false);
        ASSERT_TRUE(document.is_object()) << bytes;
        // Compact and sorted: the library writes objects with their keys in order and without white space.
        EXPECT_EQ(document.dump(), bytes);
        EXPECT_EQ(document.size(), 2u);
        EXPECT_TRUE(document.value("observedAt", "").ends_with("Z"));
        EXPECT_EQ(document.value("rate_limits", Json()), *run.row.written);
        struct stat info
        {
        };
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

TEST(ClaudeQuotaStatusLineHostTest, OtherArgumentsAreNotThisMode)
{
    using ClaudeQuotaStatusLineHost::runIfRequested;
    EXPECT_FALSE(runIfRequested({"quorvel"}));
    EXPECT_FALSE(runIfRequested({"quorvel", "--background", ClaudeQuotaStatusLineHost::kSwitch}));
    EXPECT_FALSE(runIfRequested({"quorvel", "--claude-quota-statusline=1"}));
}

} // namespace
} // namespace ClaudeQuotaStatusLineHostTestCases
