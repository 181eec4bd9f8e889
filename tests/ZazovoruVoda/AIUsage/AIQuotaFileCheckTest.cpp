/*
 * Checks which files are accepted as a quota snapshot, judged by name, size and kind. The test
 * creates real files in a temporary folder, and outcome() reduces the result of each check to a
 * short string that can be compared.
 */
#include "ZazovoruVoda/AIUsage/AIQuotaFileCheck.h"

#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;

namespace AIQuotaFileCheckTestCases {

namespace {

const std::string kNameRefused = "请选择额度快照 JSON，不读取认证文件或应用配置。";
const std::string kFileRefused = "请选择不超过 256 KB 的普通额度 JSON 文件。";

// Gives the error message for a refusal, and separates a file that is not there from other file
// errors.
std::string outcome(const std::filesystem::path &file)
{
    try {
        AIQuotaFileCheck::check(file);
    } catch (const AIUsageError &error) {
        return error.message();
    } catch (const FileError &error) {
        return error.kind() == FileError::Kind::notFound ? "missing" : "file error";
    }
    return "passes";
}

} // namespace

TEST(AIQuotaFileCheckTest, NamesSizesAndKinds)
{
    TemporaryFolder folder;
    struct Case
    {
        const char *name;
        std::size_t bytes;
        std::string expected;
    };
    // Names are matched without regard to case, and only the last extension counts, so
    // quota.json.bak fails. The size limit is inclusive. The files hold nothing but spaces, so
    // passing says nothing about valid JSON.
    const Case cases[] = {
        {"Quota.JSON", 10, "passes"},
        {"quota.json", AIQuotaFileCheck::kMaximumBytes, "passes"},
        {"big.json", AIQuotaFileCheck::kMaximumBytes + 1, kFileRefused},
        {"quota.txt", 10, kNameRefused},
        {"quota.json.bak", 10, kNameRefused},
        {"Credentials.JSON", 10, kNameRefused},
        {".CREDENTIALS.json", 10, kNameRefused},
        {"auth.json", 10, kNameRefused},
        {"settings.json", 10, kNameRefused},
        {"Config.json", 10, kNameRefused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder.write(c.name, std::string(c.bytes, ' '));
        EXPECT_EQ(outcome(file), c.expected);
    }

    const auto small = folder.write("target.json", "{}");
    // The target would pass under its own name, so the refusal is due to the link.
    std::filesystem::create_symlink(small, folder / "linked.json");
    EXPECT_EQ(outcome(folder / "linked.json"), kFileRefused);
    std::filesystem::create_directory(folder / "folder.json");
    EXPECT_EQ(outcome(folder / "folder.json"), kFileRefused);
    EXPECT_EQ(outcome(folder / "absent.json"), "missing");
    // The name check comes first: a refused name is refused even when nothing is there.
    EXPECT_EQ(outcome(folder / "auth.json.missing"), kNameRefused);
}

} // namespace AIQuotaFileCheckTestCases
