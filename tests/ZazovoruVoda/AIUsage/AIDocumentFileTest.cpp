/*
 * Checks the guarded read that usage documents go through, using real files in a temporary folder.
 * A missing file is an empty result, while something present but unacceptable raises AIUsageError
 * with the caller's own message, and a path that cannot be looked up raises FileError. Callers can
 * therefore tell "nothing there" from "do not touch this".
 */
#include "ZazovoruVoda/AIUsage/AIDocumentFile.h"

#include "ZazovoruVoda/AIUsage/AITokenLedgerStore.h"
#include "ZazovoruVoda/AIUsage/AIUsageError.h"
#include "ZazovoruVoda/Foundation/FileError.h"

#include "tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

using namespace ZazovoruVoda;
using ZazovoruVodaTests::TemporaryFolder;
namespace fs = std::filesystem;

namespace AIDocumentFileTestCases {

namespace {

const std::string kRefusal = "refused";

// Returns the refusal message, or "(read)" when no error came. The latter also covers a missing
// file, since the result of read is dropped.
std::string failure(const fs::path &path, std::size_t cap)
{
    try {
        AIDocumentFile::read(path, cap, kRefusal);
    } catch (const AIUsageError &error) {
        return error.message();
    }
    return "(read)";
}

TEST(AIDocumentFileTest, ReadsOnlyPlainFilesUpToTheCap)
{
    TemporaryFolder folder;
    EXPECT_FALSE(AIDocumentFile::read(folder / "absent.json", 10, kRefusal));
    EXPECT_FALSE(AIDocumentFile::exists(folder / "absent.json"));

    const fs::path file = folder.write("doc.json", "0123456789");
    EXPECT_EQ(AIDocumentFile::read(file, 10, kRefusal), "0123456789");
    // The cap is inclusive: ten bytes pass a cap of 10 and fail a cap of 9.
    EXPECT_EQ(failure(file, 9), kRefusal);

    fs::create_symlink(file, folder / "link.json");
    // The target is a good file well under the cap, so it is the link itself that is refused.
    EXPECT_EQ(failure(folder / "link.json", 100), kRefusal);
    fs::create_symlink(folder / "absent.json", folder / "dangling.json");
    EXPECT_EQ(failure(folder / "dangling.json", 100), kRefusal) << "a dangling link is something, not nothing";
    EXPECT_TRUE(AIDocumentFile::exists(folder / "dangling.json"));
    fs::create_directory(folder / "folder.json");
    EXPECT_EQ(failure(folder / "folder.json", 100), kRefusal);
    // Opening a pipe for reading normally waits for a writer, and there is none here, so a read
    // that blocked would hang the test.
    ASSERT_EQ(::mkfifo((folder / "pipe.json").c_str(), 0600), 0);
    EXPECT_EQ(failure(folder / "pipe.json", 100), kRefusal);

    EXPECT_THROW(AIDocumentFile::read(file / "below-a-file.json", 100, kRefusal), FileError);
    EXPECT_EQ(AIDocumentFile::previousURL(file).filename(), "doc.json.previous");
}

TEST(AIDocumentFileTest, TheLedgerCapAdmitsExactly64MiB)
{
    TemporaryFolder folder;
    const fs::path file = folder.write("token-ledger.json", "");
    // Growing the file by resizing reaches the cap exactly without building the content in the
    // test; the added bytes read as zeros.
    fs::resize_file(file, AITokenLedgerStore::kMaximumFileBytes);
    const auto bytes = AIDocumentFile::read(file, AITokenLedgerStore::kMaximumFileBytes, kRefusal);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), AITokenLedgerStore::kMaximumFileBytes);

    fs::resize_file(file, AITokenLedgerStore::kMaximumFileBytes + 1);
    EXPECT_EQ(failure(file, AITokenLedgerStore::kMaximumFileBytes), kRefusal);
}

} // namespace

} // namespace AIDocumentFileTestCases
