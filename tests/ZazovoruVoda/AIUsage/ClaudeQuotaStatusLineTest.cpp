/*
 * Exercises the status line step that takes a JSON document as text, returns a short summary of
 * the quota windows and writes the readings to a file. Three tables cover it: accepted input with
 * the exact text and bytes expected, input that must be refused while the file already there stays
 * as it was, and output locations that are allowed or turned down. Each case works in its own
 * temporary folder and passes a fixed time, because both the stored observedAt and the check of
 * the reset times depend on it.
 */
#include "ZazovoruVoda/AIUsage/ClaudeQuotaStatusLine.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/AIUsage/ClaudeQuotaSyncInstaller.h"
#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Foundation/Json.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

using namespace ZazovoruVoda;

namespace ClaudeQuotaStatusLineTestCases {
namespace {

const Date kNow = Date::fromUnixSeconds(1792404000); // 2026-10-19T10:00:00Z
const std::string kInvalidInput = "状态栏数据格式无效。";

// Empty when the file can't be opened, which keeps a missing file apart from an empty one. For an
// empty file the insertion only sets a failure flag on the string stream, and str() still returns
// an empty string.
std::optional<std::string> contents(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct Outcome
{
    std::string text;    // the returned status text, empty when it threw
    std::string failure; // the message of what it threw
};

// Turns a thrown Error into its message, so a test can compare text and failure without a try of
// its own. Other exception types pass through and fail the test.
Outcome run(std::string_view input, const std::filesystem::path &output, Date now = kNow)
{
    try {
        return {ClaudeQuotaStatusLine::process(input, output, now), {}};
    } catch (const Error &error) {
        return {{}, error.message()};
    }
}

struct ProcessCase
{
    const char *name;
    std::string input;
    std::string text;
    /// The document written, or empty when nothing may be written.
    std::string written;
};

// Kept as text because it is spliced, unquoted, into both the input and the expected document,
// where it reads as a number.
const std::string kHourLater = "1792407600"; // now + 3600 s

class ClaudeQuotaStatusLineProcessTest : public testing::TestWithParam<ProcessCase>
{
};

TEST_P(ClaudeQuotaStatusLineProcessTest, PrintsTheWindowsAndWritesTheCompactSortedDocument)
{
    const ProcessCase &row = GetParam();
    ZazovoruVodaTests::TemporaryFolder folder;
    // The AIUsage folder doesn't exist yet, so a row that writes also depends on process creating
    // it.
    const auto output = folder / "AIUsage" / "claude-quota.json";
    const Outcome outcome = run(row.input, output);
    EXPECT_EQ(outcome.failure, "");
    EXPECT_EQ(outcome.text, row.text);
    // With no usable window left, process still returns a text for the status line but must not
    // create the file.
    if (row.written.empty()) {
        EXPECT_FALSE(std::filesystem::exists(output));
        return;
    }
    // The placeholder makes a missing file show up as an ordinary mismatch instead of an exception
    // from an empty optional.
    EXPECT_EQ(contents(output).value_or("<missing>"), row.written);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(output.c_str(), &info), 0);
    // st_mode also holds the file type, which the mask removes. What remains must be read and
    // write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ClaudeQuotaStatusLineProcessTest,
    testing::Values(
        ProcessCase{"both_windows_rounded_down",
                    R"({"model":{"id":"x"},"rate_limits":{"seven_day":{"used_percentage":13},)"
                    R"("five_hour":{"used_percentage":42.9,"resets_at":)" +
                        kHourLater + "}}}",
                    "5h: 42% · 7d: 13%",
                    R"({"observedAt":"2026-10-19T10:00:00Z","rate_limits":{"five_hour":{"resets_at":)" + kHourLater +
                        R"(,"used_percentage":42.9},"seven_day":{"used_percentage":13}}})"},
        ProcessCase{"weekly_alone_below_one", R"({"rate_limits":{"seven_day":{"used_percentage":0.4}}})", "7d: <1%",
                    R"({"observedAt":"2026-10-19T10:00:00Z","rate_limits":{"seven_day":{"used_percentage":0.4}}})"},
        ProcessCase{"zero_and_hundred",
                    R"({"rate_limits":{"five_hour":{"used_percentage":0},"seven_day":{"used_percentage":100}}})",
                    "5h: 0% · 7d: 100%",
                    R"({"observedAt":"2026-10-19T10:00:00Z","rate_limits":{"five_hour":{"used_percentage":0},)"
                    R"("seven_day":{"used_percentage":100}}})"},
        ProcessCase{"boolean_percentage_drops_its_window",
                    R"({"rate_limits":{"five_hour":{"used_percentage":true},"seven_day":{"used_percentage":5}}})",
                    "7d: 5%",
                    R"({"observedAt":"2026-10-19T10:00:00Z","rate_limits":{"seven_day":{"used_percentage":5}}})"},
        ProcessCase{"string_and_out_of_range_percentages_drop_their_windows",
                    R"({"rate_limits":{"five_hour":{"used_percentage":"42"},"seven_day":{"used_percentage":100.5}}})",
                    "额度暂不可用", ""},
        ProcessCase{"iso_reset_with_fraction_written_as_number",
                    R"({"rate_limits":{"five_hour":{"used_percentage":1,"resets_at":"2026-10-19T11:00:00.250Z"}}})",
                    "5h: 1%",
                    R"({"observedAt":"2026-10-19T10:00:00Z","rate_limits":{"five_hour":{"resets_at":1792407600.25,)"
                    R"("used_percentage":1}}})"},
        ProcessCase{"camel_case_reset_read_only_without_the_snake_case_one",
                    R"({"rate_limits":{"five_hour":{"used_percentage":1,"resetsAt":1792407600},)"
                    R"("seven_day":{"used_percentage":2,"resets_at":1792411200,"resetsAt":1792407600}}})",
                    "5h: 1% · 7d: 2%",
                    R"({"observedAt":"2026-10-19T10:00:00Z","rate_limits":{"five_hour":{"resets_at":1792407600,)"
                    R"("used_percentage":1},"seven_day":{"resets_at":1792411200,"used_percentage":2}}})"},
        ProcessCase{"zero_or_negative_reset_keeps_the_window_without_it",
                    R"({"rate_limits":{"five_hour":{"used_percentage":1,"resets_at":0},)"
                    R"("seven_day":{"used_percentage":2,"resets_at":-5}}})",
                    "5h: 1% · 7d: 2%",
                    R"({"observedAt":"2026-10-19T10:00:00Z","rate_limits":{"five_hour":{"used_percentage":1},)"
                    R"("seven_day":{"used_percentage":2}}})"},
        ProcessCase{"reset_equal_to_now_accepted",
                    R"({"rate_limits":{"seven_day":{"used_percentage":2,"resets_at":1792404000}}})", "7d: 2%",
                    R"({"observedAt":"2026-10-19T10:00:00Z","rate_limits":{"seven_day":{"resets_at":1792404000,)"
                    R"("used_percentage":2}}})"},
        ProcessCase{"empty_object", "{}", "额度暂不可用", ""},
        ProcessCase{"null_rate_limits", R"({"rate_limits":null})", "额度暂不可用", ""}),
    [](const testing::TestParamInfo<ProcessCase> &info) { return std::string(info.param.name); });

/// A valid document padded with spaces to `size` bytes.
std::string paddedTo(std::size_t size)
{
    // Spaces after a JSON value are allowed, so the padding changes the size and nothing else, and
    // the size alone decides the result. The size must be at least the length of the document, 51
    // bytes, since resize would otherwise cut it off.
    std::string input = R"({"rate_limits":{"seven_day":{"used_percentage":1}}})";
    input.resize(size, ' ');
    return input;
}

struct RefusalCase
{
    const char *name;
    std::string input;
    /// The message thrown; empty for the JSON reader's own error.
    std::string failure;
};

class ClaudeQuotaStatusLineRefusalTest : public testing::TestWithParam<RefusalCase>
{
};

TEST_P(ClaudeQuotaStatusLineRefusalTest, ThrowsAndLeavesThePreviousFile)
{
    const RefusalCase &row = GetParam();
    ZazovoruVodaTests::TemporaryFolder folder;
    // The earlier content is deliberately not JSON: if a refused call wrote or emptied the file,
    // the last check would see it.
    const auto output = folder.write("claude-quota.json", "previous");
    try {
        ClaudeQuotaStatusLine::process(row.input, output, kNow);
        ADD_FAILURE() << "accepted";
    } catch (const AIUsageError &error) {
        // A row that expects the reader's error has an empty failure, so a message of the status
        // line's own arriving here makes it fail. The handler below does the reverse check.
        EXPECT_EQ(error.message(), row.failure);
    } catch (const DecodingError &) {
        EXPECT_EQ(row.failure, "") << "the JSON reader's error instead of the message";
    }
    EXPECT_EQ(contents(output), "previous");
}

// A positive reset that is too early or too large refuses the whole document, unlike a bad
// percentage: in reset_at_1e300 the five-hour window is fine and still nothing is written. Against
// kNow, 1792403999 is one second too early, while 1792404000 is accepted in the table above.
// 253402300800 is the first second of the year 10000. Valid JSON that isn't an object gets the
// invalid format message, while text that isn't JSON surfaces as the reader's own error.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClaudeQuotaStatusLineRefusalTest,
    testing::Values(RefusalCase{"reset_one_second_before_now",
                                R"({"rate_limits":{"five_hour":{"used_percentage":1,"resets_at":1792403999}}})",
                                "重置时间不能早于读数采集时间。"},
                    // Resets no date of the documents can hold, in either window.
                    RefusalCase{
                        "reset_at_two_to_the_63",
                        R"({"rate_limits":{"five_hour":{"used_percentage":1,"resets_at":9223372036854775808}}})",
                        "重置时间无效。"},
                    RefusalCase{"reset_at_1e300",
                                R"({"rate_limits":{"five_hour":{"used_percentage":1},)"
                                R"("seven_day":{"used_percentage":2,"resets_at":1e300}}})",
                                "重置时间无效。"},
                    RefusalCase{"reset_in_the_year_10000",
                                R"({"rate_limits":{"seven_day":{"used_percentage":2,"resets_at":253402300800}}})",
                                "重置时间无效。"},
                    RefusalCase{"array_at_top", "[]", kInvalidInput},
                    RefusalCase{"string_at_top", "\"x\"", kInvalidInput},
                    RefusalCase{"number_at_top", "5", kInvalidInput}, RefusalCase{"empty_input", "", ""},
                    RefusalCase{"not_json", "{\"rate_limits\":", ""},
                    RefusalCase{"one_byte_over_the_cap", paddedTo(262145), kInvalidInput}),
    [](const testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST(ClaudeQuotaStatusLineTest, InputOfExactlyTheCapIsProcessed)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    // 262144 bytes is the last size accepted; the refusal table holds the same document with one
    // more space.
    EXPECT_EQ(run(paddedTo(262144), folder / "claude-quota.json").text, "7d: 1%");
}

struct LocationCase
{
    const char *name;
    /// Builds the location in the folder and returns the output path.
    std::filesystem::path (*prepare)(const ZazovoruVodaTests::TemporaryFolder &);
    // The expected message, or empty when the location must be accepted.
    std::string failure;
};

class ClaudeQuotaSyncLocationTest : public testing::TestWithParam<LocationCase>
{
};

TEST_P(ClaudeQuotaSyncLocationTest, RefusesWithoutFollowingLinksAndWritesNothing)
{
    const LocationCase &row = GetParam();
    ZazovoruVodaTests::TemporaryFolder folder;
    const auto output = row.prepare(folder);
    // The input is valid, so a failure can come only from the location.
    const Outcome outcome = run(R"({"rate_limits":{"seven_day":{"used_percentage":3}}})", output);
    EXPECT_EQ(outcome.failure, row.failure);
    if (!row.failure.empty()) {
        // Matters for the row whose folder link leads to target: following the link would put the
        // file there.
        EXPECT_FALSE(std::filesystem::exists(folder / "target" / "claude-quota.json"));
    }
}

// Two rows are refused for the path itself, a file name in other capitals and a relative path. The
// others depend on what is on disk: the folder must be a real one, and an existing file must be
// neither a link nor a folder. Missing folders are no obstacle, even two levels deep as in new/AI.
// The lambdas must stay without captures, because the table stores them as plain function
// pointers.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClaudeQuotaSyncLocationTest,
    testing::Values(LocationCase{"name_differs_in_case", [](const auto &f) { return f / "Claude-quota.json"; },
                                 "额度同步文件位置无效。"},
                    LocationCase{"relative_path",
                                 [](const auto &) { return std::filesystem::path("claude-quota.json"); },
                                 "额度同步文件位置无效。"},
                    LocationCase{"inside_a_link_to_a_folder",
                                 [](const auto &f) {
                                     std::filesystem::create_directories(f / "target");
                                     std::filesystem::create_directory_symlink(f / "target", f / "link");
                                     // The real folder would do as a location; it is reaching it
                                     // through link that must be refused.
                                     return f / "link" / "claude-quota.json";
                                 },
                                 "同步目录应为普通文件夹，不能是符号链接。"},
                    LocationCase{"folder_is_a_regular_file",
                                 [](const auto &f) { return f.write("AIUsage", "x") / "claude-quota.json"; },
                                 "同步目录应为普通文件夹，不能是符号链接。"},
                    LocationCase{"file_is_a_folder",
                                 [](const auto &f) {
                                     std::filesystem::create_directories(f / "claude-quota.json");
                                     return f / "claude-quota.json";
                                 },
                                 "额度同步文件不能是符号链接或文件夹。"},
                    LocationCase{"file_is_a_link_to_a_file",
                                 [](const auto &f) {
                                     const auto target = f.write("elsewhere/kept.json", "kept");
                                     // The link leads to an existing regular file, so a check that
                                     // follows links would take it for a plain file and accept it.
                                     std::filesystem::create_symlink(target, f / "claude-quota.json");
                                     return f / "claude-quota.json";
                                 },
                                 "额度同步文件不能是符号链接或文件夹。"},
                    LocationCase{"missing_folder_is_created",
                                 [](const auto &f) { return f / "new" / "AI" / "claude-quota.json"; }, ""}),
    [](const testing::TestParamInfo<LocationCase> &info) { return std::string(info.param.name); });

TEST(ClaudeQuotaStatusLineTest, LinkTargetKeepsItsBytes)
{
    ZazovoruVodaTests::TemporaryFolder folder;
    const auto target = folder.write("target/claude-quota.json", "kept");
    std::filesystem::create_symlink(target, folder / "claude-quota.json");
    // The outcome is ignored because the table above already checks the message. What counts here
    // is what is left on disk.
    run(R"({"rate_limits":{"seven_day":{"used_percentage":3}}})", folder / "claude-quota.json");
    EXPECT_EQ(contents(target), "kept");
    // Replacing the link with a new regular file would also leave the target's bytes alone, so the
    // link itself is checked too.
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "claude-quota.json"));
}

} // namespace
} // namespace ClaudeQuotaStatusLineTestCases
