/*
 * Checks how the cleaning model loads and saves three small settings documents in the fixture's
 * data folder: preferences.json, scope.json and scan-options.json. The tests put raw bytes on
 * disk, build a model with makeModel(), which settles its workers before returning, and then ask
 * the scan part, the processing part and the model's message what came of it. Where saving is
 * under test, a further model on the same folder shows what really reached the disk. The last two
 * tests turn to typed size text and to the rule between minimum and maximum size.
 */
#include "tests/QuorvelDarireri/SpaceCleaning/SpaceCleaningModelFixture.h"

#include <sys/stat.h>

namespace QuorvelDarireri::SpaceCleaningTesting {
namespace {

using CleaningDocumentsTest = SpaceCleaningModelFixture;

// These notices are compared whole, so a new wording in the model has to be repeated here. Each
// one names the fallback for the session: a global scan for the scope, moving to the Trash for the
// method, ordinary cleaning for the scan options.
constexpr const char *kScopeMessage = "扫描位置未能恢复，已保留原设置；本次使用全局扫描，可重新选择位置。";
constexpr const char *kMethodMessage = "清理偏好无法读取，原文件已保留；本次默认移到废纸篓。";
constexpr const char *kScanMessage = "扫描方式设置无法读取，原文件已保留；本次使用普通清理。";

/// `text` padded with blanks (valid JSON white space) to exactly `size` bytes.
std::string padded(std::string text, std::size_t size)
{
    // The blanks go in before the last character, inside the closing brace, so the document still
    // ends with its brace. `text` must not be empty nor longer than `size`, as both subtractions
    // are unsigned. The 33 bytes of the method document padded to 65'535 get 65'502 blanks.
    text.insert(text.size() - 1, std::string(size - text.size(), ' '));
    return text;
}

// One row of the table: `bytes` is written to `file` below the data folder before the model is
// built. `bytes` is a string of its own because several documents are put together at run time,
// while the other texts are literals.
struct DocumentCase
{
    const char *name;
    const char *file;
    std::string bytes;
    /// The notice when the document is unusable; none when it is read.
    const char *message;
};

// Runs each row against a new model. A readable document must load without a notice; a refused one
// must give its exact notice and still hold the same bytes after the user has changed settings
// that are saved to these documents.
TEST_F(CleaningDocumentsTest, EachDocumentIsReadOrRefusedWholeAndARefusedOneKeepsItsBytesThroughSaves)
{
    const std::string folder = (home / "Work").string();
    std::filesystem::create_directories(folder);
    // Builds a custom scope with as many requested paths as bookmarks, so the two lists stay
    // paired. The comma comes before each entry but the first: scope(2) gives two bookmarks with
    // one comma between them, and scope(0) would give empty lists.
    auto scope = [&](std::size_t bookmarks) {
        std::string list;
        std::string paths;
        for (std::size_t i = 0; i < bookmarks; ++i) {
            list += std::string(i ? "," : "") + "\"AAEC\"";
            paths += std::string(i ? "," : "") + "\"" + folder + "\"";
        }
        return "{\"format\":1,\"choice\":\"custom\",\"bookmarks\":[" + list + "],\"requestedPaths\":[" + paths + "]}";
    };
    const std::string method = R"({"format":1,"method":"permanent"})";
    const std::string options = R"({"mode":"largeFiles","minimum":"abc","maximum":"","unit":"GB"})";
    // The size limits are tried from both sides: 65'535 bytes pass and 65'536 fail for the method,
    // 1'048'575 and 1'048'576 for the scope, 4'095 and 4'096 for the options. The scope of 129
    // bookmarks is well below its byte limit, so there it is the count that is refused. A null
    // `groups` is accepted, while a null `method` is not.
    const std::vector<DocumentCase> cases = {
        {"method read", "preferences.json", method, nullptr},
        {"method at its cap", "preferences.json", padded(method, 65'535), nullptr},
        {"method one byte over", "preferences.json", padded(method, 65'536), kMethodMessage},
        {"method of format 2", "preferences.json", R"({"format":2,"method":"trash"})", kMethodMessage},
        {"method unknown", "preferences.json", R"({"format":1,"method":"shred"})", kMethodMessage},
        {"method null", "preferences.json", R"({"format":1,"method":null})", kMethodMessage},
        {"scope of 128 bookmarks", "scope.json", scope(128), nullptr},
        {"scope of 129 bookmarks", "scope.json", scope(129), kScopeMessage},
        {"scope at its cap", "scope.json", padded(scope(1), 1'048'575), nullptr},
        {"scope one byte over", "scope.json", padded(scope(1), 1'048'576), kScopeMessage},
        {"scope of format 2", "scope.json", R"({"format":2,"choice":"global","bookmarks":[]})", kScopeMessage},
        {"scope with null groups", "scope.json", R"({"format":1,"choice":"custom","bookmarks":[],"groups":null})",
         nullptr},
        {"scope with an unknown group", "scope.json",
         R"({"format":1,"choice":"custom","bookmarks":[],"groups":["music"]})", kScopeMessage},
        {"scope with one path as a string", "scope.json",
         R"({"format":1,"choice":"custom","bookmarks":[],"requestedPaths":"/a"})", kScopeMessage},
        {"scope with bad Base64", "scope.json", R"({"format":1,"choice":"global","bookmarks":["%%"]})", kScopeMessage},
        {"options read verbatim", "scan-options.json", options, nullptr},
        {"options at their cap", "scan-options.json", padded(options, 4'095), nullptr},
        {"options one byte over", "scan-options.json", padded(options, 4'096), kScanMessage},
        {"options with an unknown unit", "scan-options.json",
         R"({"mode":"cleanup","minimum":"1","maximum":"","unit":"KB"})", kScanMessage},
        {"options missing a key", "scan-options.json", R"({"mode":"cleanup","minimum":"1","unit":"MB"})", kScanMessage},
        {"not JSON", "scan-options.json", "{mode", kScanMessage},
    };
    for (const DocumentCase &row : cases) {
        SCOPED_TRACE(row.name);
        // The changes made in a refused row may save the other documents, so the folder is emptied
        // to let each row start with its own document alone.
        std::filesystem::remove_all(data);
        writeFile(data / row.file, row.bytes);
        auto model = makeModel();
        if (row.message) {
            EXPECT_EQ(model->message(), std::optional<std::string>(row.message));
            // The user's changes still work; none of them overwrites the refused document.
            model->scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
            // Going through both modes makes sure that at least one call is a real change,
            // whichever mode the model started in.
            model->scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::cleanup);
            model->scan().selectScopeChoice(CleaningScopeChoice::global);
            // A scope group is changed on a draft: the editor is opened first, and
            // applyScopeDraft() then puts the draft into effect.
            model->scan().openScopeEditor(true);
            model->scan().setDraftScopeGroup(CleaningScopeGroup::caches, true);
            model->scan().applyScopeDraft();
            model->processing().saveMethodPreference(ZazovoruVoda::SpaceCleaningMethod::permanent);
            // The whole content is compared, so even a save that wrote an equivalent document
            // without the padding would fail here.
            EXPECT_EQ(readFile(data / row.file), row.bytes);
        } else {
            EXPECT_EQ(model->message(), std::nullopt);
        }
    }
}

// Loads all three documents at once, with values that tell a real read from the defaults.
TEST_F(CleaningDocumentsTest, ReadDocumentsGiveTheirValues)
{
    std::filesystem::create_directories(home / "Work");
    // The unknown key `extra` must not make the document unusable.
    writeFile(data / "preferences.json", R"({"format":1,"method":"permanent","extra":true})");
    // Neither size is a clean number, yet the document is accepted: the texts come back as typed,
    // blanks included, and the bad minimum shows up only as a range error.
    writeFile(data / "scan-options.json", R"({"mode":"largeFiles","minimum":"abc","maximum":" 2 ","unit":"GB"})");
    writeFile(data / "scope.json",
              "{\"format\":1,\"choice\":\"custom\",\"bookmarks\":[\"AA==\"],\"requestedPaths\":[\"" +
                  (home / "Work").string() + "\"],\"groups\":[\"media\",\"downloads\"]}");
    auto model = makeModel();
    EXPECT_EQ(model->processing().method(), ZazovoruVoda::SpaceCleaningMethod::permanent);
    EXPECT_TRUE(model->processing().rememberMethod());
    EXPECT_EQ(model->scan().scanMode(), ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    EXPECT_EQ(model->scan().minimumFileSize(), "abc");
    EXPECT_EQ(model->scan().maximumFileSize(), " 2 ");
    EXPECT_EQ(model->scan().fileSizeUnit(), CleaningFileSizeUnit::gb);
    EXPECT_EQ(model->scan().sizeRangeError(), std::optional<std::string>("请输入大于 0 的有效最小大小。"));
    EXPECT_EQ(model->scan().scopeChoice(), CleaningScopeChoice::custom);
    // The groups come back as a set, so the order in the document, media before downloads, does
    // not matter.
    EXPECT_EQ(model->scan().selectedScopeGroups(),
              (std::set<CleaningScopeGroup>{CleaningScopeGroup::downloads, CleaningScopeGroup::media}));
    // Has to stop the test on failure, because the next line indexes the first directory.
    ASSERT_EQ(model->scan().customDirectories().size(), 1u);
    EXPECT_EQ(model->scan().customDirectories()[0].path(), (home / "Work").string());
}

// Follows the settings through a whole life: defaults without a folder, a first save, a second
// model that reads it back, and the removal of the remembered method.
TEST_F(CleaningDocumentsTest, AFreshFolderStartsOnDefaultsAndTheFirstSaveMakesPrivateFilesThatReadBack)
{
    auto model = makeModel();
    EXPECT_EQ(model->screen(), CleaningScreen::start);
    EXPECT_EQ(model->scan().scopeChoice(), CleaningScopeChoice::global);
    EXPECT_EQ(model->scan().minimumFileSize(), "100");
    EXPECT_EQ(model->processing().method(), ZazovoruVoda::SpaceCleaningMethod::trash);
    EXPECT_FALSE(model->processing().rememberMethod());
    EXPECT_EQ(model->message(), std::nullopt);
    EXPECT_TRUE(model->processing().preferencesWritable() && model->scan().scopePreferencesWritable() &&
                model->scan().scanPreferencesWritable());
    // Building a model must not write anything; the folder comes into being with the first save.
    EXPECT_FALSE(std::filesystem::exists(data));

    // From here each of the three documents gets a save: the preset goes to the scan options, the
    // applied draft to the scope and the method to the preferences.
    model->scan().applySizePreset("1", CleaningFileSizeUnit::gb);
    std::filesystem::create_directories(home / "Projects");
    model->scan().openScopeEditor(true);
    model->scan().setDraftScopeGroup(CleaningScopeGroup::caches, true);
    model->scan().addScanDirectories({ZazovoruVoda::SpaceCleaningURL::fileURL((home / "Projects").string(), true)});
    model->scan().applyScopeDraft();
    model->processing().saveMethodPreference(ZazovoruVoda::SpaceCleaningMethod::permanent);
    // The keyword `struct` is needed because stat is also the name of the function called below.
    struct stat folder
    {
    };
    ASSERT_EQ(::stat(data.c_str(), &folder), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions:
    // owner only, with the execute bit a folder needs to be entered.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    for (const char *name : {"scope.json", "scan-options.json", "preferences.json"}) {
        struct stat file
        {
        };
        ASSERT_EQ(::stat((data / name).c_str(), &file), 0) << name;
        EXPECT_EQ(file.st_mode & 0777, 0600u) << name;
    }

    // The first model is still alive, but the second one is built from the folder alone, so the
    // values below can only come from the saved documents.
    auto again = makeModel();
    EXPECT_EQ(again->scan().minimumFileSize(), "1");
    EXPECT_EQ(again->scan().fileSizeUnit(), CleaningFileSizeUnit::gb);
    EXPECT_EQ(again->scan().scopeChoice(), CleaningScopeChoice::custom);
    EXPECT_EQ(again->scan().selectedScopeGroups(), std::set<CleaningScopeGroup>{CleaningScopeGroup::caches});
    ASSERT_EQ(again->scan().customDirectories().size(), 1u);
    EXPECT_EQ(again->scan().customDirectories()[0].path(), (home / "Projects").string());
    EXPECT_EQ(again->processing().method(), ZazovoruVoda::SpaceCleaningMethod::permanent);

    // Switching remember off removes the document; the chosen method stays until the program quits.
    again->processing().clearMethodPreference();
    EXPECT_FALSE(std::filesystem::exists(data / "preferences.json"));
    EXPECT_EQ(again->processing().method(), ZazovoruVoda::SpaceCleaningMethod::permanent);
    // A third model finds no preferences document and is back on the Trash, which shows that the
    // permanent method above lived only in the memory of `again`.
    EXPECT_EQ(makeModel()->processing().method(), ZazovoruVoda::SpaceCleaningMethod::trash);
}

// The model is built before the folder is blocked, so it loads normally and only the saves fail.
TEST_F(CleaningDocumentsTest, AFailedSaveKeepsTheChoiceAndSaysWhy)
{
    auto model = makeModel();
    // A file where the folder should be: no document can be written below it.
    std::filesystem::create_directories(data.parent_path());
    // A regular file in the way stops the saves even when the tests run as root, which missing
    // write permission would not.
    writeFile(data, "not a folder");
    model->scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    EXPECT_EQ(model->scan().scanMode(), ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    EXPECT_EQ(model->message(), std::optional<std::string>("扫描设置本次已生效，但未能保存。"));
    model->processing().saveMethodPreference(ZazovoruVoda::SpaceCleaningMethod::permanent);
    ASSERT_TRUE(model->message());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. What follows the colon is the reason for the failure and is left open.
    EXPECT_EQ(model->message()->rfind("本次选择仍有效，但处理方式未能保存：", 0), 0u);
    // The method counts as remembered only once it is on disk.
    EXPECT_FALSE(model->processing().rememberMethod());
    EXPECT_EQ(readFile(data), "not a folder");
}

struct SizeCase
{
    const char *name;
    const char *text;
    CleaningFileSizeUnit unit;
    // The expected size in bytes; none when the text must be rejected.
    std::optional<std::uint64_t> bytes;
};

TEST(SpaceCleaningSizeText, TypedSizesAreDecimalAndStrict)
{
    using Unit = CleaningFileSizeUnit;
    // Units are powers of ten: 1.5 GB is 1'500'000'000 bytes. A part of a byte is rounded up, so
    // 0.0000001 MB, a tenth of a byte, gives 1 rather than a forbidden zero. White space is
    // dropped at the ends only, wide and no-break spaces included. In the case with a space
    // inside, the escape takes exactly four hex digits, so the last 0 is a digit of the text. The
    // large number is 2 to the power of 64, too big even before the unit is applied.
    const SizeCase cases[] = {
        {"blanks around", " 100 \n", Unit::mb, 100'000'000},
        {"a full-width space after", "100\u3000", Unit::mb, 100'000'000},
        {"a full-width space before", "\u3000100", Unit::mb, 100'000'000},
        {"a no-break space after", "100\u00a0", Unit::mb, 100'000'000},
        {"only white space", "\u3000\u00a0 ", Unit::mb, std::nullopt},
        {"a full-width space inside", "1\u30000", Unit::mb, std::nullopt},
        {"a fraction of GB", "1.5", Unit::gb, 1'500'000'000},
        {"the smallest fraction rounds up", "0.0000001", Unit::mb, 1},
        {"zero", "0", Unit::mb, std::nullopt},
        {"zero with a point", "0.0", Unit::mb, std::nullopt},
        {"a comma", "1,5", Unit::mb, std::nullopt},
        {"a sign", "-1", Unit::mb, std::nullopt},
        {"an exponent", "1e3", Unit::mb, std::nullopt},
        {"a lone point", ".", Unit::mb, std::nullopt},
        {"two points", "1.2.3", Unit::mb, std::nullopt},
        {"a blank inside", "1 0", Unit::mb, std::nullopt},
        {"empty", "", Unit::mb, std::nullopt},
        {"a full-width digit", "１", Unit::mb, std::nullopt},
        {"beyond 64 bits", "18446744073709551616", Unit::gb, std::nullopt},
    };
    for (const SizeCase &row : cases)
        EXPECT_EQ(CleaningScanModel::parseFileSize(row.text, row.unit), row.bytes) << row.name;
}

// The setters take any text; whether the pair makes sense is decided when sizeRangeError() is
// asked, and depends on the scan mode.
TEST_F(CleaningDocumentsTest, TheSizeRangeIsCheckedOnlyForLargeFiles)
{
    auto model = makeModel();
    model->scan().setMinimumFileSize("500");
    model->scan().setMaximumFileSize("100");
    EXPECT_EQ(model->scan().sizeRangeError(), std::nullopt);
    model->scan().setScanMode(ZazovoruVoda::SpaceCleaningScanMode::largeFiles);
    EXPECT_EQ(model->scan().sizeRangeError(), std::optional<std::string>("最大大小须不小于最小大小，或留空表示不限。"));
    // Equal limits are allowed: 500 to 500 is a valid range.
    model->scan().setMaximumFileSize("500");
    EXPECT_EQ(model->scan().sizeRangeError(), std::nullopt);
    // A maximum of blanks alone counts as left empty, meaning no upper limit, although the same
    // text would be rejected as a size.
    model->scan().setMaximumFileSize("  ");
    EXPECT_EQ(model->scan().sizeRangeError(), std::nullopt);
}

} // namespace
} // namespace QuorvelDarireri::SpaceCleaningTesting
