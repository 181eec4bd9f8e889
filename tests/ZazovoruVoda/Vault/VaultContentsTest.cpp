#include "ZazovoruVoda/Vault/VaultContents.h"

#include "ZazovoruVoda/Foundation/CodingError.h"
#include "ZazovoruVoda/Vault/VaultFailure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unordered_set>

using namespace ZazovoruVoda;

namespace VaultContentsTestCases {
namespace {

Uuid idNumber(unsigned n)
{
    std::array<std::uint8_t, 16> bytes{};
    bytes[12] = static_cast<std::uint8_t>(n >> 24);
    bytes[13] = static_cast<std::uint8_t>(n >> 16);
    bytes[14] = static_cast<std::uint8_t>(n >> 8);
    bytes[15] = static_cast<std::uint8_t>(n);
    return Uuid(bytes);
}

PrivateDocument note(unsigned n, std::string body = "正文")
{
    return PrivateDocument::make(idNumber(n), "标题", std::move(body), PrivateDocumentCategory::unclassified,
                                 Date{700000000.5});
}

VaultTextStyleRun run(std::int64_t location, std::int64_t length, double size = 14)
{
    return VaultTextStyleRun(location, length, VaultFontFamily::system, size, false, false, false);
}

std::string repeated(std::string_view piece, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += piece;
    return text;
}

VaultContents withFormatting(std::string body, std::vector<VaultTextStyleRun> runs)
{
    PrivateDocument document = note(1, std::move(body));
    document.formatting = std::move(runs);
    return VaultContents::make({document}, VaultCategory::defaults());
}

VaultContents withCategories(std::vector<VaultCategory> categories)
{
    return VaultContents::make({}, std::move(categories));
}

struct LimitCase
{
    const char *name;
    std::function<VaultContents()> make;
    bool valid;
};

// A family emoji of seven code points (man, ZWJ, woman, ZWJ, girl, ZWJ, boy) is one character.
const std::string kFamily = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7\xE2\x80\x8D"
                            "\xF0\x9F\x91\xA6";

const LimitCase kLimitCases[] = {
    {"empty vault", [] { return VaultContents::make({}, {}); }, true},
    {"version 0",
     [] {
         return VaultContents{0, {}, {}};
     },
     false},
    {"version 4",
     [] {
         return VaultContents{4, {}, {}};
     },
     false},
    {"version 1",
     [] {
         return VaultContents{1, {}, {}};
     },
     true},
    {"5000 documents",
     [] {
         std::vector<PrivateDocument> documents;
         for (unsigned i = 0; i < 5000; ++i)
             documents.push_back(note(i));
         return VaultContents::make(documents, {});
     },
     true},
    {"5001 documents",
     [] {
         std::vector<PrivateDocument> documents;
         for (unsigned i = 0; i < 5001; ++i)
             documents.push_back(note(i));
         return VaultContents::make(documents, {});
     },
     false},
    {"two documents with one id",
     [] {
         return VaultContents::make({note(1), note(1)}, {});
     },
     false},
    {"100 categories",
     [] {
         std::vector<VaultCategory> categories;
         for (int i = 0; i < 100; ++i)
             categories.push_back({"c" + std::to_string(i), "类别" + std::to_string(i)});
         return withCategories(categories);
     },
     true},
    {"101 categories",
     [] {
         std::vector<VaultCategory> categories;
         for (int i = 0; i < 101; ++i)
             categories.push_back({"c" + std::to_string(i), "类别" + std::to_string(i)});
         return withCategories(categories);
     },
     false},
    {"names differing only in case",
     [] {
         return withCategories({{"a", "Travel"}, {"b", "tRAVEL"}});
     },
     false},
    {"names differing only in diacritics",
     [] {
         return withCategories({{"a", "Café"}, {"b", "Cafe"}});
     },
     false},
    {"names differing only in width",
     [] {
         return withCategories({{"a", "ＡＢＣ"}, {"b", "ABC"}});
     },
     false},
    {"capital I folds to dotted i whatever the locale",
     [] {
         return withCategories({{"a", "DIŞ"}, {"b", "diş"}});
     },
     false},
    {"distinct Chinese names",
     [] {
         return withCategories({{"a", "旅行"}, {"b", "旅游"}});
     },
     true},
    {"name of spaces only",
     [] {
         return withCategories({{"a", " \u3000\n"}});
     },
     false},
    {"30-character name",
     [] {
         return withCategories({{"a", repeated("字", 30)}});
     },
     true},
    {"31-character name",
     [] {
         return withCategories({{"a", repeated("字", 31)}});
     },
     false},
    {"category id unclassified",
     [] {
         return withCategories({{"unclassified", "其他"}});
     },
     false},
    {"empty category id",
     [] {
         return withCategories({{"", "其他"}});
     },
     false},
    {"80-character category id",
     [] {
         return withCategories({{repeated("i", 80), "其他"}});
     },
     true},
    {"81-character category id",
     [] {
         return withCategories({{repeated("i", 81), "其他"}});
     },
     false},
    {"two categories with one id",
     [] {
         return withCategories({{"a", "一"}, {"a", "二"}});
     },
     false},
    {"built-in work without its category",
     [] {
         PrivateDocument document = note(1);
         document.category = PrivateDocumentCategory::work;
         return VaultContents::make({document}, {{"personal", "个人"}});
     },
     false},
    {"built-in work filed as unclassified by its category id",
     [] {
         PrivateDocument document = note(1);
         document.category = PrivateDocumentCategory::work;
         document.categoryID = "unclassified";
         return VaultContents::make({document}, {{"personal", "个人"}});
     },
     true},
    {"category id of no category",
     [] {
         PrivateDocument document = note(1);
         document.categoryID = "gone";
         return VaultContents::make({document}, VaultCategory::defaults());
     },
     false},
    {"title of 100 family emoji",
     [] {
         PrivateDocument document = note(1);
         document.title = repeated(kFamily, 100);
         return VaultContents::make({document}, {});
     },
     true},
    {"title of 101 characters",
     [] {
         PrivateDocument document = note(1);
         document.title = repeated("a", 101);
         return VaultContents::make({document}, {});
     },
     false},
    {"body of 160000 characters", [] { return VaultContents::make({note(1, repeated("字", 160000))}, {}); }, true},
    {"body of 160001 characters", [] { return VaultContents::make({note(1, repeated("字", 160001))}, {}); }, false},
    {"infinite date",
     [] {
         PrivateDocument document = note(1);
         document.updatedAt = Date{std::numeric_limits<double>::infinity()};
         return VaultContents::make({document}, {});
     },
     false},
    {"not-a-number date",
     [] {
         PrivateDocument document = note(1);
         document.createdAt = Date{std::nan("")};
         return VaultContents::make({document}, {});
     },
     false},
    {"body that is not UTF-8", [] { return VaultContents::make({note(1, "\xC3")}, {}); }, false},
    {"empty formatting", [] { return withFormatting("abc", {}); }, true},
    {"run of length 0", [] { return withFormatting("abc", {run(0, 0)}); }, false},
    {"overlapping runs",
     [] {
         return withFormatting("abcdef", {run(0, 3), run(2, 2)});
     },
     false},
    {"touching runs",
     [] {
         return withFormatting("abcdef", {run(0, 3), run(3, 3)});
     },
     true},
    {"runs with a gap",
     [] {
         return withFormatting("abcdef", {run(0, 1), run(4, 1)});
     },
     true},
    {"run ending at the end of the body", [] { return withFormatting("ab字", {run(1, 2)}); }, true},
    {"run past the end of the body", [] { return withFormatting("ab字", {run(1, 3)}); }, false},
    {"run at a negative location", [] { return withFormatting("abc", {run(-1, 2)}); }, false},
    {"run of huge length", [] { return withFormatting("abc", {run(1, std::numeric_limits<std::int64_t>::max())}); },
     false},
    // "a😀b": the emoji takes UTF-16 offsets 1 and 2.
    {"run around a surrogate pair",
     [] {
         return withFormatting("a\xF0\x9F\x98\x80"
                               "b",
                               {run(1, 2)});
     },
     true},
    {"run ending inside a surrogate pair",
     [] {
         return withFormatting("a\xF0\x9F\x98\x80"
                               "b",
                               {run(0, 2)});
     },
     false},
    {"run starting inside a surrogate pair",
     [] {
         return withFormatting("a\xF0\x9F\x98\x80"
                               "b",
                               {run(2, 2)});
     },
     false},
    {"run splitting a combined character is allowed", [] { return withFormatting("e\xCC\x81x", {run(0, 1)}); }, true},
    {"size 10", [] { return withFormatting("abc", {run(0, 1, 10)}); }, true},
    {"size 28", [] { return withFormatting("abc", {run(0, 1, 28)}); }, true},
    {"size 9.5", [] { return withFormatting("abc", {run(0, 1, 9.5)}); }, false},
    {"size 28.5", [] { return withFormatting("abc", {run(0, 1, 28.5)}); }, false},
    {"size not a number", [] { return withFormatting("abc", {run(0, 1, std::nan(""))}); }, false},
    {"20000 runs",
     [] {
         return withFormatting(repeated("a", 20000), [] {
             std::vector<VaultTextStyleRun> runs;
             for (int i = 0; i < 20000; ++i)
                 runs.push_back(run(i, 1));
             return runs;
         }());
     },
     true},
    {"20001 runs",
     [] {
         return withFormatting(repeated("a", 20001), [] {
             std::vector<VaultTextStyleRun> runs;
             for (int i = 0; i < 20001; ++i)
                 runs.push_back(run(i, 1));
             return runs;
         }());
     },
     false},
};

TEST(VaultContentsTest, ChecksEveryLimit)
{
    for (const LimitCase &c : kLimitCases) {
        SCOPED_TRACE(c.name);
        const VaultContents contents = c.make();
        if (c.valid) {
            EXPECT_NO_THROW(contents.validate());
            continue;
        }
        try {
            contents.validate();
            ADD_FAILURE() << "accepted";
        } catch (const VaultFailure &failure) {
            EXPECT_EQ(failure, VaultFailure::invalidData());
        }
        // Nothing that breaks a limit is ever written.
        EXPECT_THROW(contents.encode(), VaultFailure);
    }
}

struct ReadCase
{
    const char *name;
    std::string json;
    std::function<void(const VaultContents &)> check; // empty: refused
    bool refusedAsInvalidData = false;
};

const char *const kDocument = R"({"id":"1E5B7A57-0D3B-4F7B-9C57-2A4C7C0F9A11","title":"t","body":"abc",)"
                              R"("createdAt":1.5,"updatedAt":2.25)";

const ReadCase kReadCases[] = {
    {"version 1 without categories has the defaults", R"({"version":1,"documents":[]})",
     [](const VaultContents &c) {
         EXPECT_EQ(c.version, 1);
         EXPECT_EQ(c.categories, VaultCategory::defaults());
     }},
    {"version 2 without categories", R"({"version":2,"documents":[]})", {}},
    {"version 3 without categories", R"({"version":3,"documents":[]})", {}},
    {"version 0", R"({"version":0,"documents":[],"categories":[]})", {}, true},
    {"version 4", R"({"version":4,"documents":[],"categories":[]})", {}, true},
    {"documents missing", R"({"version":3,"categories":[]})", {}},
    {"document without category is unclassified",
     std::string(R"({"version":2,"categories":[],"documents":[)") + kDocument + "}]}",
     [](const VaultContents &c) {
         ASSERT_EQ(c.documents.size(), 1u);
         EXPECT_EQ(c.version, 2);
         EXPECT_EQ(c.documents[0].category, PrivateDocumentCategory::unclassified);
         EXPECT_EQ(c.documents[0].categoryKey(), "unclassified");
         EXPECT_FALSE(c.documents[0].formatting);
         EXPECT_EQ(c.documents[0].updatedAt.secondsSinceReferenceDate, 2.25);
     }},
};

TEST(VaultContentsTest, ReadsTheVersionsAndTheirDefaults)
{
    for (const ReadCase &c : kReadCases) {
        SCOPED_TRACE(c.name);
        const std::string &json = c.json;
        if (c.check) {
            c.check(VaultContents::decode(json));
        } else if (c.refusedAsInvalidData) {
            EXPECT_THROW(VaultContents::decode(json), VaultFailure);
        } else {
            EXPECT_THROW(VaultContents::decode(json), DecodingError);
        }
    }
}

TEST(VaultContentsTest, AStyleRunWithoutItsOptionalKeysReadsWithTheirDefaults)
{
    const auto read = VaultTextStyleRun::fromJson(Json::parse(
        R"({"location":1,"length":2,"family":"kaiti","size":12.5,"bold":true,"italic":false,"underline":true})"));
    EXPECT_EQ(read, VaultTextStyleRun(1, 2, VaultFontFamily::kaiti, 12.5, true, false, true, false,
                                      VaultTextColor::automatic, VaultHighlightColor::none));
    EXPECT_THROW(
        VaultTextStyleRun::fromJson(Json::parse(
            R"({"location":1,"length":2,"family":"comic","size":12,"bold":true,"italic":false,"underline":true})")),
        DecodingError);
    EXPECT_THROW(VaultTextStyleRun::fromJson(
                     Json::parse(R"({"location":1,"length":2,"family":"kaiti","size":12,"bold":true,"italic":false})")),
                 DecodingError);
    EXPECT_NE(run(0, 1, std::nan("")), run(0, 1, std::nan("")));
}

TEST(VaultContentsTest, AnOlderVaultIsWrittenBackAtVersionThreeWithEveryField)
{
    PrivateDocument document = note(7, "a\xF0\x9F\x98\x80"
                                       "b");
    document.categoryID = "work";
    document.updatedAt = Date{700000001.123456789};
    document.formatting = std::vector<VaultTextStyleRun>{VaultTextStyleRun(
        1, 2, VaultFontFamily::menlo, 28, true, true, true, true, VaultTextColor::purple, VaultHighlightColor::pink)};
    const VaultContents older{2, {document}, VaultCategory::defaults()};
    const std::string written = older.encode();
    EXPECT_EQ(JsonDocument::parse(written)["version"], 3);
    EXPECT_EQ(JsonDocument::parse(written)["documents"][0]["id"], idNumber(7).text());
    const VaultContents read = VaultContents::decode(written);
    EXPECT_EQ(read, (VaultContents{3, {document}, VaultCategory::defaults()}));

    const VaultContents validated = VaultContents::validated(1, {document}, VaultCategory::defaults());
    EXPECT_EQ(validated.version, 3);
    EXPECT_THROW(VaultContents::validated(4, {}, {}), VaultFailure);
}

TEST(VaultContentsTest, BuiltInCategoriesAndDefaultsHaveTheirTitles)
{
    EXPECT_EQ(title(PrivateDocumentCategory::unclassified), "未分类");
    EXPECT_EQ(title(PrivateDocumentCategory::work), "工作");
    EXPECT_EQ(title(PrivateDocumentCategory::personal), "个人");
    EXPECT_EQ(VaultCategory::defaults(), (std::vector<VaultCategory>{{"work", "工作"}, {"personal", "个人"}}));
    EXPECT_EQ(&VaultCategory::defaults(), &VaultCategory::defaults());
    const PrivateDocument document =
        PrivateDocument::make(idNumber(1), "t", "b", PrivateDocumentCategory::personal, Date{5});
    EXPECT_EQ(document.createdAt, document.updatedAt);
    EXPECT_EQ(document.categoryKey(), "personal");
}

TEST(VaultFailureTest, EveryCaseHasItsSentenceAndComparesByCase)
{
    const std::pair<VaultFailure, const char *> expected[] = {
        {VaultFailure::weakPassword(), "密码至少需要 8 个字符。"},
        {VaultFailure::passwordTooLong(), "密码不能超过 4096 个 UTF-8 字节。"},
        {VaultFailure::invalidData(), "私密资料或备份格式无效，当前资料未被替换。"},
        {VaultFailure::incorrectPassword(), "密码不正确，或加密文件已损坏。"},
        {VaultFailure::randomFailure(), "无法生成安全随机数，请重试。"},
        {VaultFailure::notConfigured(), "尚未建立私密资料库。"},
        {VaultFailure::tooLarge(), "私密资料超过支持的大小。"},
        {VaultFailure::unchangedPassword(), "新密码与当前密码相同，无需更改。"},
        {VaultFailure::passwordChangePending(), "密码更改尚未完成，请先恢复密码更改；恢复完成后使用新密码解锁。"},
        {VaultFailure::passwordChangeSourceChanged(),
         "密码更改期间资料文件发生变化，已停止替换；现有文件和恢复记录已保留。"},
    };
    ASSERT_EQ(std::size(expected), std::size(VaultFailure::kAllKinds));
    std::unordered_set<VaultFailure> distinct;
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto &[failure, text] = expected[i];
        EXPECT_EQ(failure.kind(), VaultFailure::kAllKinds[i]);
        EXPECT_EQ(failure.errorDescription(), text);
        EXPECT_STREQ(failure.what(), text);
        EXPECT_EQ(failure, VaultFailure(failure.kind()));
        distinct.insert(failure);
    }
    EXPECT_EQ(distinct.size(), std::size(expected));
}

} // namespace
} // namespace VaultContentsTestCases
